#pragma once
// The engine side of every light of the model: the light's IES profile and
// the sending of the light to the engine. The settings it sends are read
// through the light's own ILight operations, which the model-side lights supply.

#include "IES.h"
#include "ILight.h"

#include <string>

namespace orvelle::thea {

class theaLight : public iface::ILight {
public:
    ~theaLight() override;

    // Each adds the engine light under a unique name and answers whether the
    // engine took it and every setting was read. Frames are 3 x 4, row-major,
    // translation in metres.
    bool ExportPointLight(float x, float y, float z);
    bool ExportSpotLight(const float frame[12]);
    bool ExportProjectorLight(const float frame[12]);

    // "Light" for an empty name; otherwise the name, or the first of name2,
    // name3, ... that no engine light has yet.
    static std::string MakeEngineName(std::string name);

    IES* Profile() const { return profile_; }
    // Where the profile was found, with forward slashes.
    const std::wstring& ProfilePath() const { return profilePath_; }

protected:
    theaLight() = default;
    theaLight(const theaLight&) = delete;
    theaLight& operator=(const theaLight&) = delete;

    // Takes a reference on the new profile (null for none) and drops the old one.
    void SetProfile(IES* profile, const std::wstring& path);

private:
    struct Common; // the values every export reads from the light
    Common ReadCommon();
    bool SendPointLight(float x, float y, float z);
    bool SendSpotLight(const float frame[12]);
    bool SendProjectorLight(const float frame[12]);
    void SwitchOffWhenDisabled(int light);

    IES* profile_ = nullptr;
    std::wstring profilePath_;
};

} // namespace orvelle::thea

// The light distribution of an IES LM-63 photometric file, as the engine's
// IES lights shine it: the file's candela values (times its candela
// multiplier) by direction.
#pragma once
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace kt {

class IesProfile {
public:
    // Null for a file that cannot be read or is not a usable profile.
    static std::unique_ptr<IesProfile> Load(const std::string& path);
    // The same over text already open.
    static std::unique_ptr<IesProfile> Read(std::istream& in);

    // vertical: degrees from the light's axis; horizontal: degrees about it.
    float Intensity(float vertical, float horizontal) const;

private:
    IesProfile() = default;
    static float Interpolate(const std::vector<float>& angles, float a, int& index);

    std::vector<float> vertical_, horizontal_;
    std::vector<float> candela_; // one row of vertical values per horizontal angle
};

} // namespace kt

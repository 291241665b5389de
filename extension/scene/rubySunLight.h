#pragma once
// The sun as a light: its settings sit in the "KT_Light" dictionary of the model itself.
// It has a fixed name, no photometric file, no proxy shape and no other kind to become.

#include "Dictionary.h"
#include "ILight.h"
#include "Markable.h"

namespace orvelle::ruby {

class rubySunLight : public iface::ILight, public Markable {
public:
    rubySunLight(VALUE model, iface::IMarkList* owner);
    ~rubySunLight() override;

    void GetName(wchar_t* buffer, int length) override;
    void SetName(const wchar_t* name) override;
    bool GetShadow() override;
    void SetShadow(bool shadow) override;
    bool GetSoftShadow() override;
    void SetSoftShadow(bool soft) override;
    float GetFocusDist() override;
    void SetFocusDist(float metres) override;
    float GetRadiusInModelUnits() override;
    float GetRadiusInMetres() override;
    void SetRadiusInModelUnits(float radius) override;
    void SetRadiusInMetres(float metres) override;
    void GetColor(float* red, float* green, float* blue) override;
    void SetColor(float red, float green, float blue) override;
    int GetAttenuation() override;
    void SetAttenuation(int attenuation) override;
    float GetMultiplier() override;
    void SetMultiplier(float multiplier) override;
    void GetIES(wchar_t* buffer, int length) override;
    void SetIES(const wchar_t* path) override;
    bool HasIESData() override;
    bool IsIESPathStale() override;
    bool GetEnabled() override;
    void SetEnabled(bool enabled) override;
    iface::ISpotLight* GetSpotLight() override;
    iface::IProjectorLight* GetProjectorLight() override;
    // The sun is no component, so it cannot become one: these answer null and write
    // nothing (a light kind on the model would make the whole model count as a light).
    iface::ILight* ConvertToPointLight() override;
    iface::ILight* ConvertToSpotLight() override;
    iface::ILight* ConvertToProjectorLight() override;

    float GetRadius();
    void SetRadius(float metres);

private:
    float Float(const char* key, float fallback) const;
    bool Bool(const char* key, bool fallback) const;
    void ChangeFloat(const char* key, float fallback, float value);
    void ChangeBool(const char* key, bool fallback, bool value);
    void ConvertOldColour();

    reference_pointer<Dictionary> settings_;
    // Inches in one model unit.
    float unitLength_ = 1.0f;
};

} // namespace orvelle::ruby

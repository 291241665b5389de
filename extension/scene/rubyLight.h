#pragma once
// A render light of the model: a component instance whose definition carries
// the light's kind ("Light_GUID" in "Kerkythea") and its settings ("KT_Light").
// The settings live in the model, so any number of these objects may stand for
// one light at once. Lengths are metres; geometry is drawn in inches.
// The GUI's calls reach the host through the readers and writers below, which run
// under FromGui (a failed read answers the setting's default, a failed write changes
// nothing), so the one-line getters and setters of this family, its spot and projector
// faces and the sun need no guard of their own. Setters that also redraw the proxy, and
// the conversions, are guarded whole. HasIESData, IsIESPathStale and the face getters
// answer held fields.

#include "Dictionary.h"
#include "Markable.h"
#include "SmartRubyPointer.h"
#include "theaLight.h"

#include <functional>
#include <memory>
#include <string>

namespace orvelle::ruby {

class LightProxy;

class rubyLight : public thea::theaLight, public Markable {
public:
    // Light kinds as "Light_GUID" stores them.
    static constexpr int kPointLight = 6, kSpotLight = 7, kProjectorLight = 8;

    // The kind is stored on a component instance's definition, on any other entity (a
    // definition, the model) on the entity itself. `set` holds the values read.
    // Whether any kind is stored: the entity is a light, known kind or not.
    static bool IsLight(RubyValueSet* set, VALUE entity);
    // The stored kind; false when none is stored or it is no whole number.
    static bool ReadKind(RubyValueSet* set, VALUE entity, int& kind);
    // The light of that kind over the host light, count 0; null for any other kind.
    static rubyLight* Make(int kind, VALUE light, iface::IMarkList* owner);

    rubyLight(VALUE instance, iface::IMarkList* owner);
    ~rubyLight() override;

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
    iface::ILight* ConvertToPointLight() override;
    iface::ILight* ConvertToSpotLight() override;
    iface::ILight* ConvertToProjectorLight() override;
    bool IsInModel() override;

    virtual float GetRadius();
    virtual void SetRadius(float metres);
    // The light's origin in the world, in metres; (0, 0, 0) for a light that is gone.
    virtual void GetWorldPosition(float out[3], VALUE parentTransformation);
    // The light's world frame, row-major 3 x 4, translation in metres; `out`
    // is left as it is for a light that is gone.
    virtual void GetWorldFrame(VALUE parentTransformation, float out[12]);
    // Redraws the shape that shows the light in the model.
    virtual void BuildProxyGeometry();

    // (Re)loads the profile that "ies" names.
    void LoadIES();

    VALUE Instance() const { return instance_->Value(); }
    VALUE Definition() const { return definition_->Value(); }
    // Length of one model unit in inches.
    float UnitLength() const { return unitLength_; }

protected:
    bool IsLive() const;
    // False once the light's component instance is gone: then every setting reads its
    // default and nothing is written.
    bool HoldsSettings() const;
    // Stores the kind unless the definition has it already; true when it was stored.
    bool MarkKind(int kind);
    // Clears the definition's entities, lets `shape` draw into them, then
    // colours every instance of the definition with the light's colour.
    void DrawProxy(const std::function<void(LightProxy&)>& shape);
    // The radius in inches, never below 0.1.
    double ProxyRadius();

    // Readers answer `fallback` when nothing readable is stored. Writers
    // store `value` only when it differs from `current` (the setting as its
    // getter reads it) and answer whether they did; non-finite numbers are
    // never stored.
    float ReadFloat(const char* key, float fallback) const;
    int ReadInt(const char* key, int fallback) const;
    bool WriteFloat(const char* key, float current, float value);
    bool ReadBool(const char* key, bool fallback) const;
    bool WriteBool(const char* key, bool current, bool value);
    std::wstring ReadText(const char* key, const std::wstring& fallback = {}) const;
    bool WriteText(const char* key, const std::wstring& value);

private:
    bool WriteColor(float red, float green, float blue);
    void ConvertOldColor();
    VALUE AppliedMaterial();
    template <class Kind>
    iface::ILight* ConvertTo(int kind);

    std::unique_ptr<SmartRubyPointer> instance_;
    std::unique_ptr<SmartRubyPointer> definition_;
    float unitLength_ = 1;
    bool iesPathStale_ = false;
    reference_pointer<Dictionary> settings_;
};

} // namespace orvelle::ruby

/*
 * Adapts a host light entity to the light interface and keeps its settings in a "KT_Light"
 * dictionary on the component definition, or on the entity itself when it is not a component
 * instance. Every typed Read/Write helper runs under FromGui and is gated by HoldsSettings, and a
 * write is skipped when the value is unchanged. Radius and colour changes call BuildProxyGeometry,
 * and an IES change also reloads the profile through the resource collection. A separate kind key
 * marks an entity as a light; it is read from the definition for instances and written by
 * MarkKind. Placement answers come back in metres.
 */
#include "rubyLight.h"

#include "CameraLightNumbers.h"
#include "GuiEntry.h"
#include "IES.h"
#include "LightProxy.h"
#include "ResourceCollection.h"
#include "RubyDictionary.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>

namespace orvelle::ruby {
namespace {

constexpr char kSettings[] = "KT_Light";
constexpr char kKindDictionary[] = "Kerkythea";
constexpr char kKindKey[] = "Light_GUID";
constexpr float kMetre = 0.0254f; // metres per inch
// Two inches in metres (0.0508), the radius used when none is stored.
constexpr float kDefaultRadius = 2 * 0.0254f;
constexpr char kProxyMaterial[] = "OrVelle";
// The alpha given to the proxy material, which is otherwise coloured like the light.
constexpr float kProxyAlpha = 0.25f;

// The length of one model unit in inches, as the host reads the text "1".
float ModelUnitLength() {
    double inches = 1;
    // The host gives lengths in inches, so a model in centimetres answers about 0.394; 1 is used
    // when the answer is not a number.
    if (!TryValueToDouble(RubyEval("Sketchup.parse_length(\"1\")"), inches)) return 1;
    // A unit the host cannot measure must not turn conversions into divisions by zero.
    return std::isfinite(inches) && inches > 0 ? static_cast<float>(inches) : 1.0f;
}

// The stored kind of the entity or of its definition, held by no cell: store it at once.
VALUE StoredKind(RubyValueSet* set, VALUE entity) {
    SmartRubyPointer holder(set, entity);
    const RubyDictionary* names = RubyDictionary::Instance();
    // A component instance's kind lives on its definition; any other entity is read directly.
    if (holder.IsKindOf(names->cls_Sketchup_ComponentInstance)) holder = holder.Call(names->id_definition);
    return GetAttribute(set, holder.Value(), kKindDictionary, kKindKey);
}

} // namespace

bool rubyLight::IsLight(RubyValueSet* set, VALUE entity) {
    // Any non-nil stored value counts as a light, even one that is not an int.
    return !NIL_P(StoredKind(set, entity));
}

bool rubyLight::ReadKind(RubyValueSet* set, VALUE entity, int& kind) {
    // The stored value is placed in a cell before it is converted.
    const SmartRubyPointer stored(set, StoredKind(set, entity));
    return TryValueToInt(stored.Value(), kind);
}

rubyLight::rubyLight(VALUE instance, iface::IMarkList* owner)
    : Markable(owner),
      instance_(std::make_unique<SmartRubyPointer>(Values(), instance)),
      definition_(std::make_unique<SmartRubyPointer>(Values(), Qnil)) {
    // Settings attach to the definition for component instances and otherwise to the entity
    // itself, which makes definition_ equal instance_ in that case.
    if (instance_->IsKindOf(dictionary_->cls_Sketchup_ComponentInstance))
        definition_->Set(instance_->Call(dictionary_->id_definition));
    else
        definition_->Set(instance);
    settings_ = new Dictionary(definition_->Value(), kSettings, owner);
    // The unit length is read once, so a later change of model units is not seen by this light.
    unitLength_ = ModelUnitLength();
    // Runs last, because it reads and writes through settings_.
    ConvertOldColor();
}

rubyLight::~rubyLight() {
    settings_.Release();
    instance_->Set(Qnil);
    definition_->Set(Qnil);
    instance_.reset();
    definition_.reset();
}

bool rubyLight::IsLive() const {
    // A released or erased instance is not live.
    if (NIL_P(instance_->Value())) return false;
    return instance_->Call(dictionary_->id_deleted_p) != Qtrue;
}

bool rubyLight::HoldsSettings() const {
    // The sun's settings sit on the model itself, which the dictionary checks.
    if (instance_->Value() == definition_->Value()) return true;
    // An erased instance leaves its definition in the model: the settings there are no
    // longer this light's to show or change.
    return IsLive();
}

// Settings ---------------------------------------------------------------

float rubyLight::ReadFloat(const char* key, float fallback) const {
    // The value starts as the fallback, which is also the answer when the GUI call fails or the
    // settings are not held.
    return FromGui(fallback, [&]() -> float {
        float value = fallback;
        if (HoldsSettings()) settings_->GetFloat(kSettings, key, value);
        return value;
    });
}

bool rubyLight::WriteFloat(const char* key, float current, float value) {
    return FromGui(false, [&]() -> bool {
        // Non-finite values and unchanged values write nothing. The answer is true only when a
        // write took place, which callers use to decide whether to rebuild the proxy.
        if (!std::isfinite(value) || current == value || !HoldsSettings()) return false;
        return settings_->SetFloat(kSettings, key, value);
    });
}

bool rubyLight::ReadBool(const char* key, bool fallback) const {
    return FromGui(fallback, [&]() -> bool {
        bool value = fallback;
        if (HoldsSettings()) settings_->GetBool(kSettings, key, value);
        return value;
    });
}

bool rubyLight::WriteBool(const char* key, bool current, bool value) {
    return FromGui(false, [&]() -> bool {
        if (current == value || !HoldsSettings()) return false;
        return settings_->SetBool(kSettings, key, value);
    });
}

std::wstring rubyLight::ReadText(const char* key, const std::wstring& fallback) const {
    return FromGui(fallback, [&]() -> std::wstring {
        std::wstring value = fallback;
        if (HoldsSettings()) settings_->GetWString(kSettings, key, value);
        return value;
    });
}

bool rubyLight::WriteText(const char* key, const std::wstring& value) {
    return FromGui(false, [&]() -> bool {
        // The stored text is read back and compared, so an equal text is not rewritten.
        if (!HoldsSettings() || ReadText(key) == value) return false;
        return settings_->SetWString(kSettings, key, value);
    });
}

void rubyLight::GetName(wchar_t* buffer, int length) {
    CopyToWideBuffer(ReadText("name", L"<light>"), buffer, length);
}

void rubyLight::SetName(const wchar_t* name) {
    FromGui([&] {
        // A null name is treated as empty, and the comparison is made against the sanitized text,
        // which is also what gets stored.
        const std::wstring clean = SanitizeXmlTextW(name ? name : L"");
        if (HoldsSettings() && ReadText("name", L"<light>") != clean) settings_->SetWString(kSettings, "name", clean);
    });
}

bool rubyLight::GetShadow() {
    return ReadBool("shadow", true);
}
void rubyLight::SetShadow(bool shadow) {
    WriteBool("shadow", GetShadow(), shadow);
}
bool rubyLight::GetSoftShadow() {
    return ReadBool("soft_shadow", true);
}
void rubyLight::SetSoftShadow(bool soft) {
    WriteBool("soft_shadow", GetSoftShadow(), soft);
}
float rubyLight::GetFocusDist() {
    return ReadFloat("focus_dist", 1);
}
void rubyLight::SetFocusDist(float metres) {
    WriteFloat("focus_dist", GetFocusDist(), metres);
}

float rubyLight::GetRadius() {
    return ReadFloat("radius", kDefaultRadius);
}

void rubyLight::SetRadius(float metres) {
    FromGui([&] {
        // The proxy is rebuilt only when the radius actually changed.
        if (WriteFloat("radius", GetRadius(), metres)) BuildProxyGeometry();
    });
}

float rubyLight::GetRadiusInModelUnits() {
    // The radius is stored in metres. In an inch model (unit length 1), the default 0.0508 m
    // divided by (1 × 0.0254) gives 2 units.
    return GetRadius() / (unitLength_ * kMetre);
}
float rubyLight::GetRadiusInMetres() {
    return GetRadius();
}
void rubyLight::SetRadiusInModelUnits(float radius) {
    // The inverse of GetRadiusInModelUnits: units × inches per unit × metres per inch.
    SetRadius(kMetre * radius * unitLength_);
}
void rubyLight::SetRadiusInMetres(float metres) {
    SetRadius(metres);
}

void rubyLight::GetColor(float* red, float* green, float* blue) {
    // Each channel is read on its own with a default of white, and null outputs are skipped.
    if (red) *red = ReadFloat("red", 1);
    if (green) *green = ReadFloat("green", 1);
    if (blue) *blue = ReadFloat("blue", 1);
}

bool rubyLight::WriteColor(float red, float green, float blue) {
    // This is not under FromGui itself; callers provide it (SetColor), or it runs during
    // construction (ConvertOldColor).
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) return false;
    float r = 1, g = 1, b = 1;
    GetColor(&r, &g, &b);
    // When any one channel differs, all three are written.
    if ((r == red && g == green && b == blue) || !HoldsSettings()) return false;
    settings_->SetFloat(kSettings, "red", red);
    settings_->SetFloat(kSettings, "green", green);
    settings_->SetFloat(kSettings, "blue", blue);
    return true;
}

void rubyLight::SetColor(float red, float green, float blue) {
    FromGui([&] {
        if (WriteColor(red, green, blue)) BuildProxyGeometry();
    });
}

// Older models keep the colour as one text, "r|g|b".
void rubyLight::ConvertOldColor() {
    const std::wstring old = ReadText("color");
    if (old.empty()) return;
    // Missing or unparsable pieces become 0, so "1|0.5" converts to (1, 0.5, 0).
    const auto pieces = SplitString(ToNarrow(old), "|");
    float rgb[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < pieces.size(); ++i)
        if (!ParseFloat(pieces[i], rgb[i]) || !std::isfinite(rgb[i])) rgb[i] = 0;
    WriteColor(rgb[0], rgb[1], rgb[2]);
    // The old key is deleted even when WriteColor wrote nothing, for example because the colour
    // already matched.
    settings_->DeleteKey(kSettings, "color");
}

int rubyLight::ReadInt(const char* key, int fallback) const {
    return FromGui(fallback, [&]() -> int {
        int value = fallback;
        if (HoldsSettings()) settings_->GetInt(kSettings, key, value);
        return value;
    });
}

int rubyLight::GetAttenuation() {
    // A light without a stored attenuation answers inverse-square.
    return ReadInt("attenuation", iface::AttenuationInverseSquare);
}

void rubyLight::SetAttenuation(int attenuation) {
    FromGui([&] {
        if (HoldsSettings() && GetAttenuation() != attenuation)
            settings_->SetInt(kSettings, "attenuation", attenuation);
    });
}

float rubyLight::GetMultiplier() {
    return ReadFloat("multiplier", 1);
}
void rubyLight::SetMultiplier(float multiplier) {
    WriteFloat("multiplier", GetMultiplier(), multiplier);
}

void rubyLight::GetIES(wchar_t* buffer, int length) {
    CopyToWideBuffer(ReadText("ies"), buffer, length);
}

void rubyLight::SetIES(const wchar_t* path) {
    FromGui([&] {
        // Only a changed path reloads the profile and rebuilds the proxy; a null path is stored as
        // empty.
        if (!WriteText("ies", path ? path : L"")) return;
        LoadIES();
        BuildProxyGeometry();
    });
}

bool rubyLight::HasIESData() {
    return Profile() != nullptr;
}
bool rubyLight::IsIESPathStale() {
    return iesPathStale_;
}
bool rubyLight::GetEnabled() {
    return ReadBool("enabled", true);
}
void rubyLight::SetEnabled(bool enabled) {
    WriteBool("enabled", GetEnabled(), enabled);
}
iface::ISpotLight* rubyLight::GetSpotLight() {
    return nullptr;
}
iface::IProjectorLight* rubyLight::GetProjectorLight() {
    return nullptr;
}

void rubyLight::LoadIES() {
    const std::wstring stored = ReadText("ies");
    if (stored.empty()) {
        // An empty path clears any loaded profile.
        SetProfile(nullptr, {});
        return;
    }
    // The model is asked for only while the instance is live; otherwise the path is resolved
    // without one.
    SmartRubyPointer model(Values(), IsLive() ? instance_->Call(dictionary_->id_model) : Qnil);
    const std::wstring resolved = ResourceCollection::Instance()->ResolveFile(stored, model.Value());
    if (resolved.empty()) {
        // An unresolvable path marks the path stale, and a profile loaded earlier is kept.
        iesPathStale_ = true; // a profile loaded before stays
        return;
    }
    const std::wstring path = ToForwardSlashes(resolved);
    SetProfile(IES::Load(resolved.c_str()), path);
    ResourceCollection* resources = ResourceCollection::Instance();
    // A loaded profile's path is registered with the resource collection once.
    if (Profile() && !resources->HasTexture(path)) resources->AddTexture(path);
    // The path is stale when loading failed or when the resolved file differs from the stored
    // path; both are compared with forward slashes, so "a\b.ies" resolving to "a/b.ies" is not
    // stale.
    iesPathStale_ = !Profile() || path != ToForwardSlashes(stored);
}

// Kinds ------------------------------------------------------------------

bool rubyLight::MarkKind(int kind) {
    if (!HoldsSettings()) return false;
    int stored = -1;
    // The kind is written through the same settings object, so it lands on the definition where
    // StoredKind looks for it.
    settings_->GetInt(kKindDictionary, kKindKey, stored);
    if (stored == kind) return false;
    settings_->SetInt(kKindDictionary, kKindKey, kind);
    return true;
}

bool rubyLight::IsInModel() {
    return FromGui(false, [&] { return HoldsSettings(); });
}

// Placement --------------------------------------------------------------

void rubyLight::GetWorldPosition(float out[3], VALUE parentTransformation) {
    // Zeroed first, so a light that is not live reports the origin, and a coordinate that cannot
    // be read stays 0.
    out[0] = out[1] = out[2] = 0;
    if (!IsLive()) return;
    SmartRubyPointer parent(Values(), parentTransformation);
    SmartRubyPointer own(Values(), instance_->Call(dictionary_->id_transformation));
    // The world transformation is the parent applied after the instance's own transformation; the
    // origin is mapped through it and each coordinate is converted to metres.
    SmartRubyPointer world(Values(), parent.Call(dictionary_->id_mul, own.Value()));
    SmartRubyPointer type(Values(), dictionary_->cls_Geom_Point3d);
    SmartRubyPointer origin(Values(), type.Call(dictionary_->id_new, 0, 0, 0));
    SmartRubyPointer point(Values(), origin.Call(dictionary_->id_transform, world.Value()));
    for (int i = 0; i < 3; ++i) {
        SmartRubyPointer coordinate(Values(), point.Call(dictionary_->id_aref, i));
        double metres = 0;
        if (TryValueToDouble(coordinate.Call(dictionary_->id_to_m), metres)) out[i] = static_cast<float>(metres);
    }
}

void rubyLight::GetWorldFrame(VALUE parentTransformation, float out[12]) {
    // Unlike GetWorldPosition, this leaves out untouched on every early return.
    if (!IsLive()) return;
    SmartRubyPointer parent(Values(), parentTransformation);
    SmartRubyPointer own(Values(), instance_->Call(dictionary_->id_transformation));
    SmartRubyPointer world(Values(), parent.Call(dictionary_->id_mul, own.Value()));
    SmartRubyPointer elements(Values(), world.Call(dictionary_->id_to_a));
    if (!RB_TYPE_P(elements.Value(), T_ARRAY) || RARRAY_LEN(elements.Value()) < 16) return;
    double e[16] = {};
    for (int i = 0; i < 16; ++i) {
        SmartRubyPointer element(Values(), rb_ary_entry(elements.Value(), i));
        // The host array is column-major; entries 12 to 14 are the translation, which is converted
        // from inches to metres.
        if (i >= 12 && i <= 14) element = element.Call(dictionary_->id_to_m);
        if (!TryValueToDouble(element.Value(), e[i])) return;
    }
    float frame[12];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) frame[4 * i + j] = static_cast<float>(e[4 * j + i]);
    // A homogeneous scale other than 0 or 1 divides the translation.
    if (e[15] != 1 && e[15] != 0)
        for (int i = 0; i < 3; ++i) frame[4 * i + 3] = static_cast<float>(frame[4 * i + 3] / e[15]);
    std::copy_n(frame, 12, out);
}

// Proxy ------------------------------------------------------------------

void rubyLight::BuildProxyGeometry() {}

double rubyLight::ProxyRadius() {
    // The metre radius in inches, at least 0.1; the default 0.0508 m gives 2.
    return std::max(GetRadius() / 0.0254, 0.1);
}

VALUE rubyLight::AppliedMaterial() {
    SmartRubyPointer material(Values(), instance_->Call(dictionary_->id_material));
    if (NIL_P(material.Value())) {
        SmartRubyPointer model(Values(), instance_->Call(dictionary_->id_model));
        SmartRubyPointer materials(Values(), model.Call(dictionary_->id_materials));
        // An instance without a material gets a named material added to the model; an existing
        // material is recoloured in place.
        material = materials.Call(dictionary_->id_add, kProxyMaterial);
    }
    float r = 1, g = 1, b = 1;
    GetColor(&r, &g, &b);
    auto byte = [](float channel) {
        // Clamped to 0–1 and truncated, so 0.5 becomes 127.
        return static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255);
    };
    SmartRubyPointer colorType(Values(), dictionary_->cls_Sketchup_Color);
    SmartRubyPointer color(Values(), colorType.Call(dictionary_->id_new, byte(r), byte(g), byte(b)));
    material.Call(dictionary_->id_color_set, color.Value());
    material.Call(dictionary_->id_alpha_set, kProxyAlpha);
    return material.Value();
}

void rubyLight::DrawProxy(const std::function<void(LightProxy&)>& shape) {
    if (!IsLive()) return;
    SmartRubyPointer entities(Values(), definition_->Call(dictionary_->id_entities));
    if (NIL_P(entities.Value())) return;
    // The definition's entities are cleared before the shape draws into them, so each call
    // replaces the previous proxy.
    entities.Call(dictionary_->id_clear_bang);
    LightProxy proxy(Values(), entities.Value());
    shape(proxy);
    SmartRubyPointer material(Values(), AppliedMaterial());
    SmartRubyPointer instances(Values(), definition_->Call(dictionary_->id_instances));
    if (!RB_TYPE_P(instances.Value(), T_ARRAY)) return;
    // Every instance of the definition gets the proxy material, not only this light's instance.
    for (long i = 0; i < RARRAY_LEN(instances.Value()); ++i) {
        SmartRubyPointer each(Values(), rb_ary_entry(instances.Value(), i));
        if (!NIL_P(each.Value())) each.Call(dictionary_->id_material_set, material.Value());
    }
}

} // namespace orvelle::ruby

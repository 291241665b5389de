/*
 * Adapts one host material to the template material interface. The parameter getters read the
 * "KT_mat" dictionary through settings_ and start from the parameter's default, so a missing key
 * answers that default. Most setters read the current value first and write only when it differs,
 * so re-applying a setting leaves the model untouched. IsLive guards every host call: a nil or
 * deleted host answers defaults. Type changes and template-text changes also raise modified_. The
 * library index is checked against the attached library before it is handed out.
 */
#include "rubyMaterial.h"

#include "GuiEntry.h"
#include "MaterialContract.h"
#include "ResourceCollection.h"
#include "RubyDictionary.h"
#include "StringUtils.h"
#include "Win32Strings.h"
#include "rubyAttributeDictionary.h"
#include "rubyChannel.h"

#include <cmath>

namespace orvelle::ruby {

namespace {

constexpr const char* MaterialDictionary = "KT_mat";
constexpr const char* ProductDictionary = "Orvelle";
constexpr const char* ChangedKey = "mat_changed";
constexpr float UntexturedSize = 39.37f; // one metre in inches

// Only parameters of the text kind are kept as wide strings; the string getter and setter turn
// every other id away.
bool IsTextParameter(int parameter) {
    return iface::IsParameterOfKind(parameter, iface::ParameterKind::Text);
}

// The range is inclusive at both ends. SetType ignores any type outside it, and GetType reads such
// a stored integer as Matte.
bool IsKnownType(int type) {
    return type >= iface::TypeLibrary && type <= iface::TypeSubsurfaceScattering;
}

const char* KeyOf(int parameter) {
    return iface::ParameterKey(parameter);
}

} // namespace

// Every channel is built up front. ownChannels_ keeps the concrete pointers, with null where
// MakeChannel failed, so the destructor can detach them. channels_ holds the same pointers in the
// same order.
rubyMaterial::rubyMaterial(VALUE hostMaterial, iface::ILibrary* library, iface::IMarkList* owner)
    : Markable(owner),
      host_(Values(), hostMaterial),
      settings_(new Dictionary(hostMaterial, MaterialDictionary, owner)) {
    channels_.reserve(iface::ChannelCount);
    for (int id = 0; id < iface::ChannelCount; ++id) {
        rubyChannel* channel = MakeChannel(id);
        ownChannels_.push_back(channel);
        channels_.emplace_back(channel);
    }
    AttachLibrary(library);
}

rubyMaterial::~rubyMaterial() {
    // A channel the GUI still holds must not reach back into this object.
    for (rubyChannel* channel : ownChannels_)
        if (channel) channel->Detach();
}

// Nil is the default material and has no host to ask. Otherwise the host's deleted query decides,
// so a material erased from the model stops being read or written.
bool rubyMaterial::IsLive() const {
    if (NIL_P(host_.Value())) return false;
    return host_.Call(dictionary_->id_deleted_p) != Qtrue;
}

// The default material counts as in the model although IsLive is false for it.
bool rubyMaterial::IsInModel() {
    return FromGui(false, [&] { return IsDefault() || IsLive(); });
}

// Any failure in reaching the host yields an empty name rather than "Default".
void rubyMaterial::GetName(wchar_t* buffer, int length) {
    CopyToWideBuffer(FromGui(std::wstring(), [&] { return MarkNulCharacters(Name()); }), buffer, length);
}

// A deleted host and a name that is not a Ruby string both read as "Default"; a real name is
// converted from UTF-8.
std::wstring rubyMaterial::Name() const {
    if (!IsLive()) return L"Default";
    SmartRubyPointer stored(Values(), host_.Call(dictionary_->id_name));
    if (!IsRubyString(stored.Value())) return L"Default";
    return win32::Utf8ToWideChar(RubyStringBytes(stored.Value()));
}

int rubyMaterial::GetType() {
    return FromGui(iface::TypeMatte, [&]() -> int {
        if (!IsLive()) return iface::TypeMatte;
        SmartRubyPointer stored(Values(), GetAttribute(Values(), host_.Value(), MaterialDictionary, "type"));
        VALUE value = stored.Value();
        // The type may be stored as an integer or by name as a string; anything else, including no
        // value, keeps Matte.
        int type = iface::TypeMatte;
        if (RB_INTEGER_TYPE_P(value)) {
            // A type this build does not know (a foreign model's) reads as Matte.
            if (!TryValueToInt(value, type) || !IsKnownType(type)) type = iface::TypeMatte;
        } else if (IsRubyString(value)) {
            type = iface::MaterialTypeFromName(win32::Utf8ToWideChar(RubyStringBytes(value)));
        }
        return type;
    });
}

void rubyMaterial::SetType(int type) {
    FromGui([&] {
        // GetType reads Matte when nothing is stored, so setting Matte on a fresh material writes
        // nothing and leaves modified_ unset.
        if (!IsKnownType(type) || !IsLive() || type == GetType()) return;
        modified_ = true;
        settings_->SetInt(MaterialDictionary, "type", type);
    });
}

void rubyMaterial::Reset() {
    FromGui([&] {
        // Each channel removes its own attributes first, then "KT_mat" goes. The "mat_changed"
        // mark lives in the other dictionary and stays.
        for (rubyChannel* channel : ownChannels_)
            if (channel) channel->DeleteAttributes();
        DeleteDictionary(MaterialDictionary);
    });
}

iface::IChannel* rubyMaterial::SketchupChannel() {
    return GetChannel(iface::ChannelSketchup);
}

// Answers false for a dead host or one with no dictionaries at all. Otherwise it asks the
// collection to delete the name and answers true whether or not such a dictionary existed.
bool rubyMaterial::DeleteDictionary(const char* name) {
    if (!IsLive()) return false;
    SmartRubyPointer dictionaries(Values(), host_.Call(dictionary_->id_attribute_dictionaries));
    if (NIL_P(dictionaries.Value())) return false;
    dictionaries.Call(dictionary_->id_delete, name);
    return true;
}

float rubyMaterial::GetFloatParameter(int parameter) {
    return FromGui(0.f, [&]() -> float {
        if (!iface::IsMaterialParameter(parameter)) return 0.f;
        // The value starts as the parameter's default, which is what a missing key answers.
        float value = iface::FloatDefault(parameter);
        if (settings_->GetFloat(MaterialDictionary, KeyOf(parameter), value)) return value;
        // Emitters stored before "emitter_power" existed kept their power in "shine".
        if (parameter == iface::ParamEmitterPower && GetType() == iface::TypeEmitter)
            return GetFloatParameter(iface::ParamShine);
        return value;
    });
}

void rubyMaterial::SetFloatParameter(int parameter, float value) {
    FromGui([&] {
        // Non-finite values are dropped. Because the new value is compared with the getter's
        // answer, writing the default onto an absent key stores nothing.
        if (!iface::IsMaterialParameter(parameter) || !std::isfinite(value)) return;
        if (value == GetFloatParameter(parameter)) return;
        settings_->SetFloat(MaterialDictionary, KeyOf(parameter), value);
    });
}

bool rubyMaterial::GetBoolParameter(int parameter) {
    return FromGui(false, [&]() -> bool {
        if (!iface::IsMaterialParameter(parameter)) return false;
        bool value = iface::FlagDefault(parameter);
        settings_->GetBool(MaterialDictionary, KeyOf(parameter), value);
        return value;
    });
}

void rubyMaterial::SetBoolParameter(int parameter, bool value) {
    FromGui([&] {
        if (!iface::IsMaterialParameter(parameter) || value == GetBoolParameter(parameter)) return;
        settings_->SetBool(MaterialDictionary, KeyOf(parameter), value);
    });
}

std::wstring rubyMaterial::GetStringParameter(int parameter) {
    return FromGui(std::wstring(), [&]() -> std::wstring {
        // Unlike the float and flag getters, this one checks IsLive itself, so a dead host answers
        // an empty string rather than the text default.
        if (!IsTextParameter(parameter) || !IsLive()) return {};
        std::wstring value(iface::TextDefault(parameter));
        settings_->GetWString(MaterialDictionary, KeyOf(parameter), value);
        return value;
    });
}

void rubyMaterial::SetStringParameter(int parameter, const wchar_t* value) {
    FromGui([&] {
        if (!IsTextParameter(parameter) || !IsLive()) return;
        // A null pointer counts as empty text, so clearing a text that is already empty writes
        // nothing.
        const std::wstring text = value ? value : L"";
        if (text == GetStringParameter(parameter)) return;
        // The template texts name what the engine material is built from.
        if (parameter != iface::ParamIesFile) modified_ = true;
        settings_->SetWString(MaterialDictionary, KeyOf(parameter), text);
    });
}

bool rubyMaterial::GetMatChanged() {
    return FromGui(false, [&]() -> bool {
        if (!IsLive()) return false;
        // Only a mark stored as false says unchanged; an absent one may hide a change.
        return GetAttribute(Values(), host_.Value(), ProductDictionary, ChangedKey) != Qfalse;
    });
}

void rubyMaterial::SetMatChanged(bool changed) {
    FromGui([&] {
        if (!IsLive()) return;
        if (changed)
            host_.Call(dictionary_->id_set_attribute, ProductDictionary, ChangedKey, true);
        else
            settings_->DeleteKey(ProductDictionary, ChangedKey);
    });
}

iface::IDictionary* rubyMaterial::GetAttributeDictionary() {
    return FromGui(nullptr, [&]() -> iface::IDictionary* {
        if (!IsLive()) return nullptr;
        // Each call returns a new wrapper over the host material; null for a dead host or a failed
        // call.
        return new rubyAttributeDictionary(host_.Value(), Owner());
    });
}

bool rubyMaterial::IsSameMaterial(iface::ITemplateMaterial* other) {
    // The GUI asks with its interface, and a material that is no adapter is never the same.
    auto* material = dynamic_cast<rubyMaterial*>(other);
    // Identity is the wrapped host value, so two default adapters, both over nil, are the same
    // material.
    return material && material->host_.Value() == host_.Value();
}

iface::IChannel* rubyMaterial::CreateChannel(int id) {
    return MakeChannel(id);
}

rubyChannel* rubyMaterial::MakeChannel(int id) {
    return FromGui(nullptr, [&]() -> rubyChannel* {
        // An id that is no channel answers null. The Sketchup channel gets its own class.
        if (!iface::IsChannelId(id)) return nullptr;
        if (id == iface::ChannelSketchup) return new rubySUChannel(this, Owner());
        return new rubyChannel(this, id, Owner());
    });
}

// Both names are written on every call, with no comparison against what is stored.
void rubyMaterial::SetLibraryNames(std::wstring library, std::wstring material) {
    FromGui([&] {
        settings_->SetWString(MaterialDictionary, "lib", library);
        settings_->SetWString(MaterialDictionary, "lib_mat", material);
    });
}

void rubyMaterial::StoredLibraryIndex(int& library, int& material) const {
    library = -1;
    material = -1;
    // Without a stored library index the material index is not read either, so both stay -1.
    if (!settings_->GetInt(MaterialDictionary, "lib_index", library)) return;
    settings_->GetInt(MaterialDictionary, "lib_mat_index", material);
}

void rubyMaterial::GetLibraryIndex(int* library, int* material) {
    FromGui([&] {
        int storedLibrary = -1, storedMaterial = -1;
        // Both values come back -1 when no library is attached, the library index is out of range,
        // or the material index lies past the count of an open library. For a closed library, any
        // material index of 0 or more is kept. For example, a stored (2, 5) with two libraries
        // known reads (-1, -1). Either out pointer may be null.
        StoredLibraryIndex(storedLibrary, storedMaterial);
        // Indices a foreign model stored beyond this machine's library list link nothing.
        if (!library_ || storedLibrary < 0 || storedLibrary >= library_->GetLibraryCount() || storedMaterial < -1 ||
            (storedMaterial >= 0 && library_->IsLibraryOpen(storedLibrary) &&
             storedMaterial >= library_->GetMaterialCount(storedLibrary)))
            storedLibrary = storedMaterial = -1;
        if (library) *library = storedLibrary;
        if (material) *material = storedMaterial;
    });
}

void rubyMaterial::SetLibraryIndex(int library, int material) {
    FromGui([&] {
        int storedLibrary = -1, storedMaterial = -1;
        StoredLibraryIndex(storedLibrary, storedMaterial);
        // An unchanged pair writes nothing. New values are stored as given, without the range
        // check GetLibraryIndex applies.
        if (library == storedLibrary && material == storedMaterial) return;
        settings_->SetInt(MaterialDictionary, "lib_index", library);
        settings_->SetInt(MaterialDictionary, "lib_mat_index", material);
    });
}

// Backs both library name getters: an absent key or a failed read answers an empty string.
std::wstring rubyMaterial::ReadText(const char* key) const {
    return FromGui(std::wstring(), [&]() -> std::wstring {
        std::wstring value;
        settings_->GetWString(MaterialDictionary, key, value);
        return value;
    });
}

void rubyMaterial::GetTextureSize(float* width, float* height) {
    // Stays one metre square unless the host is live and has a texture whose width and height both
    // read as finite numbers.
    float w = UntexturedSize, h = UntexturedSize;
    if (IsLive()) {
        SmartRubyPointer texture(Values(), host_.Call(dictionary_->id_texture));
        double tw = 0, th = 0;
        if (!NIL_P(texture.Value()) && TryValueToDouble(texture.Call(dictionary_->id_width), tw) &&
            TryValueToDouble(texture.Call(dictionary_->id_height), th) && std::isfinite(tw) && std::isfinite(th)) {
            w = static_cast<float>(tw);
            h = static_cast<float>(th);
        }
    }
    if (width) *width = w;
    if (height) *height = h;
}

thea::theaMaterial* rubyMaterial::CreateBlank() {
    // The blank adapter wraps nil, so it is the default material; it shares this one's library and
    // owner list.
    return new rubyMaterial(Qnil, library_.get(), Owner());
}

std::wstring rubyMaterial::ResolvePath(std::wstring file) {
    // A dead host has no model to resolve against, so the path comes back unchanged.
    if (!IsLive()) return file;
    SmartRubyPointer model(Values(), host_.Call(dictionary_->id_model));
    return ResourceCollection::Instance()->ResolveFile(file, model.Value());
}

} // namespace orvelle::ruby

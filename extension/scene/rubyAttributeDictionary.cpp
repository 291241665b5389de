/*
 * Reads and writes one host entity's attribute dictionaries through typed setters and getters.
 * Each public call runs its work in FromGui. Write and Read check IsLive and reach the host's
 * attribute methods, and the typed methods convert on top of them. A getter answers true only when
 * a value of the asked kind is stored. It writes `out` only in that case and only when `out` is
 * not null.
 */
#include "rubyAttributeDictionary.h"

#include "GuiEntry.h"
#include "RubyDictionary.h"
#include "Win32Strings.h"

#include <cmath>

namespace orvelle::ruby {

rubyAttributeDictionary::rubyAttributeDictionary(VALUE entity, iface::IMarkList* owner)
    : Markable(owner), entity_(Values(), entity) {}

rubyAttributeDictionary::~rubyAttributeDictionary() {
    entity_.Set(Qnil);
}

bool rubyAttributeDictionary::IsLive() const {
    // A nil entity is refused before any host call is made.
    if (NIL_P(entity_.Value())) return false;
    // Only an exact true from the host's validity test counts as live.
    return entity_.Call(dictionary_->id_valid_p) == Qtrue;
}

void rubyAttributeDictionary::Write(const wchar_t* dictionary, const wchar_t* key, VALUE value) {
    if (!dictionary || !key || !IsLive()) return;
    entity_.Call(dictionary_->id_set_attribute, dictionary, key, value);
}

bool rubyAttributeDictionary::Read(const wchar_t* dictionary, const wchar_t* key, SmartRubyPointer& out) const {
    if (!dictionary || !key || !IsLive()) return false;
    out = entity_.Call(dictionary_->id_get_attribute, dictionary, key);
    // A stored nil cannot be told from a missing key; both read as absent.
    return !NIL_P(out.Value());
}

void rubyAttributeDictionary::SetBool(const wchar_t* dictionary, const wchar_t* key, bool value) {
    FromGui([&] { Write(dictionary, key, value ? Qtrue : Qfalse); });
}

bool rubyAttributeDictionary::GetBool(const wchar_t* dictionary, const wchar_t* key, bool* out) {
    return FromGui(false, [&]() -> bool {
        SmartRubyPointer stored(Values());
        if (!Read(dictionary, key, stored)) return false;
        // Any stored value other than true, such as false or the integer 1, gives false, yet the
        // call still answers true.
        if (out) *out = stored.Value() == Qtrue;
        return true;
    });
}

void rubyAttributeDictionary::SetInt(const wchar_t* dictionary, const wchar_t* key, int value) {
    FromGui([&] { Write(dictionary, key, SmartRubyPointer::NewInteger(value)); });
}

bool rubyAttributeDictionary::GetInt(const wchar_t* dictionary, const wchar_t* key, int* out) {
    return FromGui(false, [&]() -> bool {
        SmartRubyPointer stored(Values());
        int value = 0;
        // Anything but a number in the int range (a text, a flag) is not an integer to give.
        if (!Read(dictionary, key, stored) || !TryValueToInt(stored.Value(), value)) return false;
        if (out) *out = value;
        return true;
    });
}

void rubyAttributeDictionary::SetFloat(const wchar_t* dictionary, const wchar_t* key, float value) {
    FromGui([&] {
        SmartRubyPointer stored(Values(), SmartRubyPointer::NewFloat(value));
        Write(dictionary, key, stored.Value());
    });
}

bool rubyAttributeDictionary::GetFloat(const wchar_t* dictionary, const wchar_t* key, float* out) {
    return FromGui(false, [&]() -> bool {
        SmartRubyPointer stored(Values());
        double value = 0;
        if (!Read(dictionary, key, stored) || !TryValueToDouble(stored.Value(), value)) return false;
        // Narrowing can overflow: a stored 1e39 becomes infinity as a float and is refused. A
        // stored NaN or infinity is refused too.
        const float narrowed = static_cast<float>(value);
        if (!std::isfinite(narrowed)) return false;
        if (out) *out = narrowed;
        return true;
    });
}

void rubyAttributeDictionary::SetString(const wchar_t* dictionary, const wchar_t* key, const std::wstring& value) {
    FromGui([&] {
        SmartRubyPointer stored(Values(), SmartRubyPointer::NewWideString(value));
        Write(dictionary, key, stored.Value());
    });
}

bool rubyAttributeDictionary::GetString(const wchar_t* dictionary, const wchar_t* key, std::wstring* out) {
    return FromGui(false, [&]() -> bool {
        SmartRubyPointer stored(Values());
        // A number stored under the key is refused rather than turned into text.
        if (!Read(dictionary, key, stored) || !IsRubyString(stored.Value())) return false;
        // The string's bytes are taken as UTF-8 and widened.
        if (out) *out = win32::Utf8ToWideChar(RubyStringBytes(stored.Value()));
        return true;
    });
}

} // namespace orvelle::ruby

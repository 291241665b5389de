/*
 * Implements the typed readers and writers by calling the host entity's Ruby attribute methods
 * through a cell that holds the entity in this object's value set. Read, Write and DeleteKey each
 * first ask the entity whether it is still valid, so a nil or invalid entity answers false before
 * any attribute call. Readers fetch the stored value into a local cell of the same set and then
 * convert it. Writers build the Ruby value and pass it to the set-attribute call. The free
 * GetAttribute reads any entity without a validity check.
 */
#include "Dictionary.h"

#include "RubyDictionary.h"
#include "Win32Strings.h"

#include <cmath>

using orvelle::ruby::TryValueToDouble;
using orvelle::ruby::TryValueToInt;

namespace {

// A number usable as a float: NaN, infinities and values beyond the float range are
// refused, so they never reach a size, a divisor or a colour byte.
bool TryFiniteFloat(VALUE value, float& out) {
    double number = 0;
    if (!TryValueToDouble(value, number)) return false;
    // The finiteness test runs on the narrowed float, not the double, so a double too large for a
    // float, such as 1e39, becomes infinity and is refused; NaN stays NaN and is refused too.
    float narrowed = static_cast<float>(number);
    if (!std::isfinite(narrowed)) return false;
    // `out` is written only on success, so a failed conversion keeps the caller's default.
    out = narrowed;
    return true;
}

} // namespace

Dictionary::Dictionary(VALUE entity, const std::string& dictionaryName, orvelle::iface::IMarkList* owner)
    : BaseMarked(owner), entity_(std::make_unique<SmartRubyPointer>(Values(), entity)), name_(dictionaryName) {}

Dictionary::~Dictionary() {
    entity_->Set(Qnil);
    entity_.reset();
}

// Nil is checked first so id_valid_p is never sent to nil; only an answer of exactly true counts
// as valid.
bool Dictionary::EntityIsValid() const {
    if (NIL_P(entity_->Value())) return false;
    return entity_->Call(dictionary_->id_valid_p) == Qtrue;
}

// True means only that the entity answered: a missing key leaves whatever id_get_attribute
// returned, nil included, in `out`, and the typed readers then reject it.
bool Dictionary::Read(const std::string& name, const std::string& key, SmartRubyPointer& out) const {
    if (!EntityIsValid()) return false;
    out = entity_->Call(dictionary_->id_get_attribute, name, key);
    return true;
}

// The answer of the attribute call is not looked at; false comes only from an invalid entity.
bool Dictionary::Write(const std::string& name, const std::string& key, VALUE value) const {
    if (!EntityIsValid()) return false;
    entity_->Call(dictionary_->id_set_attribute, name, key, value);
    return true;
}

// `stored` starts empty in this object's set; because of the short-circuit, `value` changes only
// when the read and the conversion both succeed.
bool Dictionary::GetFloat(const std::string& name, const std::string& key, float& value) const {
    SmartRubyPointer stored(Values());
    return Read(name, key, stored) && TryFiniteFloat(stored.Value(), value);
}

bool Dictionary::SetFloat(const std::string& name, const std::string& key, float value) const {
    // The new Float is kept in a cell until Write has passed it on.
    SmartRubyPointer stored(Values(), SmartRubyPointer::NewFloat(value));
    return Write(name, key, stored.Value());
}

bool Dictionary::GetInt(const std::string& name, const std::string& key, int& value) const {
    SmartRubyPointer stored(Values());
    return Read(name, key, stored) && TryValueToInt(stored.Value(), value);
}

bool Dictionary::SetInt(const std::string& name, const std::string& key, int value) const {
    return Write(name, key, SmartRubyPointer::NewInteger(value)); // immediate on 64-bit hosts
}

bool Dictionary::GetBool(const std::string& name, const std::string& key, bool& value) const {
    SmartRubyPointer stored(Values());
    if (!Read(name, key, stored)) return false;
    VALUE v = stored.Value();
    // The GUI's own dictionary writes store Ruby booleans; read them as what they say.
    if (v == Qtrue || v == Qfalse) {
        value = v == Qtrue;
        return true;
    }
    float number = 0;
    if (!TryFiniteFloat(v, number)) return false;
    // Any finite number other than a boolean counts as true only above zero: 0.5 gives true, while
    // 0 and -3 give false.
    value = number > 0;
    return true;
}

bool Dictionary::SetBool(const std::string& name, const std::string& key, bool value) const {
    // Written as the Integer 1 or 0 rather than a Ruby boolean, although GetBool reads both.
    return Write(name, key, SmartRubyPointer::NewInteger(value ? 1 : 0));
}

bool Dictionary::GetString(const std::string& name, const std::string& key, std::string& value) const {
    SmartRubyPointer stored(Values());
    // A value that is not a String, nil from a missing key included, leaves `value` untouched.
    if (!Read(name, key, stored) || !orvelle::ruby::IsRubyString(stored.Value())) return false;
    value = orvelle::ruby::RubyStringBytes(stored.Value());
    return true;
}

bool Dictionary::GetWString(const std::string& name, const std::string& key, std::wstring& value) const {
    std::string bytes;
    if (!GetString(name, key, bytes)) return false;
    value = win32::Utf8ToWideChar(bytes);
    return true;
}

bool Dictionary::SetWString(const std::string& name, const std::string& key, const std::wstring& value) const {
    SmartRubyPointer stored(Values(), SmartRubyPointer::NewWideString(value));
    return Write(name, key, stored.Value());
}

bool Dictionary::Has(const std::string& name, const std::string& key) const {
    SmartRubyPointer stored(Values());
    // A stored false counts as present; only nil or an invalid entity gives false.
    return Read(name, key, stored) && !NIL_P(stored.Value());
}

bool Dictionary::DeleteKey(const std::string& name, const std::string& key) const {
    // This goes through the entity's dictionaries rather than Read. False means an invalid entity,
    // no dictionaries, or no dictionary called `name`. A key missing from an existing dictionary
    // still answers true, since the delete's result is not checked.
    if (!EntityIsValid()) return false;
    SmartRubyPointer dictionaries(Values(), entity_->Call(dictionary_->id_attribute_dictionaries));
    if (NIL_P(dictionaries.Value())) return false;
    SmartRubyPointer found(Values(), dictionaries.Call(dictionary_->id_aref, name));
    if (NIL_P(found.Value())) return false;
    found.Call(dictionary_->id_delete_key, key);
    return true;
}

VALUE GetAttribute(RubyValueSet* set, VALUE entity, const std::string& dictionaryName, const std::string& key) {
    // The entity is held in a temporary cell of `set` only for the call, and the method ids come
    // from the RubyDictionary instance because there is no Dictionary object here.
    SmartRubyPointer holder(set, entity);
    return holder.Call(orvelle::ruby::RubyDictionary::Instance()->id_get_attribute, dictionaryName, key);
}

/*
 * Implements the pointer that keeps one Ruby value alive. Construction takes a cell from the
 * holder's value set and destruction hands it back, so a value is marked exactly while it sits in
 * a live pointer's cell. The static New* helpers build Ruby values through Protect, so that no
 * Ruby error jumps across these C++ frames, and the setters store such a value in the cell.
 * Queries and calls copy the cell's value first and pass it on.
 */
#include "SmartRubyPointer.h"

#include "Win32Strings.h"

#include <ruby/encoding.h>

using orvelle::ruby::Protect;
using orvelle::ruby::RubyApi;

// AcquireRubyCell fills the new cell with false, so the pointer holds false until something is
// stored.
SmartRubyPointer::SmartRubyPointer(RubyValueSet* set) : cell_(AcquireRubyCell(set)), set_(set) {}

// Delegating first makes sure the cell exists before the value is written into it.
SmartRubyPointer::SmartRubyPointer(RubyValueSet* set, VALUE value) : SmartRubyPointer(set) {
    *cell_ = value;
}

SmartRubyPointer::~SmartRubyPointer() {
    // The cell is freed even when set_ is null; after this the value is no longer kept alive by
    // this pointer.
    ReleaseRubyCell(set_, cell_);
    cell_ = nullptr;
    set_ = nullptr;
}

SmartRubyPointer& SmartRubyPointer::SetString(const std::string& text) {
    *cell_ = NewString(text);
    return *this;
}

SmartRubyPointer& SmartRubyPointer::SetFloat(float value) {
    *cell_ = NewFloat(value);
    return *this;
}

VALUE SmartRubyPointer::NewString(const std::string& text) {
    // Texts exchanged with the host are UTF-8.
    return Protect([&text] {
        // Both calls read up to the first NUL, so text with an embedded NUL is cut there.
        VALUE s = orvelle::ruby::ActiveRubyApi() == RubyApi::Ruby18 ? rb_str_new2(text.c_str())
                                                                    : rb_str_new_cstr(text.c_str());
        // rb_enc_associate only tags the bytes as UTF-8; it converts nothing.
        return rb_enc_associate(s, rb_utf8_encoding());
    });
}

VALUE SmartRubyPointer::NewWideString(const std::wstring& text) {
    return NewString(win32::WideCharToUtf8(text));
}

VALUE SmartRubyPointer::NewFloat(float value) {
    return NewDouble(value);
}

VALUE SmartRubyPointer::NewDouble(double value) {
    return Protect([value] { return rb_float_new(value); });
}

VALUE SmartRubyPointer::NewInteger(int value) {
    return Protect(
        [value] { return orvelle::ruby::ActiveRubyApi() == RubyApi::Ruby18 ? rb_int2inum(value) : INT2NUM(value); });
}

VALUE SmartRubyPointer::NewBoolean(bool value) {
    // True and false are immediates, so no Ruby call and no protection are needed.
    return value ? Qtrue : Qfalse;
}

bool SmartRubyPointer::IsKindOf(VALUE rubyClass) const {
    VALUE value = *cell_;
    return Protect([value, rubyClass] { return rb_obj_is_kind_of(value, rubyClass); }) == Qtrue;
}

bool SmartRubyPointer::RespondsTo(ID method) const {
    VALUE value = *cell_;
    bool responds = false;
    // rb_respond_to gives an int, not a Ruby value, so the answer leaves the protected body
    // through `responds`.
    Protect([value, method, &responds] {
        responds = rb_respond_to(value, method) != 0;
        return Qnil;
    });
    return responds;
}

bool SmartRubyPointer::RespondsToName(const char* method) const {
    // The name is interned again on every call.
    return RespondsTo(orvelle::ruby::RubyIntern(method));
}

VALUE SmartRubyPointer::Call(ID method) const {
    return orvelle::ruby::RubyCall0(*cell_, method);
}

VALUE SmartRubyPointer::CallByName(const char* method) const {
    return Call(orvelle::ruby::RubyIntern(method));
}

#pragma once
// Any attribute dictionary of one host entity, for the GUI: flags are the host's true
// and false, not the integers 1 and 0 of the render settings. Over a deleted entity
// the setters write nothing and the getters answer false. Every operation reaches the
// host and runs under FromGui; a host error reads as nothing stored.

#include "IDictionary.h"
#include "Markable.h"
#include "SmartRubyPointer.h"

namespace orvelle::ruby {

class rubyAttributeDictionary : public iface::IDictionary, public Markable {
public:
    // Count 0.
    rubyAttributeDictionary(VALUE entity, iface::IMarkList* owner);
    ~rubyAttributeDictionary() override;

    void SetBool(const wchar_t* dictionary, const wchar_t* key, bool value) override;
    bool GetBool(const wchar_t* dictionary, const wchar_t* key, bool* out) override;
    void SetInt(const wchar_t* dictionary, const wchar_t* key, int value) override;
    bool GetInt(const wchar_t* dictionary, const wchar_t* key, int* out) override;
    void SetFloat(const wchar_t* dictionary, const wchar_t* key, float value) override;
    bool GetFloat(const wchar_t* dictionary, const wchar_t* key, float* out) override;
    void SetString(const wchar_t* dictionary, const wchar_t* key, const std::wstring& value) override;
    bool GetString(const wchar_t* dictionary, const wchar_t* key, std::wstring* out) override;

private:
    bool IsLive() const;
    void Write(const wchar_t* dictionary, const wchar_t* key, VALUE value);
    // The stored value into `out`; false for a missing name, key or value.
    bool Read(const wchar_t* dictionary, const wchar_t* key, SmartRubyPointer& out) const;

    SmartRubyPointer entity_;
};

} // namespace orvelle::ruby

#pragma once
#include "IPublicInterface.h"

#include <string>

namespace orvelle::iface {

// Typed access to any attribute dictionary of one host entity, by dictionary name
// and key. Flags are stored as the host's true and false. Setters write at once and
// create a missing dictionary; getters answer false and leave the output untouched
// when nothing (or nothing of the asked kind) is stored.
// The slot order is shared by both libraries: append, never reorder.
class IDictionary : public IPublicInterface {
public:
    ~IDictionary() override = default;

    virtual void SetBool(const wchar_t* dictionary, const wchar_t* key, bool value) = 0;
    virtual bool GetBool(const wchar_t* dictionary, const wchar_t* key, bool* out) = 0;
    virtual void SetInt(const wchar_t* dictionary, const wchar_t* key, int value) = 0;
    virtual bool GetInt(const wchar_t* dictionary, const wchar_t* key, int* out) = 0;
    virtual void SetFloat(const wchar_t* dictionary, const wchar_t* key, float value) = 0;
    virtual bool GetFloat(const wchar_t* dictionary, const wchar_t* key, float* out) = 0;
    virtual void SetString(const wchar_t* dictionary, const wchar_t* key, const std::wstring& value) = 0;
    virtual bool GetString(const wchar_t* dictionary, const wchar_t* key, std::wstring* out) = 0;
};

} // namespace orvelle::iface

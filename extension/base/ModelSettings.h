#pragma once
// One settings dictionary of the model as the GUI's windows read and change it. Each
// read and each change is a guarded GUI entry (FromGui): a host error answers the
// setting's default or changes nothing. A change writes only a value that differs from
// what the key reads now (its default while absent), so an unchanged setting adds no
// step to the host's undo history; a number that is not finite is never stored. A
// stored value the setting cannot take (another kind, NaN, an infinity) reads as the
// default, and the log names the setting, once in a session.
// Reads and writes of other shapes go through the dictionary's own typed access.

#include "Dictionary.h"

class ModelSettings : public Dictionary {
public:
    ModelSettings(VALUE entity, const std::string& dictionaryName, orvelle::iface::IMarkList* owner);

    float Float(const char* key, float fallback) const;
    int Int(const char* key, int fallback) const;
    // A setting of a few values, least to most: any other stored int reads as the
    // default and is told as a value of another kind is.
    int IntIn(const char* key, int fallback, int least, int most) const;
    bool Bool(const char* key, bool fallback) const;
    std::wstring WString(const char* key, const std::wstring& fallback) const;
    void ChangeFloat(const char* key, float fallback, float value);
    void ChangeInt(const char* key, int fallback, int value);
    void ChangeBool(const char* key, bool fallback, bool value);

private:
    // A read through one of the dictionary's typed getters, answering the default where that getter fails.
    template <class Value>
    Value Read(const char* key, const Value& fallback,
               bool (Dictionary::*get)(const std::string&, const std::string&, Value&) const) const;
    // After a read that kept the default: a value stored all the same is told.
    void NoteUnreadable(const char* key) const;
};

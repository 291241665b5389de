/*
 * Typed reads and guarded writes of one settings dictionary, each run inside orvelle::FromGui.
 * Float, Int, Bool and WString all go through the Read template, which calls one of Dictionary's
 * typed getters through a member pointer. IntIn does its own range check instead. A read that
 * fails only reaches the log when the key is present. The Change methods read the key first and
 * write only when the value differs.
 */
#include "ModelSettings.h"

#include "GuiEntry.h"

#include <cmath>
#include <set>
#include <string>

ModelSettings::ModelSettings(VALUE entity, const std::string& dictionaryName, orvelle::iface::IMarkList* owner)
    : Dictionary(entity, dictionaryName, owner) {}

template <class Value>
Value ModelSettings::Read(const char* key, const Value& fallback,
                          bool (Dictionary::*get)(const std::string&, const std::string&, Value&) const) const {
    // value starts as the fallback, so a getter that reports failure and leaves value untouched
    // hands back the default.
    return orvelle::FromGui(fallback, [&] {
        Value value = fallback;
        if (!(this->*get)(Name(), key, value)) NoteUnreadable(key);
        return value;
    });
}

float ModelSettings::Float(const char* key, float fallback) const {
    return Read(key, fallback, &Dictionary::GetFloat);
}

int ModelSettings::Int(const char* key, int fallback) const {
    return Read(key, fallback, &Dictionary::GetInt);
}

int ModelSettings::IntIn(const char* key, int fallback, int least, int most) const {
    return orvelle::FromGui(fallback, [&] {
        int value = fallback;
        // Example: least 0, most 2, a stored 5: GetInt succeeds but the range test fails, so the
        // key is reported and the fallback is returned.
        if (GetInt(Name(), key, value) && value >= least && value <= most) return value;
        NoteUnreadable(key);
        return fallback;
    });
}

bool ModelSettings::Bool(const char* key, bool fallback) const {
    return Read(key, fallback, &Dictionary::GetBool);
}

std::wstring ModelSettings::WString(const char* key, const std::wstring& fallback) const {
    return Read(key, fallback, &Dictionary::GetWString);
}

void ModelSettings::NoteUnreadable(const char* key) const {
    // A key that is absent is the ordinary way to get a default, so it is not logged.
    if (!Has(Name(), key)) return;
    // Settings are read at every redraw: each one is told once in a session.
    static std::set<std::string> told;
    const std::string what = Name() + "/" + key;
    // The set is process-wide. insert's second is false for a name/key pair already seen, so a
    // repeat returns before logging.
    if (!told.insert(what).second) return;
    orvelle::ReportLogLine(
        ("The stored setting " + what + " is not a value it can take; its default is used instead.").c_str());
}

void ModelSettings::ChangeFloat(const char* key, float fallback, float value) {
    // A number the user could not have meant must not reach a conversion or a divisor.
    if (!std::isfinite(value)) return;
    orvelle::FromGui([&] {
        // The comparison goes through Float with the same fallback, so for an absent key whose
        // fallback is 1.0, a change to 1.0 writes nothing.
        if (Float(key, fallback) != value) SetFloat(Name(), key, value);
    });
}

void ModelSettings::ChangeInt(const char* key, int fallback, int value) {
    orvelle::FromGui([&] {
        if (Int(key, fallback) != value) SetInt(Name(), key, value);
    });
}

void ModelSettings::ChangeBool(const char* key, bool fallback, bool value) {
    orvelle::FromGui([&] {
        if (Bool(key, fallback) != value) SetBool(Name(), key, value);
    });
}

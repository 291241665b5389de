#include "ModelSettings.h"

#include "GuiEntry.h"

#include <cmath>

ModelSettings::ModelSettings(VALUE entity, const std::string& dictionaryName, orvelle::iface::IMarkList* owner)
    : Dictionary(entity, dictionaryName, owner) {}

float ModelSettings::Float(const char* key, float fallback) const {
    return orvelle::FromGui(fallback, [&] {
        float value = fallback;
        GetFloat(Name(), key, value);
        return value;
    });
}

int ModelSettings::Int(const char* key, int fallback) const {
    return orvelle::FromGui(fallback, [&] {
        int value = fallback;
        GetInt(Name(), key, value);
        return value;
    });
}

bool ModelSettings::Bool(const char* key, bool fallback) const {
    return orvelle::FromGui(fallback, [&] {
        bool value = fallback;
        GetBool(Name(), key, value);
        return value;
    });
}

std::wstring ModelSettings::WString(const char* key, const std::wstring& fallback) const {
    return orvelle::FromGui(fallback, [&] {
        std::wstring value = fallback;
        GetWString(Name(), key, value);
        return value;
    });
}

void ModelSettings::ChangeFloat(const char* key, float fallback, float value) {
    // A number the user could not have meant must not reach a conversion or a divisor.
    if (!std::isfinite(value)) return;
    orvelle::FromGui([&] {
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

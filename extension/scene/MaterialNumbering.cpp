/*
 * Defines the parameter tables that MaterialNumbering.h declares, and the lookup from a stored
 * type name to a MaterialType number. The four tables are parallel arrays indexed by
 * MaterialParameter, so one index gives a parameter's attribute key, its kind and its float and
 * flag defaults. Only the default of the parameter's own kind carries a value.
 */
#include "MaterialNumbering.h"

#include <utility>

namespace orvelle::data {

namespace {
using K = ParameterKind;
}

// Keys in MaterialParameter order; for example ParamWireframeThickness (9) is stored under
// "wireframe_thickness".
const std::array<const char*, MaterialParameterCount> MaterialParameterKeys = {
    "ior",           "shine",
    "bump",          "smooth",
    "weld",          "invert_bump",
    "shadow",        "visible_emitter",
    "use_wireframe", "wireframe_thickness",
    "sss_opacity",   "use_ies",
    "ies_file",      "emitter_power",
    "fake_emitter",  "description",
    "template",      "alias",
    "custom",
};

// The four Text parameters (ies_file, description, template, alias) hold 0 and false in both
// default tables.
const std::array<ParameterKind, MaterialParameterCount> MaterialParameterKinds = {
    K::Float, K::Float, K::Float, K::Float, K::Flag, K::Flag, K::Flag, K::Flag, K::Flag, K::Float,
    K::Float, K::Flag,  K::Text,  K::Float, K::Flag, K::Text, K::Text, K::Text, K::Flag,
};

// ParamEmitterPower (13) starts at 60, ParamShine (1) at 128 and ParamWireframeThickness (9) at
// 0.001; flag and text entries hold 0.
const std::array<float, MaterialParameterCount> MaterialParameterDefaults = {
    1.f, 128.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.001f, 1.f, 0.f, 0.f, 60.f, 0.f, 0.f, 0.f, 0.f, 0.f,
};

// Only shadow (6) and visible_emitter (7) start true; every float and text entry holds false.
const std::array<bool, MaterialParameterCount> MaterialFlagDefaults = {
    false, false, false, false, false, false, true,  true,  false, false,
    false, false, false, false, false, false, false, false, false,
};

int MaterialTypeFromName(const std::wstring& name) {
    // Tested in this order; the first exact (case-sensitive) match wins.
    static const std::pair<const wchar_t*, int> names[] = {
        {L"Matte", TypeMatte},
        {L"Plastic", TypePlastic},
        {L"Fast Plastic", TypeFastPlastic},
        {L"Dielectric Glass", TypeDielectricGlass},
        {L"Frosted Glass", TypeFrostedGlass},
        {L"Thin Glass", TypeThinGlass},
        {L"Matte Metal", TypeMatteMetal},
        {L"Ashikhmin Metal", TypeAshikhminMetal},
        {L"Fast Metal", TypeFastMetal},
        {L"Emitter", TypeEmitter},
        {L"Fake Emitter", TypeFakeEmitter},
        {L"Library", TypeLibrary},
        {L"Subsurface Scattering", TypeSubsurfaceScattering},
    };
    // "Fast Plastic" gives TypeFastPlastic (9), while "fast plastic" or "Plastic " with a trailing
    // space matches no entry.
    for (const auto& [text, type] : names)
        if (name == text) return type;
    // Empty, unknown or differently cased text falls through to Matte (0).
    return TypeMatte;
}

} // namespace orvelle::data

#pragma once
// The material contract the extension and the GUI both keep, over the numbers of
// RenderNumbers.h: the names templates and stored materials give the types and
// channels, what a channel answers while it stores nothing, and each parameter's stored
// key, kind and default. Only the readers and writers of stored materials and templates
// need it; the values are part of the stored settings, so they never change.

#include "RenderNumbers.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace orvelle::iface {

struct NamedNumber {
    std::wstring_view name;
    int number;
};

// The names templates and older stored materials give the types, tested in this order.
inline constexpr std::array<NamedNumber, 13> MaterialTypeNames{{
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
}};

// The first exact (case-sensitive) match; any other text is Matte.
constexpr int MaterialTypeFromName(std::wstring_view name) {
    for (const NamedNumber& type : MaterialTypeNames)
        if (type.name == name) return type.number;
    return TypeMatte;
}

// The names templates give the channels, indexed by ChannelId.
inline constexpr std::array<std::wstring_view, ChannelCount> ChannelNames{
    L"Diffuse",     L"Ambient",       L"Specular", L"Reflection", L"Refraction",
    L"Translucent", L"Transmittance", L"Bump",     L"Sketchup",   L"Radiance",
};

// The channel of that name; any other text is Diffuse.
constexpr int ChannelIdFromName(std::wstring_view name) {
    for (int id = 0; id < ChannelCount; ++id)
        if (ChannelNames[static_cast<std::size_t>(id)] == name) return id;
    return ChannelDiffuse;
}

// Each component of the colour a channel answers while it stores none: a light grey
// diffuse, a white specular, black for the others. Such a channel is opaque, untextured
// and unlinked.
constexpr float ChannelDefaultComponent(int id) {
    if (id == ChannelDiffuse) return 0.9f;
    if (id == ChannelSpecular) return 1.f;
    return 0.f;
}
inline constexpr float ChannelDefaultAlpha = 1.f;

enum class ParameterKind { Float, Flag, Text };

// The value a parameter answers while none is stored; its kind is the kind of value
// it was written as, so that a row whose default is of another kind than the row
// stops the build.
struct ParameterDefault {
    constexpr ParameterDefault(float value) : kind(ParameterKind::Float), number(value) {}
    constexpr ParameterDefault(bool value) : kind(ParameterKind::Flag), flag(value) {}
    constexpr ParameterDefault(const wchar_t* value) : kind(ParameterKind::Text), text(value) {}

    ParameterKind kind;
    float number = 0.f;
    bool flag = false;
    std::wstring_view text;
};

// One parameter: its number, the key it is stored under in the material's "KT_mat",
// its kind and the value answered while none is stored.
struct MaterialParameterRow {
    MaterialParameter id;
    const char* key;
    ParameterKind kind;
    ParameterDefault fallback;
};

inline constexpr MaterialParameterRow MaterialParameters[] = {
    {ParamIor, "ior", ParameterKind::Float, 1.f},
    {ParamShine, "shine", ParameterKind::Float, 128.f},
    {ParamBump, "bump", ParameterKind::Float, 1.f},
    {ParamSmooth, "smooth", ParameterKind::Float, 0.f},
    {ParamWeld, "weld", ParameterKind::Flag, false},
    {ParamInvertBump, "invert_bump", ParameterKind::Flag, false},
    {ParamShadow, "shadow", ParameterKind::Flag, true},
    {ParamVisibleEmitter, "visible_emitter", ParameterKind::Flag, true},
    {ParamUseWireframe, "use_wireframe", ParameterKind::Flag, false},
    {ParamWireframeThickness, "wireframe_thickness", ParameterKind::Float, 0.001f},
    {ParamSssOpacity, "sss_opacity", ParameterKind::Float, 1.f},
    {ParamUseIes, "use_ies", ParameterKind::Flag, false},
    {ParamIesFile, "ies_file", ParameterKind::Text, L""},
    {ParamEmitterPower, "emitter_power", ParameterKind::Float, 60.f},
    {ParamFakeEmitter, "fake_emitter", ParameterKind::Flag, false},
    {ParamDescription, "description", ParameterKind::Text, L"Generic"},
    {ParamTemplate, "template", ParameterKind::Text, L"Custom"},
    {ParamAlias, "alias", ParameterKind::Text, L""},
    {ParamCustom, "custom", ParameterKind::Flag, false},
};

// A parameter table has one row for every parameter, each at its own number, with a key
// and a default of its own kind.
template <std::size_t N>
constexpr bool IsParameterTable(const MaterialParameterRow (&rows)[N]) {
    if (N != MaterialParameterCount) return false;
    for (std::size_t i = 0; i < N; ++i) {
        const MaterialParameterRow& row = rows[i];
        if (row.id != static_cast<int>(i) || !row.key || !*row.key || row.fallback.kind != row.kind) return false;
    }
    return true;
}
static_assert(IsParameterTable(MaterialParameters));

// The row of a parameter; null for a number that is no parameter.
constexpr const MaterialParameterRow* ParameterRow(int parameter) {
    return IsMaterialParameter(parameter) ? &MaterialParameters[static_cast<std::size_t>(parameter)] : nullptr;
}

constexpr bool IsParameterOfKind(int parameter, ParameterKind kind) {
    const MaterialParameterRow* row = ParameterRow(parameter);
    return row && row->kind == kind;
}

constexpr const char* ParameterKey(int parameter) {
    const MaterialParameterRow* row = ParameterRow(parameter);
    return row ? row->key : nullptr;
}

// The defaults read as each kind: a float read of a flag or text parameter answers 0,
// a flag read of a float or text parameter false, a text read of the others empty.
constexpr float FloatDefault(int parameter) {
    return IsParameterOfKind(parameter, ParameterKind::Float) ? ParameterRow(parameter)->fallback.number : 0.f;
}
constexpr bool FlagDefault(int parameter) {
    return IsParameterOfKind(parameter, ParameterKind::Flag) && ParameterRow(parameter)->fallback.flag;
}
constexpr std::wstring_view TextDefault(int parameter) {
    return IsParameterOfKind(parameter, ParameterKind::Text) ? ParameterRow(parameter)->fallback.text
                                                             : std::wstring_view();
}

} // namespace orvelle::iface

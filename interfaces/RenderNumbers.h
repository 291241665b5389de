#pragma once
// The numbers the extension and the GUI pass each other through the interfaces, and
// the material contract both keep: material types, channels, data-type bits and
// parameters with their stored keys, kinds and defaults; background types and
// tone-map filters. Both libraries take them from here, so neither side can drift
// from the other; the values are part of the stored settings and of the calls between
// the libraries, so they never change.

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace orvelle::iface {

// Which render an image buffer takes (IRender::GetRenderKind, RenderData::GetRenderKind).
namespace render_kind {
inline constexpr int kFinal = 7;
inline constexpr int kMaterialPreview = 13;
} // namespace render_kind

// The kind of a text sent through IMessager::SendRenderMessage.
namespace message_kind {
inline constexpr int kStatus = 1; // the render window's status bar
inline constexpr int kLog = 2;    // a log line
inline constexpr int kError = 3;  // a log line and an error dialog
// The status text that gives a scene build's time: the seconds come between the two parts,
// which the GUI recognises to show the text in the user's language.
inline constexpr const char* kBuildTimeBefore = "Geometry Processing Time: ";
inline constexpr const char* kBuildTimeAfter = " (s)";
} // namespace message_kind

// Bits of the mode of IRender::Start.
namespace start_mode {
inline constexpr int kSelectionOnly = 1;
} // namespace start_mode

// Bits of the mode of IRender::ExportScene.
namespace export_mode {
inline constexpr int kSelectionOnly = 1;
inline constexpr int kCopyTextures = 2;
} // namespace export_mode

// IRender::GetExport / SetExport: how the model's geometry reaches the engine.
namespace export_method {
inline constexpr int kFlat = 0;
inline constexpr int kInstanced = 1;
} // namespace export_method

// IRender::GetContent / SetContent: what a render that keeps the last scene builds again.
namespace update_method {
inline constexpr int kAll = 0;
inline constexpr int kCameraAndLights = 1;
inline constexpr int kCameraOnly = 2;
inline constexpr int kNone = 3;
} // namespace update_method

// Bits of IFrameManager::GetCapabilities.
namespace frame_capability {
inline constexpr int kFramedImages = 0x20; // a one-pixel border around saved frames
} // namespace frame_capability

// ---- The material contract (ITemplateMaterial, IChannel) ----

// Material types, stored as the material's "type".
enum MaterialType : int {
    TypeLibrary = -1, // a copy of an engine library material
    TypeMatte = 0,
    TypePlastic = 1,
    TypeDielectricGlass = 2,
    TypeFrostedGlass = 3,
    TypeThinGlass = 4,
    TypeMatteMetal = 5,
    TypeAshikhminMetal = 6,
    TypeEmitter = 7,
    TypeFakeEmitter = 8,
    TypeFastPlastic = 9,
    TypeFastMetal = 10,
    TypeSubsurfaceScattering = 11,
};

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

// Channels (ITemplateMaterial::GetChannel, IChannel::GetChannelId).
enum ChannelId : int {
    ChannelDiffuse = 0,
    ChannelAmbient = 1,
    ChannelSpecular = 2,
    ChannelReflection = 3,
    ChannelRefraction = 4,
    ChannelTranslucent = 5,
    ChannelTransmittance = 6,
    ChannelBump = 7,
    ChannelSketchup = 8, // the host material's own colour, alpha and texture
    ChannelRadiance = 9,
};
inline constexpr int ChannelCount = 10;
constexpr bool IsChannelId(int id) {
    return id >= 0 && id < ChannelCount;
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

// Bits of IChannel::GetDataType / SetDataType.
inline constexpr int DataTextured = 1;
inline constexpr int DataLinked = 2; // answers with the "Sketchup" channel's values

// Material parameters (ITemplateMaterial's parameter getters and setters).
enum MaterialParameter : int {
    ParamIor = 0,
    ParamShine = 1,
    ParamBump = 2,
    ParamSmooth = 3,
    ParamWeld = 4,
    ParamInvertBump = 5,
    ParamShadow = 6,
    ParamVisibleEmitter = 7,
    ParamUseWireframe = 8,
    ParamWireframeThickness = 9,
    ParamSssOpacity = 10,
    ParamUseIes = 11,
    ParamIesFile = 12,
    ParamEmitterPower = 13,
    ParamFakeEmitter = 14,
    ParamDescription = 15,
    ParamTemplate = 16,
    ParamAlias = 17,
    ParamCustom = 18,
};
inline constexpr int MaterialParameterCount = 19;
constexpr bool IsMaterialParameter(int parameter) {
    return parameter >= 0 && parameter < MaterialParameterCount;
}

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

// ---- The environment (IEnvironment::GetBackground / SetBackground) ----

// Background types, named as the engine's "Background Type" names them.
enum BackgroundType : int {
    BackgroundColor = 0,
    BackgroundCenteredImage = 1,
    BackgroundTiledImage = 2,
    BackgroundFitImage = 3,
    SkyColor = 4,
    HemisphericalSky = 5,
    SphericalSky = 6,
    PhysicalSky = 7, // also what a model that stores none has
    SkyProbe = 8,
};
inline constexpr int BackgroundTypeCount = 9;

// A plain colour or picture behind the scene lights nothing; every other type is a
// sky with a brightness of its own.
constexpr bool HasSkyBrightness(int background) {
    return background < BackgroundColor || background > BackgroundFitImage;
}

// ---- Tone mapping (IImageProcessing::GetFilter / SetFilter) ----

enum ToneMapFilter : int {
    FilterNone = 0,
    FilterSimple = 1, // also what a model that stores none has
    FilterLinear = 2,
};
inline constexpr int ToneMapFilterCount = 3;

} // namespace orvelle::iface

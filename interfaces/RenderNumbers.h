#pragma once
// The numbers the extension and the GUI pass each other through the interfaces:
// render and message kinds, material types, channels, data-type bits and parameter
// numbers, background types and tone-map filters. The stored keys, names and defaults
// of the material contract are in MaterialContract.h. Both libraries take them from
// here, so neither side can drift from the other; the values are part of the stored
// settings and of the calls between the libraries, so they never change.

namespace orvelle::iface {

// Which render an image buffer takes (IRender::GetRenderKind, RenderData::GetRenderKind).
namespace render_kind {
inline constexpr int kFinal = 7;
inline constexpr int kMaterialPreview = 13;
} // namespace render_kind

// The kind of a text sent through IMessager::SendRenderMessage and the GUI's SendRenderText.
namespace message_kind {
inline constexpr int kStatus = 1; // the render window's status bar
inline constexpr int kLog = 2;    // a log line
inline constexpr int kError = 3;  // a log line and an error dialog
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

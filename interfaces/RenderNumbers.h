#pragma once
// The numbers the extension and the GUI pass each other through the interfaces. Both
// libraries take them from here, so neither side can drift from the other; the values
// are part of the stored settings and of the calls between the libraries, so they
// never change.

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

// Material types (ITemplateMaterial::GetType / SetType).
namespace material_type {
inline constexpr int kLibrary = -1; // a copy of an engine library material
inline constexpr int kMatte = 0;
} // namespace material_type

// Channel numbers (ITemplateMaterial::GetChannel).
namespace channel_id {
inline constexpr int kCount = 10;
inline constexpr int kSketchup = 8; // the host material's own colour, alpha and texture
} // namespace channel_id

// Bits of IChannel::GetDataType / SetDataType.
namespace data_type {
inline constexpr int kTextured = 1;
inline constexpr int kLinked = 2;
} // namespace data_type

// Material parameter numbers (ITemplateMaterial's parameter getters and setters).
namespace material_parameter {
inline constexpr int kIor = 0;
inline constexpr int kShine = 1;
inline constexpr int kBump = 2;
inline constexpr int kSmooth = 3;
inline constexpr int kWeld = 4;
inline constexpr int kInvertBump = 5;
inline constexpr int kShadow = 6;
inline constexpr int kVisibleEmitter = 7;
inline constexpr int kUseWireframe = 8;
inline constexpr int kWireframeThickness = 9;
inline constexpr int kSssOpacity = 10;
inline constexpr int kUseIes = 11;
inline constexpr int kIesFile = 12;
inline constexpr int kEmitterPower = 13;
inline constexpr int kFakeEmitter = 14;
inline constexpr int kDescription = 15;
inline constexpr int kTemplate = 16;
inline constexpr int kAlias = 17;
inline constexpr int kCustom = 18;
} // namespace material_parameter

} // namespace orvelle::iface

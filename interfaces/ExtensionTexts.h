#pragma once
// What the extension says to the user, in one list: its statuses, the boxes of its errors and questions, the parts of
// a render's end, its entries in the host's menus. The extension hands a text's id and its parameters; the GUI words
// it from its catalogue in the user's language. A parameter is a value as it came (a name, a file, a number, the
// engine's or Ruby's own words) or texts of this list (a reason, what the engine did not accept), several joined in
// a list.
//
// X(id, parameters): the parameters' names, in the order a text holds them, space-separated.
// clang-format off
#define ORVELLE_EXTENSION_TEXTS(X)                                                                                    \
    /* Statuses of a scene build. */                                                                                  \
    X(BuildTime, "seconds")                                                                                           \
    X(RenderProcessingHadErrors, "")                                                                                  \
    X(ExportProcessingHadErrors, "")                                                                                  \
    /* Boxes of a start, an export, a saved view. */                                                                  \
    X(StartSceneClosed, "")                                                                                           \
    X(RenderSceneClosed, "")                                                                                          \
    X(ExportSceneClosed, "")                                                                                          \
    X(SaveViewSceneClosed, "")                                                                                        \
    X(RenderCouldNotStart, "engine_words")                                                                            \
    X(EngineRefusedStart, "")                                                                                         \
    X(RenderTimeout, "")                                                                                              \
    X(ExportHadErrors, "")                                                                                            \
    X(ExportFileNotCopied, "count file")                                                                              \
    X(ExportFilesNotCopied, "count file")                                                                             \
    X(ExportFolderMissing, "folder")                                                                                  \
    X(ExportFolderNotWritable, "folder")                                                                              \
    X(ExportNotWritten, "file")                                                                                       \
    X(ExportNotWrittenBecause, "file system_words")                                                                   \
    /* What a scene build told. */                                                                                    \
    X(RenderBuildFailed, "reason")                                                                                    \
    X(ExportBuildFailed, "reason")                                                                                    \
    X(ErrorTheLogNames, "")                                                                                           \
    X(EngineRefusedSize, "width height")                                                                              \
    X(TextureLeftOut, "count reason")                                                                                 \
    X(TexturesLeftOut, "count reason")                                                                                \
    X(NoTemporaryFolder, "")                                                                                          \
    X(TemporaryFolderMissing, "folder")                                                                               \
    X(PresetNotOpened, "file")                                                                                        \
    X(PresetNotOpenedBecause, "file engine_words")                                                                    \
    X(RayTracerUnnamed, "")                                                                                           \
    X(EngineDidNotAccept, "subjects")                                                                                 \
    X(GeometryExportFailed, "")                                                                                       \
    X(EnvironmentNotWritten, "")                                                                                      \
    X(CamerasNotWritten, "")                                                                                          \
    /* Why the engine could not read a texture. */                                                                    \
    X(FileNotOpened, "")                                                                                              \
    X(FileNotAPicture, "")                                                                                            \
    X(FileCutShort, "")                                                                                               \
    X(FileClaimsMorePixels, "")                                                                                       \
    /* Boxes of the material preview. */                                                                              \
    X(PreviewCouldNotStart, "engine_words")                                                                           \
    X(PreviewEndedWithError, "engine_words")                                                                          \
    /* What the engine did not accept: one thing of the model by its name, or a part of the scene. */                 \
    X(SubjectLight, "name")                                                                                           \
    X(SubjectMaterial, "name")                                                                                        \
    X(SubjectComponent, "name")                                                                                       \
    X(SubjectPlacements, "name")                                                                                      \
    X(SubjectImage, "name")                                                                                           \
    X(SubjectEnvironment, "")                                                                                         \
    X(SubjectRenderSettings, "")                                                                                      \
    X(SubjectCameras, "")                                                                                             \
    X(SubjectOtherParts, "")                                                                                          \
    X(SubjectsAndMore, "subjects count")                                                                              \
    /* The host's menus. */                                                                                           \
    X(MenuRender, "")                                                                                                 \
    X(MenuPointLightTool, "")                                                                                         \
    X(MenuSpotLightTool, "")                                                                                          \
    X(MenuLightEditor, "")                                                                                            \
    X(MenuMaterialEditor, "")                                                                                         \
    X(MenuViewTool, "")                                                                                               \
    X(MenuOptions, "")                                                                                                \
    /* The host's toolbar: the one command text the menu lacks, and each command's tip (tooltip and status text). */ \
    X(ToolbarSelectMaterial, "")                                                                                      \
    X(TipRender, "")                                                                                                  \
    X(TipPointLightTool, "")                                                                                          \
    X(TipSpotLightTool, "")                                                                                           \
    X(TipLightEditor, "")                                                                                             \
    X(TipSelectMaterial, "")                                                                                          \
    X(TipOptions, "")                                                                                                 \
    X(TipViewTool, "")                                                                                                \
    X(CurrentView, "")
// clang-format on

#include <string>
#include <vector>

namespace orvelle::iface {

#define ORVELLE_EXTENSION_TEXT_ID(id, parameters) id,
enum class TextId : int { ORVELLE_EXTENSION_TEXTS(ORVELLE_EXTENSION_TEXT_ID) };
#undef ORVELLE_EXTENSION_TEXT_ID

struct ExtensionText;

// One parameter: a value as it came, or, when `texts` holds any, those texts in a list.
struct TextParameter {
    std::wstring value;
    std::vector<ExtensionText> texts;

    friend bool operator==(const TextParameter&, const TextParameter&) = default;
};

struct ExtensionText {
    TextId id;
    std::vector<TextParameter> parameters;

    friend bool operator==(const ExtensionText&, const ExtensionText&) = default;
};

namespace extension_text {

// The ids with their parameters' names, in the list's order.
struct Name {
    TextId id;
    const char* name;
    const char* parameters;
};
#define ORVELLE_EXTENSION_TEXT_NAME(id, parameters) Name{TextId::id, #id, parameters},
inline const Name kNames[] = {ORVELLE_EXTENSION_TEXTS(ORVELLE_EXTENSION_TEXT_NAME)};
#undef ORVELLE_EXTENSION_TEXT_NAME

} // namespace extension_text

} // namespace orvelle::iface

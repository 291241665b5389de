#pragma once
// The GUI library's entry points, in one list: the library's exports and its export map, the extension's binding
// and the check that a library has what the extension needs, and the tests all expand it. A new entry point is one
// line here, its body in the library and its call in the extension.
//
// X(name, need, result, parameters). need: Required entry points are those every GUI library has; the extension
// refuses to start with a library lacking one. An Optional one may be missing (an older library), and its caller
// goes without it.

namespace orvelle::iface {
class ILight;
class ISketchupContext;
class ITemplateMaterial;
class IUIHelper;
struct ExtensionText;
} // namespace orvelle::iface

// The comments that matter to callers:
// - OpenOptionsDialog: the value (the extension passes its context) is not used.
// - RefreshDialogs: the model of the context changed under the windows (the host's undo or redo): the open windows
//   that show it read it again, writing nothing.
// - GetUIHelperObject: no reference is added; the caller adds its own.
// - SendRenderMessage: kind 1 is the render window's status text, 2 a log line, 3 a log line and an error dialog;
//   queued, shown in the next idle pass.
// - SendRenderQuestion: asks a Yes/No question and waits for the answer; false without a controller.
// - SendRenderText: texts of the extension's list (ExtensionTexts.h), a line each, worded in the user's language; kind
//   1 is the render window's status text, 3 a log line and an error dialog; queued as SendRenderMessage is.
// - AskRenderText: SendRenderQuestion for a text of the list.
// - WordText: a text of the list in the user's language, into a buffer of `length` characters with its terminator.
// clang-format off
#define ORVELLE_GUI_ENTRY_POINTS(X)                                                                                   \
    X(OpenRenderDialog, Required, void, (orvelle::iface::ISketchupContext * context))                                 \
    X(OpenMaterialDialog, Required, void,                                                                             \
      (orvelle::iface::ITemplateMaterial * material, orvelle::iface::ISketchupContext * context))                     \
    X(OpenOptionsDialog, Required, void, (void* value))                                                               \
    X(OpenLightDialog, Required, void, (orvelle::iface::ILight * light, orvelle::iface::ISketchupContext * context))  \
    X(KillGui, Required, void, ())                                                                                    \
    X(ResetDialogs, Required, void, (orvelle::iface::ISketchupContext * context))                                     \
    X(RefreshDialogs, Optional, void, (orvelle::iface::ISketchupContext * context))                                   \
    X(GetUIHelperObject, Required, orvelle::iface::IUIHelper*, ())                                                    \
    X(SendRenderMessage, Required, void, (const wchar_t* text, int kind))                                             \
    X(SendRenderQuestion, Required, bool, (const wchar_t* text))                                                      \
    X(SendRenderText, Required, void, (const orvelle::iface::ExtensionText* lines, int count, int kind))              \
    X(AskRenderText, Required, bool, (const orvelle::iface::ExtensionText* text))                                     \
    X(WordText, Required, void, (const orvelle::iface::ExtensionText* text, wchar_t* buffer, int length))
// clang-format on

namespace orvelle::iface::gui_entry {

enum Need : bool { Optional = false, Required = true };

// Each entry point's function type under its own name, for a call through a bound address.
#define ORVELLE_GUI_ENTRY_TYPE(name, need, result, parameters) using name = result parameters;
ORVELLE_GUI_ENTRY_POINTS(ORVELLE_GUI_ENTRY_TYPE)
#undef ORVELLE_GUI_ENTRY_TYPE

// The names, in the list's order, with what each needs.
struct Name {
    const char* name;
    Need need;
};
#define ORVELLE_GUI_ENTRY_NAME(name, need, result, parameters) Name{#name, need},
inline constexpr Name kNames[] = {ORVELLE_GUI_ENTRY_POINTS(ORVELLE_GUI_ENTRY_NAME)};
#undef ORVELLE_GUI_ENTRY_NAME

} // namespace orvelle::iface::gui_entry

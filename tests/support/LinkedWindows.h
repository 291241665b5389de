#pragma once
// The GUI library linked into a room test, bound into the add-on's binding as its start-up binds the library it
// loads: every entry point of the list, so that the windows open, reset and follow the model through the entry points
// the host's menus, tools and observers reach. Messages, questions and the quit stay as the test leaves them.

#include "GuiEntryPoints.h"
#include "GuiExports.h"
#include "GuiInterop.h"

#include <string_view>

namespace orvelle::testkit {

// The entry points a room test decides for itself: where the extension's messages and questions go, and when the
// windows close.
constexpr bool LeftToTheTest(std::string_view name) {
    return name == "SendRenderMessage" || name == "SendRenderQuestion" || name == "SendRenderText" ||
           name == "AskRenderText" || name == "KillGui";
}

inline void BindLinkedWindows(orvelle::GuiInterop* gui) {
#define ORVELLE_LINKED_BIND(name, need, result, parameters) \
    if (!LeftToTheTest(#name)) gui->name = &::name;
    ORVELLE_GUI_ENTRY_POINTS(ORVELLE_LINKED_BIND)
#undef ORVELLE_LINKED_BIND
}

inline void UnbindLinkedWindows(orvelle::GuiInterop* gui) {
#define ORVELLE_LINKED_UNBIND(name, need, result, parameters) \
    if (!LeftToTheTest(#name)) gui->name = nullptr;
    ORVELLE_GUI_ENTRY_POINTS(ORVELLE_LINKED_UNBIND)
#undef ORVELLE_LINKED_UNBIND
}

} // namespace orvelle::testkit

#pragma once
// The top-level window of a kind that the user sees, as a room test finds what the add-on's menus opened.

#include <wx/toplevel.h>

namespace orvelle::testkit {

// The first shown window of that kind that is not on its way out; nullptr when there is none.
template <class Window>
Window* ShownWindow() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<Window*>(window); found && found->IsShown() && !found->IsBeingDeleted())
            return found;
    return nullptr;
}

} // namespace orvelle::testkit

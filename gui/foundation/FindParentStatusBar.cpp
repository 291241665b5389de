/*
 * Walks from the window up through its parents and returns the first frame's status bar found, or
 * null.
 */
#include "FindParentStatusBar.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

wxStatusBar* FindParentStatusBar(wxWindow* window) {
    for (wxWindow* w = window; w; w = w->GetParent()) {
        auto* frame = dynamic_cast<wxFrame*>(w);
        if (frame && frame->GetStatusBar()) return frame->GetStatusBar();
    }
    return nullptr;
}

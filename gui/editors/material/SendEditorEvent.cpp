/*
 * Builds the panel's command event and dispatches it at once; a null panel sends nothing.
 */
#include "SendEditorEvent.h"

#include <wx/window.h>

void SendEditorEvent(wxWindow* panel, wxEventType type) {
    if (!panel) return;
    wxCommandEvent event(type, panel->GetId());
    event.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(event);
}

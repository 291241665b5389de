#pragma once
// How the material editor's panels report to the editor: a command event of the
// given type, with the panel's id and the panel as event object, handled at once
// by the panel's own handlers and then by its parents up to the editor frame.

#include <wx/event.h>

class wxWindow;

void SendEditorEvent(wxWindow* panel, wxEventType type);

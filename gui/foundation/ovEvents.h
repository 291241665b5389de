#pragma once
// The GUI library's own command event types. Each is one process-wide number,
// made once when the library loads; only their distinctness matters.

#include <wx/event.h>

// Onyx buttons and menu items, when clicked.
wxDECLARE_EVENT(ovEVT_ONYX_COMMAND, wxCommandEvent);

// The render manager.
wxDECLARE_EVENT(ovEVT_RENDER_STATE, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_RENDER_STATUS, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_RENDER_ENDED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_RENDER_FRAME, wxCommandEvent);

// The exports, through the controller.
wxDECLARE_EVENT(ovEVT_OPEN_RENDER_DIALOG, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_OPEN_MATERIAL_DIALOG, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_OPEN_OPTIONS_DIALOG, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_OPEN_LIGHT_DIALOG, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_FOCUS_HOST, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_RENDER_MESSAGE, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_RENDER_QUESTION, wxCommandEvent);
// A window's own action on the model (an import, Reset All) changed what other fields or windows show:
// the controller has every open window of the context (the event's client data) read the model again.
wxDECLARE_EVENT(ovEVT_MODEL_CHANGED, wxCommandEvent);

// Controls.
wxDECLARE_EVENT(ovEVT_FILE_PICKED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_IMAGE_LIST_SELECTED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_VALUE_CHANGED, wxCommandEvent);

// The render window.
wxDECLARE_EVENT(ovEVT_TONEMAP_CHANGED, wxCommandEvent);

// The material editor.
wxDECLARE_EVENT(ovEVT_MATERIAL_EDITED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_LIBRARY_MATERIAL_APPLIED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_CHANNEL_LOCK_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_CHANNEL_STYLE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_CHANNEL_COLOR_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_CHANNEL_TEXTURE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_BUMP_SIZE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_BUMP_INVERT_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_EMITTER_STYLE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_EMITTER_POWER_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_EMITTER_IES_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_ALPHA_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(ovEVT_MATERIAL_PROPERTY_CHANGED, wxCommandEvent);

#include "ovAuiDockArt.h"

ovAuiDockArt::ovAuiDockArt() : white_(255, 255, 255) {
    SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, white_);
    SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, white_);
    SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, white_);
    // The gripper's highlight pens are derived from this colour by the default art.
    SetColour(wxAUI_DOCKART_GRIPPER_COLOUR, wxColour(0, 0, 0));
    SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, wxColour(150, 150, 150));
    SetColour(wxAUI_DOCKART_SASH_COLOUR, white_);
}

ovAuiDockArt::~ovAuiDockArt() = default;

#pragma once
// The dock art of every AUI-managed window: white panes, captions and sashes
// that match the Onyx look. Metrics and fonts stay those of the default art.

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>

class ovAuiDockArt : public wxAuiDefaultDockArt {
public:
    ovAuiDockArt();
    ~ovAuiDockArt() override;

private:
    wxColour white_;
};

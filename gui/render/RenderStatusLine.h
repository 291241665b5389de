#pragma once
// The render window's status line. A changed field is painted with the window's
// next paint instead of at once: a refresh sets "Updating Image..." and clears it
// again within one handler, and painting each change at once repainted the window
// twice more each refresh for a text the next paint replaces anyway.

#include <wx/statusbr.h>

class RenderStatusLine : public wxStatusBar {
public:
    RenderStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int field) override;
};

/*
 * Lays out its buttons in one horizontal box sizer and paints its whole client area as a single
 * normal-state button. Each added button, and every button again on RefreshArt, gets the toolbar's
 * art.
 */
#include "ovOnyxToolbar.h"

#include "ovOnyxButton.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

ovOnyxToolbar::ovOnyxToolbar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovSimplePanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, "panel"),
      tools(new wxBoxSizer(wxHORIZONTAL)) {
    SetArtProvider(CreateOnyxArtProvider());
    PaintsItself(size);
    SetSizer(tools);
    Layout();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxBufferedPaintDC dc(this);
        const wxSize client = GetClientSize();
        art->DrawButton(0, 0, client.x, client.y, dc, ovONYX_STATE_NORMAL);
    });
}

void ovOnyxToolbar::AddTool(ovOnyxButton* button) {
    // Each button keeps its own width, fills the strip's height and has 2 pixels on either side.
    tools->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    HandArtTo(button);
    Layout();
    Refresh();
}

void ovOnyxToolbar::RefreshArt() {
    HandArtToItems(tools);
    Refresh();
}

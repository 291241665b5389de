/*
 * Shared building blocks for the render window's settings pages: the dock art's background,
 * scrolling, a wrapped header, a width-limited check box and a separator line. Each piece is added
 * to the caller's sizer with a 5-pixel border.
 */
#include "RenderPageParts.h"

#include "ScrollBarsInSight.h"
#include "TippedControls.h"
#include "ovAuiDockArt.h"
#include "ovPanel.h"

#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {
// Header width in pixels; the text is also wrapped at this width.
constexpr int kHeaderWidth = 280;
// What a page shows beside its scroll bar at the settings pane's first width, less the margins either side.
constexpr int kRowWidth = 320;
} // namespace

// A fresh dock art object is made on each call just to read its background colour.
wxColour RenderPageBackground() {
    ovAuiDockArt art;
    return art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR);
}

void StartRenderPage(ovPanel* page) {
    page->SetScrollRate(5, 5);
    KeepScrollBarsInSight(page);
    page->SetBackgroundColour(RenderPageBackground());
}

wxStaticText* AddPageHeader(wxWindow* page, wxSizer* sizer, const wxString& text, bool ownTip) {
    auto* header = new wxStaticText(page, wxID_ANY, text, wxDefaultPosition, wxSize(kHeaderWidth, -1), 0, "staticText");
    header->Wrap(kHeaderWidth);
    if (ownTip) header->SetToolTip(text);
    sizer->Add(header, 0, wxALL, 5);
    return header;
}

wxCheckBox* PageCheckBox(wxWindow* page, const wxString& label, const wxString& tip) {
    return TippedCheckBox(page, label, tip, kRowWidth);
}

void AddPageLine(wxWindow* page, wxSizer* sizer) {
    sizer->Add(new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
               wxEXPAND | wxALL, 5);
}

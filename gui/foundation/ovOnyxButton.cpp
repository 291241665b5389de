/*
 * A self-painting panel button whose hover and pressed flags come from the mouse hooks. OnPaint
 * has the art provider fill the body for PaintState, then calls the virtual DrawContent for the
 * label. A release over the button after a press sends ovEVT_ONYX_COMMAND. Subclasses change the
 * content (auto size, cross, image, check mark); the composite button chooses a group piece by its
 * place in its owner.
 */
#include "ovOnyxButton.h"

#include "FindParentStatusBar.h"
#include "ICompositeOwner.h"
#include "ovEvents.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/statusbr.h>

namespace {

constexpr int kLabelMargin = 16;
constexpr int kCheckSpace = 7;
constexpr int kCheckMark = 6;
constexpr int kCloseInset = 8;

} // namespace

ovOnyxButton::ovOnyxButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovSimplePanel(parent, id, pos, size, wxTAB_TRAVERSAL, "panel") {
    // The provider must be set before the first paint, since OnPaint and DrawContent use art
    // directly.
    SetArtProvider(CreateOnyxArtProvider());
    PaintsItself(size);
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) { OnPaint(event); });
    // Enter reaches the OnEnterWindow hook through the panel's own handler.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) { OnLeaveWindow(event); });
}

void ovOnyxButton::OnEnterWindow(wxMouseEvent& event) {
    if (!hover) {
        hover = true;
        // Entering with the left button held counts as a press.
        pressed = event.LeftIsDown();
        Refresh();
    }
    // The help text goes into field 0 of the nearest status bar, if there is one.
    if (wxStatusBar* status = FindParentStatusBar(GetParent())) status->SetStatusText(helpText, 0);
    event.Skip();
}

void ovOnyxButton::OnLeaveWindow(wxMouseEvent& event) {
    if (hover) {
        hover = false;
        // Without a capture the release would come outside: no click then.
        pressed = false;
        Refresh();
    }
    wxStatusBar* status = FindParentStatusBar(GetParent());
    // Cleared only when the field still shows this button's text, so text set there in the
    // meantime stays.
    if (status && status->GetStatusText(0) == helpText) status->SetStatusText(wxString(), 0);
    event.Skip();
}

void ovOnyxButton::OnLeftDown(wxMouseEvent& event) {
    // A repeated press while already pressed is ignored and not skipped.
    if (pressed) return;
    pressed = true;
    Refresh();
    event.Skip();
}

void ovOnyxButton::OnLeftUp(wxMouseEvent& event) {
    // A release with no press before it is ignored; for example, a press that began outside and
    // was not dragged in.
    if (!pressed) return;
    pressed = false;
    Refresh();
    event.Skip();
    // The command is sent only when the release comes while still hovering, after the flags are
    // reset and the button is repainted.
    if (hover) Click();
}

void ovOnyxButton::Click() {
    // A command event, so it can travel up from the button's handler to its parents; the button is
    // both the event object and the client data.
    wxCommandEvent command(ovEVT_ONYX_COMMAND, GetId());
    command.SetEventObject(this);
    command.SetClientData(this);
    GetEventHandler()->ProcessEvent(command);
}

wxSize ovOnyxButton::GetBestButtonSize() {
    return GetClientSize();
}

int ovOnyxButton::GetArtState() {
    // When the button is neither hovered nor pressed, its parent decides the state.
    return OnyxArtStateOf(GetParent());
}

int ovOnyxButton::PaintState() {
    // A press only paints as pressed while hovered.
    if (hover) return pressed ? ovONYX_STATE_PRESSED : ovONYX_STATE_HOVER;
    return GetArtState();
}

void ovOnyxButton::OnPaint(wxPaintEvent&) {
    // The buffered DC draws off-screen first, so the body and label appear together.
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    art->DrawButton(0, 0, size.x, size.y, dc, PaintState());
    // Content is drawn after the body, so subclasses only draw on top of the fill.
    DrawContent(dc, 0, 0);
}

wxSize ovOnyxButton::LabelExtent() {
    wxCoord w = 0, h = 0;
    // Measured with the label font, the same one DrawContent sets, so sizes match the drawn text.
    const wxFont font = art->GetFont(ovONYX_CONTRAST);
    GetTextExtent(label, &w, &h, nullptr, nullptr, &font);
    return wxSize(w, h);
}

void ovOnyxButton::DrawContent(wxDC& dc, int x, int y) {
    dc.SetFont(art->GetFont(ovONYX_CONTRAST));
    wxCoord lw = 0, lh = 0;
    dc.GetTextExtent(label, &lw, &lh);
    const wxSize size = GetClientSize();
    // A label wider than the button starts at the origin, without the indent.
    if (lw < size.x) {
        if (alignment & wxALIGN_CENTER_HORIZONTAL) {
            // Example: a 100-wide button and a 40-wide label, centred, start at x + 30; the
            // default indent is 2.
            x += (size.x - lw) / 2;
        } else if (alignment & wxALIGN_RIGHT) {
            x += size.x - lw;
        } else {
            x += 2;
        }
    }
    if (lh < size.y) {
        if (alignment & wxALIGN_CENTER_VERTICAL) {
            y += (size.y - lh) / 2;
        } else if (alignment & wxALIGN_BOTTOM) {
            y += size.y - lh;
        }
    }
    const bool enabled = IsEnabled();
    // A disabled label is always drawn twice, so it reads as engraved.
    const bool twice = art->HasTextShadow() || !enabled;
    if (twice) {
        // Enabled buttons draw a face shadow and contrast text; disabled buttons swap the two
        // colours.
        dc.SetTextForeground(art->GetColour(enabled ? ovONYX_FACE : ovONYX_CONTRAST));
        dc.DrawText(label, x, y);
    }
    dc.SetTextForeground(art->GetColour(enabled ? ovONYX_CONTRAST : ovONYX_FACE));
    dc.DrawText(label, twice ? x + 1 : x, twice ? y + 1 : y);
}

void ovOnyxButton::SetLabel(const wxString& text) {
    label = text;
    Refresh();
}

void ovOnyxButton::SetHelpText(const wxString& text) {
    // The same text is used for the tooltip and the status bar field.
    helpText = text;
    SetToolTip(text);
}

// Auto-size

void ovOnyxAutoSizeButton::SetLabel(const wxString& text) {
    label = text;
    // Width is the label plus 16 and height is unchanged: a 50-wide label makes a button 66 wide.
    // The min size is set too, so sizers don't shrink it.
    const wxSize best = GetBestButtonSize();
    SetSize(best);
    SetMinSize(best);
    Refresh();
}

wxSize ovOnyxAutoSizeButton::GetBestButtonSize() {
    return wxSize(LabelExtent().x + kLabelMargin, GetClientSize().y);
}

// Close

void ovOnyxCloseButton::DrawContent(wxDC& dc, int, int) {
    wxRect r = GetClientRect();
    // The cross is drawn in a rectangle inset 8 on each side: a 32 by 32 button gets a 16 by 16
    // area at (8, 8).
    r.Deflate(kCloseInset);
    const int l = r.GetLeft(), t = r.GetTop(), right = r.GetRight(), b = r.GetBottom();
    wxPen pen(art->GetColour(ovONYX_FACE), 2);
    pen.SetCap(wxCAP_ROUND);
    dc.SetPen(pen);
    dc.DrawLine(l, t, right, b);
    dc.DrawLine(right, t, l, b);
    pen.SetColour(art->GetColour(ovONYX_CONTRAST));
    dc.SetPen(pen);
    // The second cross, one pixel right in contrast, sits over the face-coloured one as a shadow.
    dc.DrawLine(l + 1, t, right + 1, b);
    dc.DrawLine(right + 1, t, l + 1, b);
    dc.SetPen(wxNullPen);
}

// Image

void ovOnyxImageButton::SetBitmap(const wxBitmap& picture) {
    bitmap = picture;
    // Uses the usual luma weights; an invalid picture leaves both bitmaps invalid, so nothing is
    // drawn.
    greyed = picture.IsOk() ? wxBitmap(picture.ConvertToImage().ConvertToGreyscale(0.299, 0.587, 0.114)) : wxBitmap();
}

void ovOnyxImageButton::DrawContent(wxDC& dc, int x, int y) {
    if (!bitmap.IsOk()) return;
    const wxSize size = GetClientSize();
    const wxBitmap& shown = IsEnabled() ? bitmap : greyed;
    // Centred: a 16-pixel bitmap in a 32-pixel button is drawn at offset 8; a bitmap larger than
    // the button gets a negative offset.
    dc.DrawBitmap(shown, x + (size.x - shown.GetWidth()) / 2, y + (size.y - shown.GetHeight()) / 2, false);
}

// Checked

wxSize ovOnyxCheckedButton::GetBestButtonSize() {
    // The check space adds 7 to the auto-size width.
    return wxSize(LabelExtent().x + kLabelMargin + (checkSpace ? kCheckSpace : 0), GetClientSize().y);
}

void ovOnyxCheckedButton::DrawContent(wxDC& dc, int x, int y) {
    // The label moves right by 7 when space is kept for the mark, but the mark is always drawn at
    // x 2.
    ovOnyxButton::DrawContent(dc, checkSpace ? x + kCheckSpace : x, y);
    if (!checked) return;
    const int h = GetClientSize().y;
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    // Vertically centred: a height of 24 puts the 6-pixel mark at y 9.
    dc.DrawEllipse(2, (h - kCheckMark) / 2, kCheckMark, kCheckMark);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

// Composite

ovOnyxCompositeButton::ovOnyxCompositeButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovOnyxCheckedButton(parent, id, pos, size), owner(dynamic_cast<ICompositeOwner*>(parent)) {}

void ovOnyxCompositeButton::OnPaint(wxPaintEvent& event) {
    // With no owner (the parent isn't an ICompositeOwner) or a single button, it paints as a plain
    // checked button. Otherwise the first, last or middle piece is chosen by the owner.
    if (!owner || owner->IsSingle()) {
        ovOnyxCheckedButton::OnPaint(event);
        return;
    }
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int state = PaintState();
    if (owner->IsFirst(this)) {
        art->DrawGroupFirst(0, 0, size.x, size.y, dc, state);
    } else if (owner->IsLast(this)) {
        art->DrawGroupLast(0, 0, size.x, size.y, dc, state);
    } else {
        art->DrawGroupMiddle(0, 0, size.x, size.y, dc, state);
    }
    DrawContent(dc, 0, 0);
}

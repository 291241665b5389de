/*
 * Builds the Onyx title bar that stands in for a window's frame caption. CreateFor or AttachFrame
 * ties it to a frame; from then on it paints active or inactive by the frame's top-level window,
 * closes the frame through its close button and moves the frame while the left button is dragged
 * on the bar. A horizontal sizer holds a left slot for a menu bar and, past a stretch, the
 * controls and the close button. The menu bar it creates reads its state from this bar.
 */
#include "ovOnyxTitleBar.h"

#include "ovEvents.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"

#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace {

constexpr int kCloseWidth = 24;
constexpr int kMenuBorder = 10;

} // namespace

ovOnyxTitleBar* ovOnyxTitleBar::CreateFor(wxWindow* frame, const wxString& title) {
    // The bar is 24 pixels high; the close button takes that height too.
    auto* bar = new ovOnyxTitleBar(frame, wxID_ANY, wxDefaultPosition, wxSize(-1, 24));
    bar->AttachFrame(frame);
    bar->SetTitle(title);
    bar->SetArtProvider(CreateOnyxArtProvider());
    // Hands the art to the close button.
    bar->RefreshArt();
    return bar;
}

wxString GetProductTitle() {
    return "Orvelle";
}

ovOnyxTitleBar::ovOnyxTitleBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovSimplePanel(parent, id, pos, size, wxTAB_TRAVERSAL, "panel") {
    SetArtProvider(CreateOnyxArtProvider());
    PaintsItself(size);
    mainSizer = new wxBoxSizer(wxHORIZONTAL);
    menuSizer = new wxBoxSizer(wxHORIZONTAL);
    controlSizer = new wxBoxSizer(wxHORIZONTAL);
    // A menu bar added later sits 10 pixels from the left edge.
    mainSizer->Add(menuSizer, 0, wxEXPAND | wxLEFT, kMenuBorder);
    // A sizer with no items counts as hidden and gets no share, so the stretch that keeps the close button on the
    // right edge must not depend on the bar having menus.
    mainSizer->AddStretchSpacer(1);
    mainSizer->Add(controlSizer, 0, wxEXPAND | wxALL, 0);
    closeButton = new ovOnyxCloseButton(this, wxID_ANY, wxDefaultPosition, wxSize(kCloseWidth, size.y));
    controlSizer->Add(closeButton, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    // Close(false) is a request, so the frame's close handlers may still veto it.
    closeButton->Bind(ovEVT_ONYX_COMMAND, [this](wxCommandEvent&) {
        // A close that the frame's own handlers may veto.
        if (attached) attached->Close(false);
    });
    closeButton->SetToolTip(wxGetTranslation("Close window."));
    SetSizer(mainSizer);
    Layout();
    Bind(wxEVT_PAINT, &ovOnyxTitleBar::OnPaint, this);
    // A lost capture ends the drag, so the next left press can start one again.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging = false; });
}

void ovOnyxTitleBar::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    art->DrawButton(0, 0, size.x, size.y, dc, GetArtState());
    dc.SetFont(art->GetFont(ovONYX_FACE));
    if (art->HasTextShadow()) {
        dc.SetTextForeground(art->GetColour(ovONYX_FACE));
        // The shadow is drawn one pixel up and left before the text, so the text lies over it.
        dc.DrawText(title, 4, 4);
    }
    dc.SetTextForeground(art->GetColour(ovONYX_CONTRAST));
    dc.DrawText(title, 5, 5);
}

wxWindow* ovOnyxTitleBar::AttachedTopLevel() const {
    return attached ? wxGetTopLevelParent(attached) : nullptr;
}

void ovOnyxTitleBar::AttachFrame(wxWindow* frame) {
    attached = frame;
    wxWindow* top = AttachedTopLevel();
    // Without a top-level window no events are bound, and the bar keeps the normal state.
    if (!top) return;
    // Bound to this bar as the sink, so the connections go when the bar does.
    top->Bind(wxEVT_KILL_FOCUS, &ovOnyxTitleBar::OnFrameFocus, this);
    top->Bind(wxEVT_SET_FOCUS, &ovOnyxTitleBar::OnFrameFocus, this);
    top->Bind(wxEVT_ACTIVATE, &ovOnyxTitleBar::OnFrameActivate, this);
}

void ovOnyxTitleBar::OnFrameFocus(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}

void ovOnyxTitleBar::OnFrameActivate(wxActivateEvent& event) {
    Refresh();
    event.Skip();
}

int ovOnyxTitleBar::GetArtState() {
    auto* top = dynamic_cast<wxTopLevelWindow*>(AttachedTopLevel());
    if (!top || top->IsActive()) return ovONYX_STATE_NORMAL;
    // Focus in a popup of this window (an open drop-down) keeps the bar active.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (w == top) return ovONYX_STATE_NORMAL;
    }
    return ovONYX_STATE_INACTIVE;
}

void ovOnyxTitleBar::RefreshArt() {
    HandArtTo(closeButton);
}

// The menu bar asks this bar for its state: it goes while this bar is still whole.
ovOnyxTitleBar::~ovOnyxTitleBar() {
    DestroyChildren();
}

ovOnyxMenuBar* ovOnyxTitleBar::CreateMenuBar(int border) {
    // The menu bar is as tall as the title bar and takes its state from it.
    auto* bar = new ovOnyxMenuBar(this, wxID_ANY, wxDefaultPosition, wxSize(wxDefaultCoord, GetSize().y));
    bar->FollowArtStateOf(this);
    menuSizer->Add(bar, 0, wxEXPAND | wxLEFT, border);
    Layout();
    return bar;
}

void ovOnyxTitleBar::AddControl(wxWindow* control, int border) {
    // Each control is inserted at the front, so it lands left of those added before and the close
    // button stays rightmost.
    controlSizer->Insert(0, control, 0, wxEXPAND | wxRIGHT, border);
    Layout();
}

void ovOnyxTitleBar::OnSize(wxSizeEvent& event) {
    Refresh();
    event.Skip();
}

void ovOnyxTitleBar::OnLeftDown(wxMouseEvent& event) {
    // A second press during a drag is ignored.
    if (dragging) return;
    dragging = true;
    if (attached) {
        mouseStart = ClientToScreen(event.GetPosition());
        frameStart = attached->GetPosition();
        // The capture keeps motion arriving while the mouse leaves the bar.
        CaptureMouse();
    }
    event.Skip();
}

void ovOnyxTitleBar::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!dragging || !attached) return;
    const wxPoint mouse = ClientToScreen(event.GetPosition());
    // The frame moves by the mouse's offset from where the drag began; mouse (100, 10) to (130,
    // 20) moves a frame at (50, 50) to (80, 60).
    if (mouse != mouseStart) attached->Move(mouse + frameStart - mouseStart);
}

void ovOnyxTitleBar::OnLeftUp(wxMouseEvent& event) {
    if (!dragging) return;
    dragging = false;
    // The capture is released only when held; without an attached frame none was taken.
    if (HasCapture()) ReleaseMouse();
    event.Skip();
}

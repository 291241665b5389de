#include "ovOnyxFloatingWindow.h"

ovOnyxFloatingWindow::ovOnyxFloatingWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovFrame(parent, id, wxString(), pos, size,
              wxBORDER_DOUBLE | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR, "frame") {
    SetArtProvider(CreateOnyxArtProvider());
    // The commands of the popup's buttons are for the handlers connected to
    // those buttons; travelling on to the window that opened the popup they
    // would reach its own command handler, which may rebuild the popup under
    // the button being clicked.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Dismiss(); });
}

void ovOnyxFloatingWindow::Popup() {
    Show();
    Reveal();
}

void ovOnyxFloatingWindow::Dismiss() {
    Hide();
}

void ovOnyxFloatingWindow::OnActivate(wxActivateEvent& event) {
    // Clicking anywhere outside the popup deactivates it.
    if (!event.GetActive()) Hide();
    event.Skip();
}

void ovOnyxFloatingWindow::ReleasedAt(wxMouseEvent& event) {
    const wxSize client = GetClientSize();
    if (wxRect(0, 0, client.x, client.y).Contains(event.GetPosition())) {
        event.Skip();
        return;
    }
    Hide();
}

void ovOnyxFloatingWindow::OnLeftUp(wxMouseEvent& event) {
    ReleasedAt(event);
}

void ovOnyxFloatingWindow::OnRightUp(wxMouseEvent& event) {
    ReleasedAt(event);
}

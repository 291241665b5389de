#include "ovSimplePanel.h"

ovSimplePanel::ovSimplePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : wxPanel(parent, id, pos, size, style | wxCLIP_CHILDREN, name) {
    PushEventHandler(new ovSimplePanelEventHandler(this));
}

ovSimplePanel::~ovSimplePanel() {
    // Removed before the base destruction, so no hook runs on a half-destroyed panel.
    PopEventHandler(true);
}

void ovSimplePanel::OnClose(wxCloseEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnSize(wxSizeEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnActivate(wxActivateEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnKeyDown(wxKeyEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnChar(wxKeyEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnMove(wxMoveEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnLeftDClick(wxMouseEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnRightUp(wxMouseEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnRightDown(wxMouseEvent& event) {
    event.Skip();
}
void ovSimplePanel::OnMotion(wxMouseEvent& event) {
    event.Skip();
}

void ovSimplePanel::OnEnterWindow(wxMouseEvent& event) {
    // Mouse events stay in their window; this lets an unstopped enter travel up
    // so every enclosing Onyx panel and frame learns the mouse came in.
    event.ResumePropagation(999);
    event.Skip();
}

// Binding a pointer to a virtual member calls it virtually, so overrides of
// the panel's subclass are reached.
ovSimplePanelEventHandler::ovSimplePanelEventHandler(ovSimplePanel* window) : window_(window) {
    Bind(wxEVT_CLOSE_WINDOW, &ovSimplePanel::OnClose, window_);
    Bind(wxEVT_SIZE, &ovSimplePanel::OnSize, window_);
    Bind(wxEVT_ACTIVATE, &ovSimplePanel::OnActivate, window_);
    Bind(wxEVT_KEY_DOWN, &ovSimplePanel::OnKeyDown, window_);
    Bind(wxEVT_KEY_UP, &ovSimplePanel::OnKeyUp, window_);
    Bind(wxEVT_CHAR, &ovSimplePanel::OnChar, window_);
    Bind(wxEVT_SET_FOCUS, &ovSimplePanel::OnSetFocus, window_);
    Bind(wxEVT_ENTER_WINDOW, &ovSimplePanel::OnEnterWindow, window_);
    Bind(wxEVT_MOVE, &ovSimplePanel::OnMove, window_);
    Bind(wxEVT_LEFT_DCLICK, &ovSimplePanel::OnLeftDClick, window_);
    Bind(wxEVT_LEFT_UP, &ovSimplePanel::OnLeftUp, window_);
    Bind(wxEVT_RIGHT_UP, &ovSimplePanel::OnRightUp, window_);
    Bind(wxEVT_LEFT_DOWN, &ovSimplePanel::OnLeftDown, window_);
    Bind(wxEVT_RIGHT_DOWN, &ovSimplePanel::OnRightDown, window_);
    Bind(wxEVT_MOTION, &ovSimplePanel::OnMotion, window_);
}

#include "ovPanel.h"

ovPanel::ovPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style | wxCLIP_CHILDREN, name) {
    PushEventHandler(new ovPanelEventHandler(this));
}

ovPanel::~ovPanel() {
    // Removed before the base destruction, so no hook runs on a half-destroyed panel.
    PopEventHandler(true);
}

void ovPanel::OnClose(wxCloseEvent& event) {
    event.Skip();
}
void ovPanel::OnSize(wxSizeEvent& event) {
    event.Skip();
}
void ovPanel::OnActivate(wxActivateEvent& event) {
    event.Skip();
}
void ovPanel::OnKeyDown(wxKeyEvent& event) {
    event.Skip();
}
void ovPanel::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
}
void ovPanel::OnChar(wxKeyEvent& event) {
    event.Skip();
}
void ovPanel::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
}
void ovPanel::OnMove(wxMoveEvent& event) {
    event.Skip();
}
void ovPanel::OnLeftDClick(wxMouseEvent& event) {
    event.Skip();
}
void ovPanel::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
}
void ovPanel::OnRightUp(wxMouseEvent& event) {
    event.Skip();
}
void ovPanel::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
}
void ovPanel::OnRightDown(wxMouseEvent& event) {
    event.Skip();
}
void ovPanel::OnMotion(wxMouseEvent& event) {
    event.Skip();
}

void ovPanel::OnEnterWindow(wxMouseEvent& event) {
    // Mouse events stay in their window; this lets an unstopped enter travel up
    // so every enclosing Onyx panel and frame learns the mouse came in.
    event.ResumePropagation(999);
    event.Skip();
}

void ovPanel::RouteChildMouseEvents(wxWindow* child) {
    auto* own = dynamic_cast<ovPanelEventHandler*>(GetEventHandler());
    if (!child || !own || own->GetWindow() != this) return;
    child->Bind(wxEVT_LEFT_DCLICK, &ovPanel::OnLeftDClick, this);
    child->Bind(wxEVT_LEFT_UP, &ovPanel::OnLeftUp, this);
    child->Bind(wxEVT_RIGHT_UP, &ovPanel::OnRightUp, this);
    child->Bind(wxEVT_MOTION, &ovPanel::OnMotion, this);
}

// Binding a pointer to a virtual member calls it virtually, so overrides of
// the panel's subclass are reached.
ovPanelEventHandler::ovPanelEventHandler(ovPanel* window) : window_(window) {
    Bind(wxEVT_CLOSE_WINDOW, &ovPanel::OnClose, window_);
    Bind(wxEVT_SIZE, &ovPanel::OnSize, window_);
    Bind(wxEVT_ACTIVATE, &ovPanel::OnActivate, window_);
    Bind(wxEVT_KEY_DOWN, &ovPanel::OnKeyDown, window_);
    Bind(wxEVT_KEY_UP, &ovPanel::OnKeyUp, window_);
    Bind(wxEVT_CHAR, &ovPanel::OnChar, window_);
    Bind(wxEVT_SET_FOCUS, &ovPanel::OnSetFocus, window_);
    Bind(wxEVT_ENTER_WINDOW, &ovPanel::OnEnterWindow, window_);
    Bind(wxEVT_MOVE, &ovPanel::OnMove, window_);
    Bind(wxEVT_LEFT_DCLICK, &ovPanel::OnLeftDClick, window_);
    Bind(wxEVT_LEFT_UP, &ovPanel::OnLeftUp, window_);
    Bind(wxEVT_RIGHT_UP, &ovPanel::OnRightUp, window_);
    Bind(wxEVT_LEFT_DOWN, &ovPanel::OnLeftDown, window_);
    Bind(wxEVT_RIGHT_DOWN, &ovPanel::OnRightDown, window_);
    Bind(wxEVT_MOTION, &ovPanel::OnMotion, window_);
}

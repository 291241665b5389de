/*
 * Gives a toolkit window a second event handler, pushed above its own, carrying hooks for closing,
 * sizing, activation, keys, focus, mouse entry, moves, clicks and motion; each hook here only
 * skips, so normal handling goes on. The panel variant adds a double-click hook and passes mouse
 * entry up to enclosing windows.
 */
#include "ovHookedWindow.h"

template <class Window>
void ovHookedWindow<Window>::PushHooks() {
    // Ownership passes to the window's handler chain when pushed; the destructor's
    // PopEventHandler(true) deletes it.
    hooks = new wxEvtHandler;
    hooks->Bind(wxEVT_CLOSE_WINDOW, &ovHookedWindow::OnClose, this);
    hooks->Bind(wxEVT_SIZE, &ovHookedWindow::OnSize, this);
    hooks->Bind(wxEVT_ACTIVATE, &ovHookedWindow::OnActivate, this);
    hooks->Bind(wxEVT_KEY_DOWN, &ovHookedWindow::OnKeyDown, this);
    hooks->Bind(wxEVT_KEY_UP, &ovHookedWindow::OnKeyUp, this);
    hooks->Bind(wxEVT_CHAR, &ovHookedWindow::OnChar, this);
    hooks->Bind(wxEVT_SET_FOCUS, &ovHookedWindow::OnSetFocus, this);
    hooks->Bind(wxEVT_ENTER_WINDOW, &ovHookedWindow::OnEnterWindow, this);
    hooks->Bind(wxEVT_MOVE, &ovHookedWindow::OnMove, this);
    hooks->Bind(wxEVT_LEFT_UP, &ovHookedWindow::OnLeftUp, this);
    hooks->Bind(wxEVT_RIGHT_UP, &ovHookedWindow::OnRightUp, this);
    hooks->Bind(wxEVT_LEFT_DOWN, &ovHookedWindow::OnLeftDown, this);
    hooks->Bind(wxEVT_RIGHT_DOWN, &ovHookedWindow::OnRightDown, this);
    hooks->Bind(wxEVT_MOTION, &ovHookedWindow::OnMotion, this);
    // Pushed handlers are asked first, so each hook sees its event before the window's own
    // bindings.
    this->PushEventHandler(hooks);
}

// Removed before the toolkit window's destruction, so no hook runs on a
// half-destroyed window.
template <class Window>
ovHookedWindow<Window>::~ovHookedWindow() {
    // This pops whichever handler is topmost, so any handler pushed after the hooks must be popped
    // first or it is deleted in their place.
    this->PopEventHandler(true);
}

template <class Window>
void ovHookedWindow<Window>::OnClose(wxCloseEvent& event) {
    // Skipping passes the event on to the window's own handlers and the toolkit's default action,
    // such as closing.
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnSize(wxSizeEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnActivate(wxActivateEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnKeyDown(wxKeyEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnChar(wxKeyEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnEnterWindow(wxMouseEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnMove(wxMoveEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnRightUp(wxMouseEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnRightDown(wxMouseEvent& event) {
    event.Skip();
}
template <class Window>
void ovHookedWindow<Window>::OnMotion(wxMouseEvent& event) {
    event.Skip();
}

// wxCLIP_CHILDREN is added to whatever style the caller gives, so the panel's painting leaves its
// child windows' areas alone.
template <class Panel>
ovHookedPanel<Panel>::ovHookedPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                    const wxString& name)
    : ovHookedWindow<Panel>(parent, id, pos, size, style | wxCLIP_CHILDREN, name) {
    this->Hook(wxEVT_LEFT_DCLICK, &ovHookedPanel::OnLeftDClick);
}

// Mouse events stay in their window; this lets an unstopped enter travel up
// so every enclosing Onyx panel and frame learns the mouse came in.
template <class Panel>
void ovHookedPanel<Panel>::OnEnterWindow(wxMouseEvent& event) {
    // 999 levels is more than any window nesting, so the event climbs through every ancestor until
    // one handles it without skipping.
    event.ResumePropagation(999);
    event.Skip();
}

template <class Panel>
void ovHookedPanel<Panel>::OnLeftDClick(wxMouseEvent& event) {
    event.Skip();
}

// The members are defined only here, so only these five instantiations link elsewhere.
template class ovHookedWindow<wxFrame>;
template class ovHookedWindow<wxPanel>;
template class ovHookedWindow<wxScrolledWindow>;
template class ovHookedPanel<wxPanel>;
template class ovHookedPanel<wxScrolledWindow>;

#include "ovFrame.h"

#include <glib.h>
#include <wx/evtloop.h>

#include <memory>

ovFrame::ovFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style, name) {
    PushEventHandler(new ovFrameEventHandler(this));
}

ovFrame::~ovFrame() {
    EndAttentionRequest();
    // Removed before the base destruction, so no hook runs on a half-destroyed frame.
    PopEventHandler(true);
}

void ovFrame::EndAttentionRequest() {
    // The toolkit ends a request for attention from a timer holding the bare
    // window and leaves that timer running when the window is destroyed: a
    // frame closed within seconds of being revealed (a drop-down going with
    // its editor) would be written to after it was freed.
    if (m_urgency_hint >= 0) g_source_remove(static_cast<guint>(m_urgency_hint));
    m_urgency_hint = -2;
}

void ovFrame::OnClose(wxCloseEvent& event) {
    event.Skip();
}
void ovFrame::OnSize(wxSizeEvent& event) {
    event.Skip();
}
void ovFrame::OnActivate(wxActivateEvent& event) {
    event.Skip();
}
void ovFrame::OnKeyDown(wxKeyEvent& event) {
    event.Skip();
}
void ovFrame::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
}
void ovFrame::OnChar(wxKeyEvent& event) {
    event.Skip();
}
void ovFrame::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
}
void ovFrame::OnMove(wxMoveEvent& event) {
    event.Skip();
}
void ovFrame::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
}
void ovFrame::OnRightUp(wxMouseEvent& event) {
    event.Skip();
}
void ovFrame::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
}
void ovFrame::OnRightDown(wxMouseEvent& event) {
    event.Skip();
}
void ovFrame::OnMotion(wxMouseEvent& event) {
    event.Skip();
}
void ovFrame::OnEnterWindow(wxMouseEvent& event) {
    event.Skip();
}
void ovFrame::OnShow(wxShowEvent& event) {
    event.Skip();
}

void ovFrame::Reveal() {
    // The toolkit brings its pending window events up to date through the
    // running event loop before it asks for attention; inside the host no
    // loop of the toolkit runs (the host pumps the events), so one stands in.
    std::unique_ptr<wxGUIEventLoop> loop;
    std::unique_ptr<wxEventLoopActivator> active;
    if (!wxEventLoopBase::GetActive()) {
        loop = std::make_unique<wxGUIEventLoop>();
        active = std::make_unique<wxEventLoopActivator>(loop.get());
    }
    RequestUserAttention(wxUSER_ATTENTION_INFO);
    active.reset();
    SetFocus();
    if (IsIconized()) Iconize(false);
}

// Binding a pointer to a virtual member calls it virtually, so overrides of
// the frame's subclass are reached.
ovFrameEventHandler::ovFrameEventHandler(ovFrame* window) : window_(window) {
    Bind(wxEVT_CLOSE_WINDOW, &ovFrame::OnClose, window_);
    Bind(wxEVT_SIZE, &ovFrame::OnSize, window_);
    Bind(wxEVT_ACTIVATE, &ovFrame::OnActivate, window_);
    Bind(wxEVT_KEY_DOWN, &ovFrame::OnKeyDown, window_);
    Bind(wxEVT_KEY_UP, &ovFrame::OnKeyUp, window_);
    Bind(wxEVT_CHAR, &ovFrame::OnChar, window_);
    Bind(wxEVT_SET_FOCUS, &ovFrame::OnSetFocus, window_);
    Bind(wxEVT_MOVE, &ovFrame::OnMove, window_);
    Bind(wxEVT_LEFT_UP, &ovFrame::OnLeftUp, window_);
    Bind(wxEVT_RIGHT_UP, &ovFrame::OnRightUp, window_);
    Bind(wxEVT_LEFT_DOWN, &ovFrame::OnLeftDown, window_);
    Bind(wxEVT_RIGHT_DOWN, &ovFrame::OnRightDown, window_);
    Bind(wxEVT_MOTION, &ovFrame::OnMotion, window_);
    Bind(wxEVT_ENTER_WINDOW, &ovFrame::OnEnterWindow, window_);
    Bind(wxEVT_SHOW, &ovFrame::OnShow, window_);
}

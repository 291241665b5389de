#include "ovFrame.h"

#include <glib.h>
#include <wx/evtloop.h>

#include <memory>

ovFrame::ovFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style, const wxString& name)
    : ovHookedWindow(parent, id, title, pos, size, style, name) {
    Hook(wxEVT_SHOW, &ovFrame::OnShow);
}

ovFrame::~ovFrame() {
    EndAttentionRequest();
}

void ovFrame::EndAttentionRequest() {
    // The toolkit ends a request for attention from a timer holding the bare
    // window and leaves that timer running when the window is destroyed: a
    // frame closed within seconds of being revealed (a drop-down going with
    // its editor) would be written to after it was freed.
    if (m_urgency_hint >= 0) g_source_remove(static_cast<guint>(m_urgency_hint));
    m_urgency_hint = -2;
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

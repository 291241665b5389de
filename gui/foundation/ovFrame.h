#pragma once
// Base of every Onyx top-level window: window events reach fifteen virtual
// hooks, so a subclass reacts by overriding a hook instead of declaring an
// event table.

#include <wx/frame.h>

class ovFrame : public wxFrame {
public:
    ovFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
            const wxString& name);
    ~ovFrame() override;

    // The hooks, in this order (derived classes append their own after them).
    // Each default skips the event; a hook that leaves it unskipped stops it.
    virtual void OnClose(wxCloseEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnActivate(wxActivateEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnChar(wxKeyEvent& event);
    virtual void OnSetFocus(wxFocusEvent& event);
    virtual void OnMove(wxMoveEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnRightUp(wxMouseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnRightDown(wxMouseEvent& event);
    virtual void OnMotion(wxMouseEvent& event);
    virtual void OnEnterWindow(wxMouseEvent& event);
    virtual void OnShow(wxShowEvent& event);

    // Brings an existing frame back to the user: flash, focus, restore.
    void Reveal();

private:
    void EndAttentionRequest();
};

// Pushed onto its frame: routes the hooked event types to the frame's hooks
// ahead of the frame's own handling. The frame owns it.
class ovFrameEventHandler : public wxEvtHandler {
public:
    explicit ovFrameEventHandler(ovFrame* window);

private:
    ovFrame* window_;
};

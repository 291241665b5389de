#pragma once
// Base of the plain Onyx panels: window events reach fifteen virtual hooks, like
// ovFrame's but with a left-double-click hook in place of the show hook.

#include <wx/panel.h>

class ovSimplePanel : public wxPanel {
public:
    ovSimplePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                  const wxString& name);
    ~ovSimplePanel() override;

    // The hooks, in this order (derived classes append their own after them).
    // Each default skips the event; a hook that leaves it unskipped stops it.
    virtual void OnClose(wxCloseEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnActivate(wxActivateEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnChar(wxKeyEvent& event);
    virtual void OnSetFocus(wxFocusEvent& event);
    virtual void OnEnterWindow(wxMouseEvent& event);
    virtual void OnMove(wxMoveEvent& event);
    virtual void OnLeftDClick(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnRightUp(wxMouseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnRightDown(wxMouseEvent& event);
    virtual void OnMotion(wxMouseEvent& event);
};

// Pushed onto its panel: routes the hooked event types to the panel's hooks
// ahead of the panel's own handling. The panel owns it.
class ovSimplePanelEventHandler : public wxEvtHandler {
public:
    explicit ovSimplePanelEventHandler(ovSimplePanel* window);
    ovSimplePanel* GetWindow() const { return window_; }

private:
    ovSimplePanel* window_;
};

#pragma once
// Base of the Onyx scrolled panels: window events reach fifteen virtual hooks, like
// ovFrame's but with a left-double-click hook in place of the show hook.

#include <wx/scrolwin.h>

class ovPanel : public wxScrolledWindow {
public:
    ovPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~ovPanel() override;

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

    // Lets clicks and motion inside an inner child reach this panel's hooks;
    // only while nothing was pushed onto the panel after its own handler.
    void RouteChildMouseEvents(wxWindow* child);
};

// Pushed onto its panel: routes the hooked event types to the panel's hooks
// ahead of the panel's own handling. The panel owns it.
class ovPanelEventHandler : public wxEvtHandler {
public:
    explicit ovPanelEventHandler(ovPanel* window);
    ovPanel* GetWindow() const { return window_; }

private:
    ovPanel* window_;
};

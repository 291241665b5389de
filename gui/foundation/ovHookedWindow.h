#pragma once
// The one base of the Onyx windows (ovFrame, ovPanel, ovSimplePanel): window
// events reach virtual hooks, so a subclass reacts by overriding a hook instead
// of declaring an event table. Each default skips the event; a hook that
// leaves it unskipped stops it. Derived classes append their own virtual
// operations after the hooks.

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <utility>

template <class Window>
class ovHookedWindow : public Window {
public:
    // Makes the toolkit window from exactly these arguments, then pushes the
    // handler that routes the hooked event types to the hooks ahead of the
    // window's own handling.
    template <class... Args>
    explicit ovHookedWindow(Args&&... args) : Window(std::forward<Args>(args)...) {
        PushHooks();
    }
    ~ovHookedWindow() override;

    virtual void OnClose(wxCloseEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnActivate(wxActivateEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnChar(wxKeyEvent& event);
    virtual void OnSetFocus(wxFocusEvent& event);
    virtual void OnEnterWindow(wxMouseEvent& event);
    virtual void OnMove(wxMoveEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnRightUp(wxMouseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnRightDown(wxMouseEvent& event);
    virtual void OnMotion(wxMouseEvent& event);

protected:
    // Routes one more event type to a hook that a kind of window adds.
    // Binding a pointer to a virtual member calls it virtually, so overrides
    // of the subclasses are reached.
    template <class Tag, class Hooked, class Event>
    void Hook(const Tag& type, void (Hooked::*hook)(Event&)) {
        hooks->Bind(type, hook, static_cast<Hooked*>(this));
    }
    // Whether nothing was pushed onto the window after its own handler.
    bool HooksOnTop() const { return this->GetEventHandler() == hooks; }

private:
    void PushHooks();

    // Pushed onto the window, which owns it.
    wxEvtHandler* hooks = nullptr;
};

// The panels add a double-click hook, let the mouse's entering travel up to
// every enclosing Onyx window, and clip their children.
template <class Panel>
class ovHookedPanel : public ovHookedWindow<Panel> {
public:
    ovHookedPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                  const wxString& name);

    void OnEnterWindow(wxMouseEvent& event) override;
    virtual void OnLeftDClick(wxMouseEvent& event);
};

// Built once, in the hooks' own source file.
extern template class ovHookedWindow<wxFrame>;
extern template class ovHookedWindow<wxPanel>;
extern template class ovHookedWindow<wxScrolledWindow>;
extern template class ovHookedPanel<wxPanel>;
extern template class ovHookedPanel<wxScrolledWindow>;

#pragma once
// The painted caption of the skinned windows: the window's title, an optional
// menu bar at the left, extra controls at the right and a close button.
// Dragging it moves the attached frame; it paints inactive while the focus
// lies outside the frame and the popups that belong to it.

#include "IOnyxArt.h"
#include "ovSimplePanel.h"

class wxBoxSizer;
class ovOnyxCloseButton;
class ovOnyxMenuBar;

// The product's name, the title of the render window.
wxString GetProductTitle();

class ovOnyxTitleBar : public ovSimplePanel, public IOnyxArt {
public:
    ovOnyxTitleBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~ovOnyxTitleBar() override;
    // The bar of an Onyx frame: 24 pixels high, attached to the frame, with the title, in the look the options
    // choose now (windows built later follow later choices).
    static ovOnyxTitleBar* CreateFor(wxWindow* frame, const wxString& title);

    void OnSize(wxSizeEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    int GetArtState() override;
    void RefreshArt() override;

    // The window the bar moves and closes; the bar follows the activation of
    // its top-level window.
    void AttachFrame(wxWindow* frame);
    wxWindow* GetAttachedFrame() const { return attached; }
    // A menu bar at the left, as high as the title bar.
    ovOnyxMenuBar* CreateMenuBar(int border);
    // Each control lands left of the ones added before, all left of the close button.
    void AddControl(wxWindow* control, int border);

    void SetTitle(const wxString& text) {
        title = text;
        Refresh();
    }
    wxString GetTitle() const { return title; }
    ovOnyxCloseButton* GetCloseButton() const { return closeButton; }
    bool IsDragging() const { return dragging; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnFrameFocus(wxFocusEvent& event);
    void OnFrameActivate(wxActivateEvent& event);
    wxWindow* AttachedTopLevel() const;

    wxWindow* attached = nullptr;
    wxString title;
    ovOnyxCloseButton* closeButton;
    wxBoxSizer* mainSizer;
    wxBoxSizer* menuSizer;
    wxBoxSizer* controlSizer;
    bool dragging = false;
    wxPoint mouseStart;
    wxPoint frameStart;
};

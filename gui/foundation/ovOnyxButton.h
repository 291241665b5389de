#pragma once
// The Onyx buttons: owner-drawn push buttons painted by their look provider.
// They track hover and press themselves, without capturing the mouse, show
// their help text as tool tip and in the frame's status field 0 while the
// mouse is over them, and report a click with ovEVT_ONYX_COMMAND.

#include "IOnyxArt.h"
#include "ovSimplePanel.h"

#include <wx/bitmap.h>

class ICompositeOwner;

class ovOnyxButton : public ovSimplePanel, public IOnyxArt {
public:
    ovOnyxButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Hooks of the panel.
    void OnEnterWindow(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnLeftDown(wxMouseEvent& event) override;

    virtual void OnLeaveWindow(wxMouseEvent& event);
    virtual void OnPaint(wxPaintEvent& event);
    // Draws what lies on top of the body, from the origin (x, y).
    virtual void DrawContent(wxDC& dc, int x, int y);
    // Sends ovEVT_ONYX_COMMAND (id, event object and client data: the button)
    // through the button's handlers and on up to its parents.
    virtual void Click();
    virtual wxSize GetBestButtonSize();

    // The parent's state when the parent is an Onyx widget.
    int GetArtState() override;

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return label; }
    void SetHelpText(const wxString& text);
    wxString GetHelpText() const { return helpText; }
    // wxALIGN_CENTER_HORIZONTAL or wxALIGN_RIGHT, else left; wxALIGN_CENTER_VERTICAL
    // or wxALIGN_BOTTOM, else top.
    void SetAlignment(int flags) { alignment = flags; }
    bool IsPressed() const { return pressed; }
    bool IsHovered() const { return hover; }

protected:
    // The state the body paints in: hover and press over the art state.
    int PaintState();
    // The label's width and height in the label font.
    wxSize LabelExtent();

    wxString label;
    wxString helpText;
    bool pressed = false;
    bool hover = false;
    int alignment = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL;
};

// Sizes itself to its label whenever the label is set.
class ovOnyxAutoSizeButton : public ovOnyxButton {
public:
    using ovOnyxButton::ovOnyxButton;
    void SetLabel(const wxString& label) override;
    wxSize GetBestButtonSize() override;
};

// Draws a cross in place of a label.
class ovOnyxCloseButton : public ovOnyxButton {
public:
    using ovOnyxButton::ovOnyxButton;
    void DrawContent(wxDC& dc, int x, int y) override;
};

// Draws a bitmap, greyed while disabled.
class ovOnyxImageButton : public ovOnyxButton {
public:
    using ovOnyxButton::ovOnyxButton;
    void DrawContent(wxDC& dc, int x, int y) override;
    // Keeps the bitmap and makes its greyed copy; neither resizes nor repaints.
    void SetBitmap(const wxBitmap& bitmap);
    const wxBitmap& GetBitmap() const { return bitmap; }
    const wxBitmap& GetGreyedBitmap() const { return greyed; }

private:
    wxBitmap bitmap;
    wxBitmap greyed;
};

// A label button with an optional check mark left of the label.
class ovOnyxCheckedButton : public ovOnyxAutoSizeButton {
public:
    using ovOnyxAutoSizeButton::ovOnyxAutoSizeButton;
    void DrawContent(wxDC& dc, int x, int y) override;
    wxSize GetBestButtonSize() override;

    void SetChecked(bool value) {
        checked = value;
        Refresh();
    }
    bool IsChecked() const { return checked; }
    // Room for the check mark left of the label.
    void SetCheckSpace(bool value) { checkSpace = value; }
    bool HasCheckSpace() const { return checkSpace; }

protected:
    bool checked = false;
    bool checkSpace = false;
};

// A member of a vertical group drawn as one body; its parent, when it is an
// ICompositeOwner, says where in the group it stands.
class ovOnyxCompositeButton : public ovOnyxCheckedButton {
public:
    ovOnyxCompositeButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    void OnPaint(wxPaintEvent& event) override;

protected:
    ICompositeOwner* owner;
};

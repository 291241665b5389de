#pragma once
// The Onyx menus: a menu bar of drop-down buttons, each owning a floating
// menu that shows its root column and, side by side to its right, the
// sub-menu columns the user opens. Items are composite buttons drawn as one
// body per column.

#include "ICompositeOwner.h"
#include "IOnyxArt.h"
#include "ovOnyxButton.h"
#include "ovOnyxFloatingWindow.h"
#include "ovSimplePanel.h"

class wxBoxSizer;
class ovOnyxMenuPane;
class ovOnyxMenuButton;
class ovOnyxSubMenuButton;

// The popup of a drop-down: one row of columns.
class ovOnyxFloatingMenu : public ovOnyxFloatingWindow {
public:
    ovOnyxFloatingMenu(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void OnKeyDown(wxKeyEvent& event) override;
    // Shows only the root column.
    void Popup() override;
    virtual void OnMouseWheel(wxMouseEvent& event);
    void RefreshArt() override;

    ovOnyxMenuPane* GetRootColumn() const { return root; }
    // Hides every column nested at least that deep.
    void HideColumnsFrom(int level);
    void AddColumn(ovOnyxMenuPane* pane);
    void ShowColumn(ovOnyxMenuPane* pane);
    // Lays out, sizes the window to its columns and repaints.
    void Relayout();

private:
    // One item's height up or down, keeping the item under the mouse (screen y) in reach.
    void Scroll(int rotation, int mouseScreenY);
    void FitToColumns();

    wxBoxSizer* columns;
    ovOnyxMenuPane* root;
};

// A column of items.
class ovOnyxMenuPane : public ovSimplePanel, public ICompositeOwner, public IOnyxArt {
public:
    ovOnyxMenuPane(ovOnyxFloatingMenu* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    virtual void OnPaint(wxPaintEvent& event);
    void RefreshArt() override;

    bool IsSingle() override;
    bool IsFirst(ovOnyxCompositeButton* button) override;
    bool IsLast(ovOnyxCompositeButton* button) override;
    bool IsMiddle(ovOnyxCompositeButton* button) override;

    // An item, labelled at the left; check space leaves room for a check mark.
    ovOnyxMenuButton* AddItem(const wxString& label, bool checkSpace);
    // A sub-menu item and the column it opens; the item is also stored
    // through item when that is not null.
    ovOnyxMenuPane* AddSubMenu(const wxString& label, ovOnyxSubMenuButton** item);
    // Removes and destroys every item.
    void Clear();
    // Hides this column's level and deeper ones, then shows this column.
    void ShowExclusive();
    // A disabled column repaints its items disabled.
    bool Enable(bool enable = true) override;

    ovOnyxFloatingMenu* GetHolder() const { return holder; }
    int GetLevel() const { return level; }
    void SetLevel(int value) { level = value; }

private:
    void AddButton(ovOnyxCompositeButton* button, const wxString& label);

    ovOnyxFloatingMenu* holder;
    wxBoxSizer* items;
    int level = 0;
};

// A drop-down button of the menu bar.
class ovOnyxMenu : public ovOnyxAutoSizeButton {
public:
    ovOnyxMenu(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // While another drop-down of the bar is open, entering opens this one instead.
    void OnEnterWindow(wxMouseEvent& event) override;
    void DrawContent(wxDC& dc, int x, int y) override;
    // Sends the command, then drops the menu down below the button.
    void Click() override;
    void RefreshArt() override;

    ovOnyxFloatingMenu* GetDropDown() const { return dropDown; }
    // A separator bar along the right edge.
    void SetSeparator(bool value) { separator = value; }
    bool HasSeparator() const { return separator; }

private:
    void OnDropDownShow(wxShowEvent& event);

    ovOnyxFloatingMenu* dropDown;
    bool separator = false;
};

// A plain item: closes its drop-down and sends the command.
class ovOnyxMenuButton : public ovOnyxCompositeButton {
public:
    using ovOnyxCompositeButton::ovOnyxCompositeButton;

    // Closes the sub-menu columns opened from this item's column.
    void OnEnterWindow(wxMouseEvent& event) override;
    void DrawContent(wxDC& dc, int x, int y) override;
    void Click() override;

    // A number the owner keeps with the item.
    void SetNumber(int value) { number = value; }
    int GetNumber() const { return number; }
    // A separator bar along the bottom edge.
    void SetSeparator(bool value) {
        separator = value;
        Refresh();
    }
    bool HasSeparator() const { return separator; }

private:
    int number = 0;
    bool separator = false;
};

// An item that opens a column; it shows a plus while the column is closed
// and a minus while it is open.
class ovOnyxSubMenuButton : public ovOnyxCompositeButton {
public:
    using ovOnyxCompositeButton::ovOnyxCompositeButton;

    void DrawContent(wxDC& dc, int x, int y) override;
    void Click() override;
    wxSize GetBestButtonSize() override;
    // Hovered while its column is open.
    int GetArtState() override;

    ovOnyxMenuPane* GetColumn() const { return column; }
    int GetLevel() const { return level; }
    void Link(ovOnyxMenuPane* pane, int nesting) {
        column = pane;
        level = nesting;
    }

private:
    ovOnyxMenuPane* column = nullptr;
    int level = 0;
};

// The strip of drop-down buttons.
class ovOnyxMenuBar : public ovSimplePanel, public IOnyxArt {
public:
    ovOnyxMenuBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void OnSize(wxSizeEvent& event) override;
    // The state of the widget it follows (the title bar it lies in), else normal.
    int GetArtState() override;
    void RefreshArt() override;
    // The title bar that makes the bar names itself here, so that the bar needs to
    // know nothing of title bars.
    void FollowArtStateOf(IOnyxArt* owner) { stateOwner = owner; }

    ovOnyxMenu* AddMenu(const wxString& label, bool separator);
    // The first menu whose drop-down is shown, or null.
    ovOnyxMenu* FindOpenMenu();

private:
    wxBoxSizer* menus;
    IOnyxArt* stateOwner = nullptr;
};

/*
 * Builds the Onyx menus from a floating popup, its columns and their items. The menu bar holds
 * drop-down buttons; each owns a floating menu whose horizontal sizer lays out a root column and
 * the sub-menu columns, and all those columns are children of that popup. A column's items are
 * composite buttons that ask the column where they stand, so the column can paint one group body
 * behind them. Adding an item resizes the column, then the popup through Relayout. Entering items,
 * clicking sub-menu items and opening the popup all hide and show columns by their level, with
 * level 0 for the root.
 */
#include "ovOnyxMenus.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

namespace {

// Also the step of one wheel notch or arrow key when scrolling the popup.
constexpr int kItemHeight = 24;
constexpr int kItemWidth = 64;
// Pixels below the drop-down button's top-left corner where the popup opens.
constexpr int kDropDownOffset = 20;

// Bound with wxBG_STYLE_PAINT, so nothing clears a column before its buffered paint.
void IgnoreErase(wxEraseEvent&) {}

// The search starts at the parent, never at the window itself, and a null window finds nothing.
template <class T>
T* FindAncestor(wxWindow* window) {
    for (wxWindow* w = window ? window->GetParent() : nullptr; w; w = w->GetParent()) {
        if (auto* found = dynamic_cast<T*>(w)) return found;
    }
    return nullptr;
}

// A bar filled and outlined in one colour; brush and pen are reset after it.
void Bar(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    // Brush and pen share the colour, so the rectangle has no outline of another shade.
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(rect);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

} // namespace

// Floating menu

ovOnyxFloatingMenu::ovOnyxFloatingMenu(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovOnyxFloatingWindow(parent, id, pos, size), columns(new wxBoxSizer(wxHORIZONTAL)) {
    // The root column keeps level 0, so HideColumnsFrom(1) never hides it.
    root = new ovOnyxMenuPane(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    columns->Add(root, 0, wxEXPAND);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { OnMouseWheel(event); });
    SetSizer(columns);
    Layout();
}

// Only windows in the columns sizer that are panes are checked; with level 2, columns of level 2
// and 3 hide while levels 0 and 1 stay.
void ovOnyxFloatingMenu::HideColumnsFrom(int level) {
    for (wxSizerItem* item : columns->GetChildren()) {
        auto* pane = dynamic_cast<ovOnyxMenuPane*>(item->GetWindow());
        if (pane && pane->GetLevel() >= level) pane->Hide();
    }
}

void ovOnyxFloatingMenu::AddColumn(ovOnyxMenuPane* pane) {
    columns->Add(pane, 0, wxEXPAND);
    Relayout();
}

void ovOnyxFloatingMenu::ShowColumn(ovOnyxMenuPane* pane) {
    pane->Show();
    Relayout();
}

void ovOnyxFloatingMenu::FitToColumns() {
    // The frame's border, found as window size minus client size, is added back to the columns'
    // minimum. With a 200x96 minimum, a 4x4 border and a maximum height of 80, the window becomes
    // 204x80.
    const wxSize decoration = GetSize() - GetClientSize();
    wxSize wanted = columns->GetMinSize() + decoration;
    const wxSize most = GetMaxSize();
    if (most.x != wxDefaultCoord) wanted.x = std::min(wanted.x, most.x);
    if (most.y != wxDefaultCoord) wanted.y = std::min(wanted.y, most.y);
    // Resizing only on a change avoids size events that would change nothing.
    if (wanted != GetSize()) SetSize(wanted);
}

void ovOnyxFloatingMenu::Relayout() {
    // The first layout sets the columns' minimum; after a resize the client area differs, so the
    // second layout places the columns at the new size.
    Layout();
    FitToColumns();
    Layout();
    Refresh();
}

void ovOnyxFloatingMenu::Popup() {
    // Columns left open from the last time are closed, leaving only the root.
    HideColumnsFrom(1);
    Relayout();
    ovOnyxFloatingWindow::Popup();
}

// A positive rotation moves the window down and a negative one moves it up.
void ovOnyxFloatingMenu::Scroll(int rotation, int mouseScreenY) {
    if (rotation == 0) return;
    const int top = ClientToScreen(wxPoint(0, 0)).y;
    const int bottom = ClientToScreen(wxPoint(0, GetClientSize().y - 1)).y;
    const wxPoint at = GetPosition();
    // A menu taller than the screen moves under the mouse one item at a time,
    // never so far that its first or last row leaves the mouse's reach.
    if (rotation > 0 && top < mouseScreenY - kItemHeight) {
        Move(at.x, at.y + kItemHeight);
    } else if (rotation < 0 && mouseScreenY + kItemHeight < bottom) {
        Move(at.x, at.y - kItemHeight);
    }
    Refresh();
}

void ovOnyxFloatingMenu::OnMouseWheel(wxMouseEvent& event) {
    // The wheel position is in client coordinates, and Scroll wants the screen y.
    Scroll(event.GetWheelRotation(), ClientToScreen(event.GetPosition()).y);
}

void ovOnyxFloatingMenu::OnKeyDown(wxKeyEvent& event) {
    // The popup takes every key: only the arrows do something.
    const int code = event.GetKeyCode();
    // Other keys return without Skip, so no other handler sees them.
    if (code != WXK_UP && code != WXK_DOWN) return;
    // Up acts like the wheel turned up and moves the menu down one item.
    Scroll(code == WXK_UP ? 1 : -1, ClientToScreen(event.GetPosition()).y);
    Refresh();
}

void ovOnyxFloatingMenu::RefreshArt() {
    HandArtToItems(columns);
}

// Column

ovOnyxMenuPane::ovOnyxMenuPane(ovOnyxFloatingMenu* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovSimplePanel(parent, id, pos, size, wxTAB_TRAVERSAL, "panel"),
      holder(parent),
      items(new wxBoxSizer(wxVERTICAL)) {
    // The column paints itself, so it gets an art provider of its own.
    SetArtProvider(CreateOnyxArtProvider());
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_ERASE_BACKGROUND, &IgnoreErase);
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) { OnPaint(event); });
    SetSizer(items);
}

void ovOnyxMenuPane::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // A single item covers the whole column.
    if (size.y <= kItemHeight) return;
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const int state = GetArtState();
    // The top row takes the group's first part and the bottom row its last; the middle part is
    // drawn only with three rows or more. A 72-pixel column gets first at 0, middle at 24 to 48
    // and last at 48.
    art->DrawGroupFirst(0, 0, size.x, kItemHeight, dc, state);
    art->DrawGroupLast(0, size.y - kItemHeight, size.x, kItemHeight, dc, state);
    if (size.y > 2 * kItemHeight) art->DrawGroupMiddle(0, kItemHeight, size.x, size.y - 2 * kItemHeight, dc, state);
}

void ovOnyxMenuPane::RefreshArt() {
    HandArtToItems(items);
    Refresh();
}

bool ovOnyxMenuPane::IsSingle() {
    return GetClientSize().y <= kItemHeight;
}

bool ovOnyxMenuPane::IsFirst(ovOnyxCompositeButton* button) {
    // Only items are children of a column, since sub-menu columns are children of the popup, so
    // the first child is the first item added.
    const wxWindowList& children = GetChildren();
    return !children.empty() && children.front() == button;
}

bool ovOnyxMenuPane::IsLast(ovOnyxCompositeButton* button) {
    // True when the item starts within one pixel of the bottom row. In a 72-pixel column an item
    // at y 48 gives 49 >= 48, and one at 24 gives 25, which fails.
    return button->GetPosition().y + 1 >= GetClientSize().y - kItemHeight;
}

bool ovOnyxMenuPane::IsMiddle(ovOnyxCompositeButton* button) {
    const int y = button->GetPosition().y;
    return kItemHeight < y && y < GetClientSize().y - kItemHeight;
}

void ovOnyxMenuPane::AddButton(ovOnyxCompositeButton* button, const wxString& label) {
    // Only the vertical centre is set, so the label sits at the left.
    button->SetAlignment(wxALIGN_CENTER_VERTICAL);
    // The art is handed over before the label, and setting the label is what sizes an auto-size
    // button.
    HandArtTo(button);
    button->SetLabel(label);
}

ovOnyxMenuButton* ovOnyxMenuPane::AddItem(const wxString& label, bool checkSpace) {
    auto* item = new ovOnyxMenuButton(this, wxID_ANY, wxDefaultPosition, wxSize(kItemWidth, kItemHeight));
    item->SetCheckSpace(checkSpace);
    AddButton(item, label);
    items->Add(item, 0, wxEXPAND | wxALL, 0);
    // The column fits to its items, then the popup fits to its columns.
    Layout();
    Fit();
    holder->Relayout();
    return item;
}

ovOnyxMenuPane* ovOnyxMenuPane::AddSubMenu(const wxString& label, ovOnyxSubMenuButton** out) {
    auto* item = new ovOnyxSubMenuButton(this, wxID_ANY, wxDefaultPosition, wxSize(kItemWidth, kItemHeight));
    AddButton(item, label);
    if (out) *out = item;
    // The new column's parent is the popup, not this column, so it takes its place in the popup's
    // row of columns.
    auto* column = new ovOnyxMenuPane(holder, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    HandArtTo(column);
    // Hidden until its item is clicked; AddColumn's layout then gives it no room.
    column->Hide();
    // The item and its column both get this column's level plus one, which HideColumnsFrom and
    // ShowExclusive compare.
    item->Link(column, level + 1);
    column->SetLevel(level + 1);
    items->Add(item, 0, wxEXPAND | wxALL, 0);
    Layout();
    Fit();
    holder->AddColumn(column);
    holder->Relayout();
    return column;
}

void ovOnyxMenuPane::Clear() {
    // The sizer lets go of the items without deleting them, so DestroyChildren destroys each item
    // once. Sub-menu columns belong to the popup and stay.
    items->Clear(false);
    DestroyChildren();
}

void ovOnyxMenuPane::ShowExclusive() {
    // This column's own level is included, so a sibling sub-menu's column at the same level closes
    // too.
    holder->HideColumnsFrom(level);
    holder->ShowColumn(this);
}

bool ovOnyxMenuPane::Enable(bool enable) {
    const bool changed = ovSimplePanel::Enable(enable);
    // Each item is repainted so it takes on the column's changed state.
    for (wxWindow* child : GetChildren()) child->Refresh();
    return changed;
}

// Drop-down button

ovOnyxMenu::ovOnyxMenu(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovOnyxAutoSizeButton(parent, id, pos, size) {
    // The popup is a child of this button, so its items find the bar through their ancestors.
    dropDown = new ovOnyxFloatingMenu(this, wxID_ANY, wxDefaultPosition, wxSize(100, 100));
    HandArtTo(dropDown);
    dropDown->Bind(wxEVT_SHOW, &ovOnyxMenu::OnDropDownShow, this);
}

void ovOnyxMenu::OnDropDownShow(wxShowEvent& event) {
    // The button was left for the drop-down; it is back to normal when that closes.
    if (!event.IsShown()) {
        wxMouseEvent none(wxEVT_LEAVE_WINDOW);
        OnLeaveWindow(none);
    }
    event.Skip();
}

void ovOnyxMenu::OnEnterWindow(wxMouseEvent& event) {
    ovOnyxMenuBar* bar = FindAncestor<ovOnyxMenuBar>(this);
    ovOnyxMenu* open = bar ? bar->FindOpenMenu() : nullptr;
    if (open && open != this) {
        open->GetDropDown()->Hide();
        // Click sends this menu's command and then opens its drop-down.
        Click();
    }
    ovOnyxAutoSizeButton::OnEnterWindow(event);
}

void ovOnyxMenu::Click() {
    ovOnyxAutoSizeButton::Click();
    // Placed 20 pixels below the button's top-left corner, in screen coordinates.
    dropDown->Move(ClientToScreen(wxPoint(0, kDropDownOffset)));
    dropDown->Popup();
}

void ovOnyxMenu::DrawContent(wxDC& dc, int x, int y) {
    if (separator) {
        const wxSize size = GetClientSize();
        // A 64x24 button gets a face bar at x 61 to 62 and a contrast line at x 62, both from y 4
        // to 19.
        Bar(dc, wxRect(size.x - 3, 4, 2, size.y - 8), art->GetColour(ovONYX_FACE));
        Bar(dc, wxRect(size.x - 2, 4, 1, size.y - 8), art->GetColour(ovONYX_CONTRAST));
    }
    ovOnyxAutoSizeButton::DrawContent(dc, x, y);
}

void ovOnyxMenu::RefreshArt() {
    HandArtTo(dropDown);
}

// Plain item

void ovOnyxMenuButton::OnEnterWindow(wxMouseEvent& event) {
    if (auto* pane = dynamic_cast<ovOnyxMenuPane*>(GetParent())) {
        // Entering an item of the root column (level 0) closes columns of level 1 and deeper, so
        // only sub-menus opened from this column close.
        pane->GetHolder()->HideColumnsFrom(pane->GetLevel() + 1);
        pane->GetHolder()->Relayout();
    }
    ovOnyxCompositeButton::OnEnterWindow(event);
}

void ovOnyxMenuButton::Click() {
    // The popup is hidden before the command goes out.
    if (auto* menu = FindAncestor<ovOnyxFloatingMenu>(this)) menu->Hide();
    ovOnyxCompositeButton::Click();
}

void ovOnyxMenuButton::DrawContent(wxDC& dc, int x, int y) {
    ovOnyxCompositeButton::DrawContent(dc, x, y);
    if (!separator) return;
    // An engraved bar: the face colour with a line of the contrast colour in it.
    const wxSize size = GetClientSize();
    // A 3-pixel face bar at the bottom edge, with a contrast line in its middle row.
    Bar(dc, wxRect(0, size.y - 3, size.x, 3), art->GetColour(ovONYX_FACE));
    Bar(dc, wxRect(0, size.y - 2, size.x, 1), art->GetColour(ovONYX_CONTRAST));
}

// Sub-menu item

void ovOnyxSubMenuButton::Click() {
    // A second click keeps the column open; another item's column is replaced.
    if (column) column->ShowExclusive();
    ovOnyxCompositeButton::Click();
}

wxSize ovOnyxSubMenuButton::GetBestButtonSize() {
    const wxSize size = ovOnyxCompositeButton::GetBestButtonSize();
    // A square as tall as the item is added for the sign, so 80x24 becomes 104x24.
    return wxSize(size.x + size.y, size.y);
}

int ovOnyxSubMenuButton::GetArtState() {
    if (column && column->IsShown()) return ovONYX_STATE_HOVER;
    return ovOnyxCompositeButton::GetArtState();
}

void ovOnyxSubMenuButton::DrawContent(wxDC& dc, int x, int y) {
    const wxSize size = GetClientSize();
    const int h = size.y;
    // The sign sits in a square at the right edge; with 104x24, left is 79, the horizontal bar is
    // 8x4 at (87, 10) and the vertical bar 4x8 at (89, 8).
    const int left = size.x - h - 1;
    const wxRect across(left + (h - 8) / 2, (h - 4) / 2, 8, 4);
    const wxRect down(left + (h - 4) / 2, (h - 8) / 2, 4, 8);
    Bar(dc, across, art->GetColour(ovONYX_FACE));
    Bar(dc, down, art->GetColour(ovONYX_FACE));
    // The inner 6x2 contrast line makes the minus; the inner 2x6 line added below turns it into a
    // plus.
    Bar(dc, wxRect(across).Deflate(1), art->GetColour(ovONYX_CONTRAST));
    // A plus while closed, a minus while open.
    if (!column || !column->IsShown()) Bar(dc, wxRect(down).Deflate(1), art->GetColour(ovONYX_CONTRAST));
    ovOnyxCompositeButton::DrawContent(dc, x, y);
}

// Menu bar

ovOnyxMenuBar::ovOnyxMenuBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : ovSimplePanel(parent, id, pos, size, wxTAB_TRAVERSAL, "panel"), menus(new wxBoxSizer(wxHORIZONTAL)) {
    SetArtProvider(CreateOnyxArtProvider());
    PaintsItself(size);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    // The menus sizer takes the bar's full height, so the drop-down buttons fill it vertically.
    outer->Add(menus, 1, wxEXPAND | wxALL, 0);
    SetSizer(outer);
    Layout();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxBufferedPaintDC dc(this);
        const wxSize client = GetClientSize();
        // The whole bar is drawn as one button body in the followed state.
        art->DrawButton(0, 0, client.x, client.y, dc, GetArtState());
    });
}

void ovOnyxMenuBar::OnSize(wxSizeEvent& event) {
    Refresh();
    event.Skip();
}

int ovOnyxMenuBar::GetArtState() {
    return stateOwner ? stateOwner->GetArtState() : ovONYX_STATE_NORMAL;
}

void ovOnyxMenuBar::RefreshArt() {
    HandArtToItems(menus);
    Refresh();
}

ovOnyxMenu* ovOnyxMenuBar::AddMenu(const wxString& label, bool separator) {
    // The default height lets the sizer's wxEXPAND give the menu the bar's height; setting the
    // label then resizes it to the label.
    auto* menu = new ovOnyxMenu(this, wxID_ANY, wxDefaultPosition, wxSize(kItemWidth, wxDefaultCoord));
    HandArtTo(menu);
    menu->SetLabel(label);
    menu->SetSeparator(separator);
    menus->Add(menu, 0, wxEXPAND | wxLEFT | wxRIGHT, 0);
    Layout();
    return menu;
}

ovOnyxMenu* ovOnyxMenuBar::FindOpenMenu() {
    for (wxSizerItem* item : menus->GetChildren()) {
        auto* menu = dynamic_cast<ovOnyxMenu*>(item->GetWindow());
        if (menu && menu->GetDropDown()->IsShown()) return menu;
    }
    return nullptr;
}

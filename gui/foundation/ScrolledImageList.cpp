/*
 * Lays out thumbnails in a grid drawn on a child canvas, with two scroll bars placed by sizers
 * beside and under it. ImageGridSize turns the panel's client width into columns and rows.
 * UpdateVirtualSize turns those into the content size, and UpdateScrollBars sizes the bars from
 * the content and the canvas's view, pulling the offsets back into range. The offsets, set from
 * the bars' thumbs, shift both painting and hit testing, so paint, click and hover map a point to
 * the same thumbnail. bitmaps, items and labels grow together in AddImage and share indices with
 * selection and hovered.
 */
#include "ScrolledImageList.h"

#include "FindParentStatusBar.h"
#include "WhitePaint.h"
#include "ovEvents.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

namespace {

// Every scroll event kind a bar can send; each goes to OnScroll, which reads both thumbs, so it
// never matters which bar moved or how.
const wxEventTypeTag<wxScrollEvent> kScrollEvents[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

} // namespace

wxSize ImageGridSize(int client_width, int cell_width, int count) {
    // A zero or negative cell width counts as no column fitting, so the cells stack in one column.
    // Example: client 250, cell 84, count 7 gives fit 2, so 2 columns and (7 + 1) / 2 = 4 rows.
    const int fit = cell_width > 0 ? client_width / cell_width : 0;
    if (fit <= 0) return wxSize(1, count);
    return wxSize(std::min(count, fit), (count + fit - 1) / fit);
}

ScrolledImageList::ScrolledImageList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     const wxSize& thumbnail)
    : ovPanel(parent, id, pos, size, wxTAB_TRAVERSAL, "panel"),
      thumbnailWidth(thumbnail.x),
      thumbnailHeight(thumbnail.y) {
    // The row holds the canvas and the vertical bar, and the column holds that row above the
    // horizontal bar.
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 1, wxEXPAND, 0);
    canvas = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    row->Add(canvas, 1, wxALL | wxEXPAND, 1);
    verticalBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL, wxDefaultValidator,
                                  "scrollBar");
    row->Add(verticalBar, 0, wxEXPAND | wxALL, 0);
    horizontalBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL,
                                    wxDefaultValidator, "scrollBar");
    // The right border leaves the corner under the vertical bar free.
    column->Add(horizontalBar, 0, wxEXPAND | wxRIGHT, 16);
    // OnPaint covers the whole canvas itself, and the empty erase handler means nothing is erased
    // before it paints.
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    canvas->SetBackgroundColour(*wxWHITE);
    canvas->SetMinSize(wxSize(1, 1));
    SetSizer(column);
    FitInside();

    canvas->Bind(wxEVT_PAINT, &ScrolledImageList::OnPaint, this);
    canvas->Bind(wxEVT_ERASE_BACKGROUND, &ScrolledImageList::OnEraseBackground, this);
    RouteChildMouseEvents(canvas);
    for (const auto& type : kScrollEvents) {
        verticalBar->Bind(type, &ScrolledImageList::OnScroll, this);
        horizontalBar->Bind(type, &ScrolledImageList::OnScroll, this);
    }
    // The content is still empty here, so both bars start hidden and both offsets start at zero.
    UpdateScrollBars();
}

// Undoes the constructor's bindings, so that no paint or scroll event reaches this object's
// handlers while its children are destroyed.
ScrolledImageList::~ScrolledImageList() {
    canvas->Unbind(wxEVT_PAINT, &ScrolledImageList::OnPaint, this);
    canvas->Unbind(wxEVT_ERASE_BACKGROUND, &ScrolledImageList::OnEraseBackground, this);
    for (const auto& type : kScrollEvents) {
        verticalBar->Unbind(type, &ScrolledImageList::OnScroll, this);
        horizontalBar->Unbind(type, &ScrolledImageList::OnScroll, this);
    }
}

wxSize ScrolledImageList::GetCellSize() const {
    // A thumbnail plus spacing on each side, so a 64x48 thumbnail gives a 68x52 cell.
    return wxSize(thumbnailWidth + 2 * spacingX, thumbnailHeight + 2 * spacingY);
}

wxSize ScrolledImageList::GetGridSize() const {
    return ImageGridSize(GetClientSize().x, GetCellSize().x, GetCount());
}

void ScrolledImageList::AddImage(wxImage& image, ImageListItem* item, const wxString& label) {
    if (!image.IsOk()) {
        image = wxImage(thumbnailWidth, thumbnailHeight);
        // Clear(0) sets every byte to zero, which makes the image black.
        image.Clear(0);
    }
    image.Rescale(thumbnailWidth, thumbnailHeight, wxIMAGE_QUALITY_NORMAL);
    bitmaps.emplace_back(image);
    items.emplace_back(item);
    labels.push_back(label);
    // A new cell can add a row, so the content size and the bars are recomputed before the
    // repaint.
    UpdateVirtualSize();
    canvas->Refresh();
}

ImageListItem* ScrolledImageList::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items[static_cast<size_t>(index)].get();
}

void ScrolledImageList::SetSelection(int index) {
    DoSetSelection(index);
    canvas->Refresh();
}

void ScrolledImageList::DoSetSelection(int index) {
    // Setting the current selection again sends no event, so a click on the already selected
    // thumbnail does not reach the owner's selection handlers.
    if (index == selection) return;
    selection = index;
    wxCommandEvent event(ovEVT_IMAGE_LIST_SELECTED, GetId());
    event.SetEventObject(this);
    event.SetClientData(this);
    GetEventHandler()->ProcessEvent(event);
}

int ScrolledImageList::HitTest(int x, int y) const {
    const wxSize cell = GetCellSize();
    const wxSize grid = GetGridSize();
    // Points are in canvas coordinates, and the offsets turn them into content coordinates.
    // Example: cell 68x52, offsetY 100 and point (70, 10) give column 1, row 2.
    if (cell.x <= 0 || cell.y <= 0 || x + offsetX < 0 || y + offsetY < 0) return -1;
    const int column = (x + offsetX) / cell.x;
    const int row = (y + offsetY) / cell.y;
    // A point to the right of the last column, below the last row, or in the last row's empty
    // cells past the count hits nothing.
    if (column >= grid.x || row >= grid.y) return -1;
    const int index = column + row * grid.x;
    return index < GetCount() ? index : -1;
}

void ScrolledImageList::UpdateVirtualSize() {
    const wxSize cell = GetCellSize();
    const wxSize grid = GetGridSize();
    // The content covers whole rows, so the last row's empty cells count toward the scrollable
    // height.
    content = wxSize(cell.x * grid.x, cell.y * grid.y);
    canvas->SetVirtualSize(content);
    UpdateScrollBars();
}

void ScrolledImageList::UpdateScrollBars() {
    canvas->SetMinSize(wxSize(1, 1));
    const wxSize view = canvas->GetClientSize();
    // Enlarging the view at the end of the content pulls the content back, so
    // no empty band shows past the last row or column.
    if (content.x < offsetX + view.x && view.x < content.x) offsetX = content.x - view.x;
    // Example: content 500 tall, view 200 and offsetY 350 give 350 + 200 > 500, so offsetY becomes
    // 300.
    if (content.y < offsetY + view.y && view.y < content.y) offsetY = content.y - view.y;
    // The bar's range is the content size and its thumb and page are both the view, so the thumb
    // position is the pixel offset that OnScroll reads back; a line step is a quarter of the view.
    horizontalBar->SetScrollbar(offsetX, view.x, content.x, view.x / 4, true);
    verticalBar->SetScrollbar(offsetY, view.y, content.y, view.y / 4, true);
    const bool wide = view.x < content.x;
    const bool tall = view.y < content.y;
    horizontalBar->Enable(wide);
    horizontalBar->Show(wide);
    verticalBar->Enable(tall);
    verticalBar->Show(tall);
    // When the content fits, its offset is reset so the grid starts at the canvas edge again.
    if (!wide) offsetX = 0;
    if (!tall) offsetY = 0;
    // Showing or hiding a bar changes the room left for the canvas, so the sizers are laid out
    // again.
    Layout();
}

void ScrolledImageList::OnSize(wxSizeEvent& event) {
    // A new width can change how many columns fit, so the content and the bars are recomputed.
    UpdateVirtualSize();
    canvas->Refresh();
    event.Skip();
}

void ScrolledImageList::OnScroll(wxScrollEvent& event) {
    // Both thumbs are read whichever bar sent the event.
    offsetX = horizontalBar->GetThumbPosition();
    offsetY = verticalBar->GetThumbPosition();
    canvas->Refresh();
    event.Skip();
}

void ScrolledImageList::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(canvas);
    PaintWhite(dc, GetClientSize());
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
    const wxSize cell = GetCellSize();
    // At least one column, so the modulo and the division below never divide by zero.
    const int columns = std::max(1, GetGridSize().x);
    for (int i = 0; i < GetCount(); ++i) {
        // Cell i sits at column i % columns and row i / columns, shifted by the offsets; with 3
        // columns, i = 7 lands at column 1, row 2.
        const int x = cell.x * (i % columns) - offsetX;
        const int y = cell.y * (i / columns) - offsetY;
        // The selected cell is filled blue with a black outline before its thumbnail is drawn over
        // it, so the spacing shows as a frame.
        if (i == selection) dc.DrawRectangle(x, y, cell.x, cell.y);
        const wxBitmap& bitmap = bitmaps[static_cast<size_t>(i)];
        if (bitmap.IsOk()) dc.DrawBitmap(bitmap, x + spacingX, y + spacingY, false);
    }
}

void ScrolledImageList::OnEraseBackground(wxEraseEvent&) {}

void ScrolledImageList::OnLeftUp(wxMouseEvent& event) {
    OnClick(event);
}

void ScrolledImageList::OnRightUp(wxMouseEvent& event) {
    OnClick(event);
}

// A release over empty grid space ends there; over a thumbnail it selects it and
// goes on to the parents, where the owner opens its context menu.
void ScrolledImageList::OnClick(wxMouseEvent& event) {
    const int hit = HitTest(event.GetX(), event.GetY());
    if (hit < 0) return;
    DoSetSelection(hit);
    canvas->Refresh();
    // Lets the skipped event climb past this panel to its parents.
    event.ResumePropagation(999);
    event.Skip();
}

void ScrolledImageList::OnLeftDClick(wxMouseEvent& event) {
    // Passed on without touching the selection, which the release before it has already set.
    event.ResumePropagation(999);
    event.Skip();
}

void ScrolledImageList::OnMotion(wxMouseEvent& event) {
    const int hit = HitTest(event.GetX(), event.GetY());
    // The tooltip and status text change only when the pointer moves onto another thumbnail or off
    // the grid.
    if (hit == hovered) return;
    hovered = hit;
    wxStatusBar* bar = FindParentStatusBar(this);
    if (!bar) return;
    // Over empty space the label is empty, which clears both the tooltip and the status field.
    const wxString label = hit < 0 ? wxString() : labels[static_cast<size_t>(hit)];
    SetToolTip(label);
    bar->SetStatusText(label, 0);
    event.Skip();
}

#pragma once
// A grid of equally sized thumbnails with its own scroll bars, one of which can
// be selected; each carries the owner's record and a label shown as tooltip and
// status text. The material editor's library page lists materials with it.

#include "ovPanel.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxScrollBar;
class wxScrollEvent;
class wxImage;

// The owner's record of one thumbnail; the list owns it once added.
class ImageListItem {
public:
    virtual ~ImageListItem() = default;
    uint32_t entry = 0;
    bool flag = false;
    wxArrayString strings;
};

// Columns and rows of count cells of cell_width in a view client_width wide:
// as many columns as fit (at least one), never more than there are cells.
wxSize ImageGridSize(int client_width, int cell_width, int count);

class ScrolledImageList : public ovPanel {
public:
    ScrolledImageList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxSize& thumbnail);
    ~ScrolledImageList() override;

    // Scales the image to the thumbnail size in place (an invalid image
    // becomes a black one) and takes the record.
    void AddImage(wxImage& image, ImageListItem* item, const wxString& label);
    // Null outside the thumbnails.
    ImageListItem* GetItem(int index) const;
    int GetCount() const { return static_cast<int>(bitmaps.size()); }
    int GetSelection() const { return selection; }
    // -1 clears it.
    void SetSelection(int index);
    // Thumbnail under a canvas point, -1 for none.
    int HitTest(int x, int y) const;
    wxSize GetGridSize() const;
    wxSize GetCellSize() const;
    // The grid's full size; the canvas's virtual size never reports less than
    // what the canvas shows.
    wxSize GetContentSize() const { return content; }
    wxPoint GetScrollOffset() const { return wxPoint(offsetX, offsetY); }
    wxWindow* GetCanvas() const { return canvas; }
    wxScrollBar* GetVerticalBar() const { return verticalBar; }
    wxScrollBar* GetHorizontalBar() const { return horizontalBar; }

    void OnSize(wxSizeEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnRightUp(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    // A double click travels on to the owner.
    void OnLeftDClick(wxMouseEvent& event) override;
    // Sends ovEVT_IMAGE_LIST_SELECTED when the selection changes.
    virtual void DoSetSelection(int index);

    void UpdateScrollBars();

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnClick(wxMouseEvent& event);
    void UpdateVirtualSize();

    wxWindow* canvas;
    wxScrollBar* verticalBar;
    wxScrollBar* horizontalBar;
    wxSize content;
    int offsetX = 0;
    int offsetY = 0;
    int thumbnailWidth;
    int thumbnailHeight;
    int spacingX = 2;
    int spacingY = 2;
    std::vector<std::unique_ptr<ImageListItem>> items;
    std::vector<wxBitmap> bitmaps;
    std::vector<wxString> labels;
    int selection = -1;
    int hovered = -1;
};

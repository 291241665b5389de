/*
 * Holds at most one bitmap, made from the image SetImage is given, and paints it through
 * PaintCentredOnWhite over the visible client area. SetImage sizes the scroll area to the bitmap,
 * then asks for the repaint that OnDraw carries out.
 */
#include "ImageCanvas.h"

#include "WhitePaint.h"

#include <wx/dc.h>
#include <wx/image.h>

ImageCanvas::ImageCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxScrolledWindow(parent, id, pos, size, wxBORDER_SIMPLE, "panel") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    SetScrollRate(1, 1);
    Bind(wxEVT_ERASE_BACKGROUND, &ImageCanvas::OnEraseBackground, this);
}

ImageCanvas::~ImageCanvas() {
    Unbind(wxEVT_ERASE_BACKGROUND, &ImageCanvas::OnEraseBackground, this);
}

void ImageCanvas::SetImage(const wxImage& image) {
    bitmap = image.IsOk() ? std::make_unique<wxBitmap>(image) : nullptr;
    if (bitmap && bitmap->GetSize() != GetVirtualSize()) {
        SetVirtualSize(bitmap->GetSize());
        Layout();
    }
    Refresh();
}

// The preview stays centred in what can be seen, whatever the scroll position.
void ImageCanvas::OnDraw(wxDC& dc) {
    // Undoes the scroll offset set up before OnDraw, so painting starts at the visible top-left
    // corner.
    dc.SetDeviceOrigin(0, 0);
    PaintCentredOnWhite(dc, GetClientSize(), bitmap ? *bitmap : wxNullBitmap);
}

void ImageCanvas::OnEraseBackground(wxEraseEvent&) {}

/*
 * Paints the bitmap stored under the public index current, or white when none is stored, centred
 * through PaintCentredOnWhite with a buffered DC. SetImage only stores; the owner repaints.
 */
#include "ImageCarousel.h"

#include "WhitePaint.h"

#include <wx/dcbuffer.h>

ImageCarousel::ImageCarousel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : ovPanel(parent, id, pos, size, style, "panel") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &ImageCarousel::OnPaint, this);
}

void ImageCarousel::SetImage(int index, const wxBitmap& bitmap) {
    pictures[index] = bitmap;
}

void ImageCarousel::OnSize(wxSizeEvent& event) {
    // A full refresh, so the centred picture moves with the new size.
    Refresh(true);
    event.Skip();
}

void ImageCarousel::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    const auto found = pictures.find(current);
    PaintCentredOnWhite(dc, GetClientSize(), found != pictures.end() ? found->second : wxNullBitmap);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

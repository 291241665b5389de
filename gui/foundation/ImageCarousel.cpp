#include "ImageCarousel.h"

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
    Refresh(true);
    event.Skip();
}

void ImageCarousel::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, client.x, client.y);
    const auto found = pictures.find(current);
    if (found != pictures.end() && found->second.IsOk()) {
        const wxBitmap& bitmap = found->second;
        dc.DrawBitmap(bitmap, (client.x - bitmap.GetWidth()) / 2, (client.y - bitmap.GetHeight()) / 2, false);
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

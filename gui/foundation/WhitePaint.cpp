/*
 * Fills a view white from its origin and centres a loaded bitmap on that ground.
 */
#include "WhitePaint.h"

#include <wx/bitmap.h>
#include <wx/dc.h>

void PaintWhite(wxDC& dc, const wxSize& area) {
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, area.x, area.y);
}

void PaintCentredOnWhite(wxDC& dc, const wxSize& area, const wxBitmap& bitmap) {
    PaintWhite(dc, area);
    // An area 100 wide with a bitmap 40 wide draws it at x = 30.
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, (area.x - bitmap.GetWidth()) / 2, (area.y - bitmap.GetHeight()) / 2, false);
}

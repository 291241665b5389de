#pragma once
// How the picture views paint: a white ground over the whole view, and a picture centred on it.

class wxBitmap;
class wxDC;
class wxSize;

// Fills the area from the origin white, edge included; leaves the white pen and brush selected.
void PaintWhite(wxDC& dc, const wxSize& area);
// A white area with the bitmap centred on it; a bitmap that is not loaded leaves the area white.
void PaintCentredOnWhite(wxDC& dc, const wxSize& area, const wxBitmap& bitmap);

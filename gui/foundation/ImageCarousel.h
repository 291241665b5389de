#pragma once
// One picture out of a numbered set, centred on white: the editors' state
// pictures. The owner chooses the picture by setting current and repainting.

#include "ovPanel.h"

#include <wx/bitmap.h>

#include <map>

class ImageCarousel : public ovPanel {
public:
    ImageCarousel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxSize(48, 48), long style = 0);

    // Inserts or replaces; shown at the owner's next repaint.
    void SetImage(int index, const wxBitmap& bitmap);

    void OnSize(wxSizeEvent& event) override;

    // The index of the picture shown; an index without a picture shows white.
    int current = 0;

private:
    void OnPaint(wxPaintEvent& event);

    std::map<int, wxBitmap> pictures;
};

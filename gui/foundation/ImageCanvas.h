#pragma once
// A plain scrolled canvas showing one picture centred on white: the material
// editor's preview.

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

#include <memory>

class wxImage;

class ImageCanvas : public wxScrolledWindow {
public:
    ImageCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~ImageCanvas() override;

    // An invalid image leaves the canvas white.
    void SetImage(const wxImage& image);
    const wxBitmap* GetBitmap() const { return bitmap.get(); }

    void OnDraw(wxDC& dc) override;

private:
    void OnEraseBackground(wxEraseEvent& event);

    std::unique_ptr<wxBitmap> bitmap;
};

#pragma once
// The render window's image view: an image at actual size (scrolled when it is
// larger than the view) or fitted to the view, with a caption of its size.
// DisplayImage is the scrolled frame; ImagePanel inside it draws.

#include "AreaShrink.h"
#include "ovPanel.h"
#include "ovSimplePanel.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/image.h>

// Where a w x h bitmap goes in a panel when fitted: the scale (bitmap pixels
// per panel pixel), the drawn size and its top-left corner.
struct ImageFit {
    bool drawn = false; // false for an empty panel or bitmap: nothing to scale
    double scale = 1.0;
    wxSize viewed;
    wxPoint origin;
};
ImageFit FitImageToPanel(const wxSize& bitmap, const wxSize& panel);
// The caption under the image: the image size, and the viewed size when fitted.
wxString ImageCaption(const wxSize& bitmap, const ImageFit* fit);

class ImagePanel : public ovSimplePanel {
public:
    ImagePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);

    // An invalid image is ignored: the previous picture stays.
    void SetImage(const wxImage& image);
    void SetFitToWindow(bool fit);
    bool GetFitToWindow() const { return fitToWindow; }
    // False, out untouched, when no picture was ever set.
    bool GetImage(wxImage& out) const;
    // The picture's size; zero before the first.
    wxSize GetBitmapSize() const { return pictureSize; }
    // How many times a fitted picture was shrunk to its viewed size: once for
    // each new picture, panel size or fit that is painted, not at every paint.
    unsigned GetShrinkCount() const { return shrinks; }

    void OnSize(wxSizeEvent& event) override;

private:
    void OnPaint(wxPaintEvent& event);
    void UpdateMinSize();
    void Draw(wxDC& dc, const wxSize& client);
    // The bitmap a paint draws, made again only when what it shows changed.
    const wxBitmap& Shown(const ImageFit& fit);
    // The caption's frame and text over a transparent ground, made again only for another text.
    const wxBitmap& Caption(const wxString& text);

    // Fitted, the full picture is kept to shrink again for another panel size
    // and the bitmap is of the viewed size when that is smaller; at actual size
    // the full-size bitmap alone is kept.
    wxImage picture;
    // The shrunk picture, kept for the next one of its size; the bitmap is made from it.
    wxImage viewed;
    wxBitmap bitmap;
    wxSize pictureSize;
    AreaShrink shrink;
    unsigned shrinks = 0;
    wxColour background;
    wxFont captionFont;
    wxString captionText;
    double captionScale = 0; // the screen's pixels a point the caption was drawn for
    wxBitmap captionBitmap;
    bool fitToWindow = false;
};

class DisplayImage : public ovPanel {
public:
    DisplayImage(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void SetImage(const wxImage& image);
    bool GetImage(wxImage& out) const;
    void SetFitToWindow(bool fit);
    bool GetFitToWindow() const;
    ImagePanel* GetImagePanel() const { return panel; }

    // A right click on the picture travels up through every parent, where the
    // owner opens its context menu.
    void OnRightUp(wxMouseEvent& event) override;

private:
    void Relayout();

    ImagePanel* panel;
};

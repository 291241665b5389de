#pragma once
// The floors' way to show a picture as the image view opens it, fitted: a picture larger
// than the panel shrunk once to the size it is viewed at (each pixel the mean of the area
// it covers), one bitmap of that size, painted as it is at the fit's origin.
#include "AreaShrink.h"
#include "DisplayImage.h"

#include <wx/bitmap.h>
#include <wx/image.h>

class FittedFloorPicture {
public:
    void Take(const wxImage& image, const wxSize& panel) {
        const ImageFit fit = FitImageToPanel(image.GetSize(), panel);
        if (fit.drawn && fit.scale > 1.0) {
            if (!viewed.IsOk() || viewed.GetSize() != fit.viewed) viewed = wxImage(fit.viewed);
            shrink.Shrink(image.GetData(), image.GetWidth(), image.GetHeight(), viewed.GetData(), fit.viewed.x,
                          fit.viewed.y);
            bitmap = wxBitmap(viewed);
        } else {
            bitmap = wxBitmap(image);
        }
        origin = fit.drawn ? fit.origin : wxPoint(0, 0);
    }

    const wxBitmap& Bitmap() const { return bitmap; }
    const wxPoint& Origin() const { return origin; }

private:
    AreaShrink shrink;
    wxImage viewed;
    wxBitmap bitmap;
    wxPoint origin;
};

#include "DisplayImage.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

ImageFit FitImageToPanel(const wxSize& bitmap, const wxSize& panel) {
    ImageFit fit;
    if (bitmap.x <= 0 || bitmap.y <= 0 || panel.x <= 0 || panel.y <= 0) return fit;
    fit.drawn = true;
    fit.scale = std::max(static_cast<double>(bitmap.x) / panel.x, static_cast<double>(bitmap.y) / panel.y);
    // The fitting side must come out at the panel's size exactly; the
    // division can land a hair below the whole number.
    fit.viewed = wxSize(static_cast<int>(bitmap.x / fit.scale + 1e-6), static_cast<int>(bitmap.y / fit.scale + 1e-6));
    fit.origin = wxPoint((panel.x - fit.viewed.x) / 2, (panel.y - fit.viewed.y) / 2);
    return fit;
}

wxString ImageCaption(const wxSize& bitmap, const ImageFit* fit) {
    if (!fit) return wxString::Format(_("Image: %dx%d"), bitmap.x, bitmap.y);
    return wxString::Format(_("Image: %dx%d  Viewed: %dx%d"), bitmap.x, bitmap.y, fit->viewed.x, fit->viewed.y);
}

ImagePanel::ImagePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : ovSimplePanel(parent, id, pos, size, style, "panel") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    captionFont = wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Arial");
    background = GetBackgroundColour();
    Bind(wxEVT_PAINT, &ImagePanel::OnPaint, this);
}

void ImagePanel::SetImage(const wxImage& image) {
    if (!image.IsOk()) return;
    pictureSize = image.GetSize();
    if (fitToWindow) {
        // A share, not a copy: the render window converts each refresh into an
        // image no view holds.
        picture = image;
        bitmap = wxBitmap(); // the next paint makes it at the size it shows
    } else {
        bitmap = wxBitmap(image);
    }
    UpdateMinSize();
    Refresh();
}

void ImagePanel::SetFitToWindow(bool fit) {
    if (fit && !fitToWindow && bitmap.IsOk()) {
        picture = bitmap.ConvertToImage();
    } else if (!fit && fitToWindow && picture.IsOk()) {
        if (!bitmap.IsOk() || bitmap.GetSize() != pictureSize) bitmap = wxBitmap(picture);
        picture = wxImage();
        shrink = AreaShrink();
        viewed = wxImage();
    }
    fitToWindow = fit;
    UpdateMinSize();
    Refresh();
}

bool ImagePanel::GetImage(wxImage& out) const {
    if (pictureSize == wxSize()) return false;
    out = picture.IsOk() ? picture.Copy() : bitmap.ConvertToImage();
    return true;
}

// At actual size the picture asks for its full size, so the enclosing display
// scrolls; fitted, it takes whatever room it gets.
void ImagePanel::UpdateMinSize() {
    SetMinSize(!fitToWindow && bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0));
}

void ImagePanel::OnSize(wxSizeEvent& event) {
    Refresh(true);
    event.Skip();
}

void ImagePanel::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void ImagePanel::Draw(wxDC& dc, const wxSize& client) {
    // Filled without an outline: a pen of the same colour covers the same pixels at twice the cost.
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize size = pictureSize;
    const ImageFit fit = FitImageToPanel(size, client);
    if (!fit.drawn) {
        dc.DrawRectangle(0, 0, client.x, client.y);
        dc.SetPen(wxNullPen);
        dc.SetBrush(wxNullBrush);
        return;
    }
    // The background only around the picture, which covers the rest.
    const wxRect panel(client);
    const wxRect covered =
        panel.Intersect(fitToWindow ? wxRect(fit.origin, fit.viewed)
                                    : wxRect(wxPoint((client.x - size.x) / 2, (client.y - size.y) / 2), size));
    if (covered.IsEmpty()) {
        dc.DrawRectangle(panel);
    } else {
        const auto fill = [&](int x, int y, int w, int h) {
            if (w > 0 && h > 0) dc.DrawRectangle(x, y, w, h);
        };
        fill(0, 0, client.x, covered.y);
        fill(0, covered.GetBottom() + 1, client.x, client.y - covered.GetBottom() - 1);
        fill(0, covered.y, covered.x, covered.height);
        fill(covered.GetRight() + 1, covered.y, client.x - covered.GetRight() - 1, covered.height);
    }
    const wxBitmap& shown = Shown(fit);
    if (fitToWindow && shown.GetSize() == size && fit.viewed != size) {
        // A picture smaller than the panel is enlarged as it is drawn.
        dc.SetUserScale(1.0 / fit.scale, 1.0 / fit.scale);
        dc.SetDeviceOrigin(fit.origin.x, fit.origin.y);
        dc.DrawBitmap(shown, 0, 0, false);
        dc.SetUserScale(1.0, 1.0);
        dc.SetDeviceOrigin(0, 0);
    } else if (fitToWindow) {
        dc.DrawBitmap(shown, fit.origin.x, fit.origin.y, false);
    } else {
        dc.DrawBitmap(shown, (client.x - size.x) / 2, (client.y - size.y) / 2, false);
    }
    dc.DrawBitmap(Caption(ImageCaption(size, fitToWindow ? &fit : nullptr)), 10, client.y - 21, true);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

// Laying the caption's text out again at every paint cost a sixth of the paint: the frame and
// the text are drawn once a text, over a transparent ground, and painted over the picture as
// they are.
const wxBitmap& ImagePanel::Caption(const wxString& text) {
    // A window moved to a screen of other pixels a point draws it again too.
    const double scale = GetContentScaleFactor();
    if (captionBitmap.IsOk() && text == captionText && scale == captionScale) return captionBitmap;
    constexpr int kFrameWidth = 300, kFrameHeight = 20, kTextX = 8, kTextY = 2;
    wxSize extent;
    GetTextExtent(text, &extent.x, &extent.y, nullptr, nullptr, &captionFont);
    // A text longer than the frame runs past it, as it would drawn on the picture. On a screen
    // of more pixels a point the bitmap has as many, so that the text stays as sharp.
    const wxSize logical(std::max(kFrameWidth + 1, kTextX + extent.x + 1),
                         std::max(kFrameHeight + 1, kTextY + extent.y + 1));
    wxImage ground(static_cast<int>(std::ceil(logical.x * scale)), static_cast<int>(std::ceil(logical.y * scale)));
    ground.InitAlpha();
    std::fill_n(ground.GetAlpha(), std::size_t(ground.GetWidth()) * std::size_t(ground.GetHeight()), 0);
    wxBitmap caption(ground, 32, scale);
    {
        wxMemoryDC dc(caption);
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(0, 0, kFrameWidth, kFrameHeight, 5.0);
        dc.SetFont(captionFont);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, kTextX, kTextY);
    }
    captionText = text;
    captionScale = scale;
    captionBitmap = caption;
    return captionBitmap;
}

// Drawn with a scale, the full picture would be scaled again at every paint
// (an expose, the caption): it is shrunk once for each picture and viewed size
// instead, and a paint draws the bitmap as it is.
const wxBitmap& ImagePanel::Shown(const ImageFit& fit) {
    const bool shrunk = fitToWindow && fit.viewed != pictureSize && fit.scale > 1.0;
    // A picture far longer than wide is still a line, not nothing.
    const wxSize size = shrunk ? wxSize(std::max(fit.viewed.x, 1), std::max(fit.viewed.y, 1)) : pictureSize;
    if (bitmap.IsOk() && bitmap.GetSize() == size) return bitmap;
    if (!shrunk) {
        bitmap = wxBitmap(picture);
        return bitmap;
    }
    if (!viewed.IsOk() || viewed.GetSize() != size) viewed = wxImage(size.x, size.y, false);
    shrink.Shrink(picture.GetData(), std::size_t(pictureSize.x), std::size_t(pictureSize.y), viewed.GetData(),
                  std::size_t(size.x), std::size_t(size.y));
    bitmap = wxBitmap(viewed);
    ++shrinks;
    return bitmap;
}

DisplayImage::DisplayImage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : ovPanel(parent, id, pos, size, style, "panel") {
    // Painted with each paint of the picture: the system style draws the same
    // background as an erase nobody handles, without a device context for it.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    SetScrollRate(5, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    panel = new ImagePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxTAB_TRAVERSAL);
    panel->SetMinSize(wxSize(100, 100));
    sizer->Add(panel, 1, wxALL | wxEXPAND, 2);
    SetSizer(sizer);
    RouteChildMouseEvents(panel);
}

void DisplayImage::SetImage(const wxImage& image) {
    const wxSize before = panel->GetBitmapSize();
    panel->SetImage(image);
    // A picture of the same size fits the layout it has: the panel redraws it.
    if (panel->GetBitmapSize() != before) Relayout();
}

bool DisplayImage::GetImage(wxImage& out) const {
    return panel->GetImage(out);
}

void DisplayImage::SetFitToWindow(bool fit) {
    panel->SetFitToWindow(fit);
    Relayout();
}

bool DisplayImage::GetFitToWindow() const {
    return panel->GetFitToWindow();
}

void DisplayImage::Relayout() {
    SetVirtualSize(GetBestSize());
    Layout();
    if (GetParent()) GetParent()->Layout();
    Refresh();
}

void DisplayImage::OnRightUp(wxMouseEvent& event) {
    event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    event.Skip();
}

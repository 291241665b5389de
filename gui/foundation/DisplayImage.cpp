#include "DisplayImage.h"

#include <wx/dcbuffer.h>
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
    bitmap = wxBitmap(image);
    UpdateMinSize();
    Refresh();
}

void ImagePanel::SetFitToWindow(bool fit) {
    fitToWindow = fit;
    UpdateMinSize();
    Refresh();
}

bool ImagePanel::GetImage(wxImage& out) const {
    if (!bitmap.IsOk()) return false;
    out = bitmap.ConvertToImage();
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
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background, 1));
    dc.DrawRectangle(0, 0, client.x, client.y);
    const wxSize size = bitmap.IsOk() ? bitmap.GetSize() : wxSize();
    const ImageFit fit = FitImageToPanel(size, client);
    if (!fit.drawn) {
        dc.SetPen(wxNullPen);
        dc.SetBrush(wxNullBrush);
        return;
    }
    if (fitToWindow) {
        dc.SetUserScale(1.0 / fit.scale, 1.0 / fit.scale);
        dc.SetDeviceOrigin(fit.origin.x, fit.origin.y);
        dc.DrawBitmap(bitmap, 0, 0, false);
        dc.SetUserScale(1.0, 1.0);
        dc.SetDeviceOrigin(0, 0);
    } else {
        dc.DrawBitmap(bitmap, (client.x - size.x) / 2, (client.y - size.y) / 2, false);
    }
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(wxBrush(wxColour(100, 100, 100, 25), wxBRUSHSTYLE_TRANSPARENT));
    dc.DrawRoundedRectangle(10, client.y - 21, 300, 20, 5.0);
    dc.SetFont(captionFont);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(ImageCaption(size, fitToWindow ? &fit : nullptr), 18, client.y - 19);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

DisplayImage::DisplayImage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : ovPanel(parent, id, pos, size, style, "panel") {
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

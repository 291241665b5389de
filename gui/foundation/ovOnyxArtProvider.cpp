/*
 * Colour and split helpers, plus five looks that fill button bodies. Each look's Draw methods
 * derive body colours from face, contrast and accent for the given state, then paint with Gradient
 * and Solid. The group pieces (first, middle, last) let adjacent buttons join into one strip.
 * CreateOnyxArtProvider picks the look from the options.
 */
#include "ovOnyxArtProvider.h"

#include "OptionsManager.h"

#include <wx/brush.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

namespace {

// Example: p 200, q 100, n 3 gives 200 + (-100)/3 = 200 - 33 = 167. This file passes n from 2 to
// 5.
int Channel(unsigned char p, unsigned char q, int n) {
    // Signed difference, so the division truncates toward zero both ways.
    return p + (static_cast<int>(q) - static_cast<int>(p)) / n;
}

// Every look uses a 10-point Swiss font; only the face name and weight change.
wxFont LookFont(const wxString& face_name, wxFontWeight weight) {
    return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, face_name, wxFONTENCODING_DEFAULT);
}

} // namespace

wxColour OnyxTowards(const wxColour& p, const wxColour& q, int n) {
    // The result is always opaque, whatever the alpha of p and q.
    return wxColour(Channel(p.Red(), q.Red(), n), Channel(p.Green(), q.Green(), n), Channel(p.Blue(), q.Blue(), n),
                    wxALPHA_OPAQUE);
}

OnyxSplit OnyxHalves(int y, int h) {
    // Example: y 10, h 21 gives an upper height of 11 (rows 10 to 20) and a lower part at 20 with
    // height 10 (rows 20 to 29). Row 20 is painted twice, and row 30 is not painted.
    return {h - h / 2, y + h / 2, h / 2};
}

OnyxSplit OnyxQuarters(int y, int h) {
    // Example: y 0, h 21 gives an upper height of 16 (rows 0 to 15) and a lower part at 15 with
    // height 5 (rows 15 to 19). Row 20 is left unpainted.
    return {h - h / 4, y + 3 * h / 4, h / 4};
}

// Shiny

ovOnyxShinyArtProvider::ovOnyxShinyArtProvider()
    : ovOnyxShinyArtProvider(wxColour(0, 0, 0), wxColour(225, 225, 225), LookFont("Arial", wxFONTWEIGHT_BOLD)) {}

ovOnyxShinyArtProvider::ovOnyxShinyArtProvider(const wxColour& face, const wxColour& contrast, const wxFont& font)
    : face(face), contrast(contrast), accent(120, 20, 20), titleFont(font), labelFont(font) {}

void ovOnyxShinyArtProvider::Gradient(wxDC& dc, int x, int y, int w, int h, const wxColour& top,
                                      const wxColour& bottom) {
    // A zero or negative size returns before the DC is touched, so its brush and pen keep their
    // values in that case.
    if (w <= 0 || h <= 0) return;
    dc.GradientFillLinear(wxRect(x, y, w, h), top, bottom, wxSOUTH);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void ovOnyxShinyArtProvider::Solid(wxDC& dc, int x, int y, int w, int h, const wxColour& colour) {
    if (w <= 0 || h <= 0) return;
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID));
    // The pen matches the brush, so the rectangle's outline doesn't show as a border.
    dc.SetPen(*wxThePenList->FindOrCreatePen(colour, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(x, y, w, h);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

namespace {

// The colours of a Shiny body: the working face, its fade colour, the end of
// the upper gradient and the start of the lower one.
struct ShinyColours {
    // f is the body colour, m is f moved a third toward contrast, t ends the upper gradient and s
    // starts the lower one.
    wxColour f, m, t, s;
};

ShinyColours Shiny(const wxColour& face, const wxColour& contrast, const wxColour& accent, int state) {
    ShinyColours c;
    c.f = state == ovONYX_STATE_HOVER ? accent : face;
    // m is taken from the hover-or-face colour before the inactive change. Example with the
    // defaults (black face, contrast 225): m is 75, and the inactive f becomes 75 + (0 - 75)/4 =
    // 57.
    c.m = OnyxTowards(c.f, contrast, 3);
    if (state == ovONYX_STATE_INACTIVE) c.f = OnyxTowards(c.m, c.f, 4);
    // Only pressed changes t and s: t becomes the accent a fifth of the way toward contrast, and
    // the lower gradient starts at the full accent.
    c.t = state == ovONYX_STATE_PRESSED ? OnyxTowards(accent, contrast, 5) : c.m;
    c.s = state == ovONYX_STATE_PRESSED ? accent : c.f;
    return c;
}

} // namespace

void ovOnyxShinyArtProvider::DrawButton(int x, int y, int w, int h, wxDC& dc, int state) {
    const ShinyColours c = Shiny(face, contrast, accent, state);
    const OnyxSplit half = OnyxHalves(y, h);
    // Upper half fades from contrast to t; lower half fades from s to m.
    Gradient(dc, x, y, w, half.upperHeight, contrast, c.t);
    Gradient(dc, x, half.lowerStart, w, half.lowerHeight, c.s, c.m);
}

void ovOnyxShinyArtProvider::DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state) {
    const ShinyColours c = Shiny(face, contrast, accent, state);
    const OnyxSplit half = OnyxHalves(y, h);
    Gradient(dc, x, y, w, half.upperHeight, contrast, c.t);
    // The lower half is solid s, so its bottom edge meets a middle piece without a fade.
    Solid(dc, x, half.lowerStart, w, half.lowerHeight, c.s);
}

void ovOnyxShinyArtProvider::DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state) {
    const ShinyColours c = Shiny(face, contrast, accent, state);
    const OnyxSplit half = OnyxHalves(y, h);
    // A mirror of the first piece: the upper half is solid s and only the lower half fades to m.
    Solid(dc, x, y, w, half.upperHeight, c.s);
    Gradient(dc, x, half.lowerStart, w, half.lowerHeight, c.s, c.m);
}

void ovOnyxShinyArtProvider::DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state) {
    // Only hover and inactive change the fill; the inactive colour is the same value Shiny gives f
    // for that state.
    wxColour f = state == ovONYX_STATE_HOVER ? accent : face;
    if (state == ovONYX_STATE_INACTIVE) {
        const wxColour m = OnyxTowards(face, contrast, 3);
        f = OnyxTowards(m, face, 4);
    }
    Solid(dc, x, y, w, h, f);
}

void ovOnyxShinyArtProvider::DrawLabel(int x, int y, int w, int h, wxDC& dc, const wxString& text, const wxFont& font,
                                       int flags, bool inverse, bool shadow) {
    dc.SetFont(font);
    wxCoord lw = 0, lh = 0;
    dc.GetTextExtent(text, &lw, &lh);
    int tx = x + 2;
    // Horizontal centring wins over right alignment; with neither, the text is indented 2.
    // Example: w 100, text 40 wide, centred gives tx = x + 30.
    if (flags & wxALIGN_CENTER_HORIZONTAL) {
        tx = x + (w - lw) / 2;
    } else if (flags & wxALIGN_RIGHT) {
        tx = x + w - lw;
    }
    int ty = y;
    if (flags & wxALIGN_CENTER_VERTICAL) {
        ty = y + (h - lh) / 2;
    } else if (flags & wxALIGN_BOTTOM) {
        ty = y + h - lh;
    }
    if (shadow) {
        // The shadow is drawn first at the exact spot in face (contrast when inverse); the text
        // then goes on top, one pixel down and right, in the other colour.
        dc.SetTextForeground(inverse ? contrast : face);
        dc.DrawText(text, tx, ty);
    }
    dc.SetTextForeground(inverse ? face : contrast);
    dc.DrawText(text, shadow ? tx + 1 : tx, shadow ? ty + 1 : ty);
}

wxColour ovOnyxShinyArtProvider::GetColour(int mask) const {
    // The first matching bit wins, so mask 3 returns the face colour.
    if (mask & ovONYX_FACE) return face;
    if (mask & ovONYX_CONTRAST) return contrast;
    if (mask & ovONYX_ACCENT) return accent;
    return wxColour(0, 0, 0);
}

wxFont ovOnyxShinyArtProvider::GetFont(int mask) const {
    if (mask & ovONYX_FACE) return titleFont;
    if (mask & ovONYX_CONTRAST) return labelFont;
    return wxNullFont;
}

void ovOnyxShinyArtProvider::SetColour(int mask, const wxColour& colour) {
    // Every set bit is applied, so mask 3 sets both face and contrast. The accent bit has no font
    // in SetFont or GetFont.
    if (mask & ovONYX_FACE) face = colour;
    if (mask & ovONYX_CONTRAST) contrast = colour;
    if (mask & ovONYX_ACCENT) accent = colour;
}

void ovOnyxShinyArtProvider::SetFont(int mask, const wxFont& font) {
    if (mask & ovONYX_FACE) titleFont = font;
    if (mask & ovONYX_CONTRAST) labelFont = font;
}

// Brushed

wxColour ovOnyxBrushedArtProvider::Body(int state) const {
    // Pressed is halfway from accent to face; inactive is halfway from face to contrast (112 grey
    // with the default black and 225).
    switch (state) {
    case ovONYX_STATE_HOVER:
        return accent;
    case ovONYX_STATE_PRESSED:
        return OnyxTowards(accent, face, 2);
    case ovONYX_STATE_INACTIVE:
        return OnyxTowards(face, contrast, 2);
    default:
        return face;
    }
}

void ovOnyxBrushedArtProvider::DrawButton(int x, int y, int w, int h, wxDC& dc, int state) {
    const wxColour f = Body(state);
    const OnyxSplit quarter = OnyxQuarters(y, h);
    // The upper three quarters fade from contrast into the body, and the bottom quarter fades back
    // out to contrast.
    Gradient(dc, x, y, w, quarter.upperHeight, contrast, f);
    Gradient(dc, x, quarter.lowerStart, w, quarter.lowerHeight, f, contrast);
}

void ovOnyxBrushedArtProvider::DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state) {
    const wxColour f = Body(state);
    const OnyxSplit quarter = OnyxQuarters(y, h);
    Gradient(dc, x, y, w, quarter.upperHeight, contrast, f);
    // The group pieces keep the solid body on the side that joins the next piece.
    Solid(dc, x, quarter.lowerStart, w, quarter.lowerHeight, f);
}

void ovOnyxBrushedArtProvider::DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state) {
    const wxColour f = Body(state);
    const OnyxSplit quarter = OnyxQuarters(y, h);
    Solid(dc, x, y, w, quarter.upperHeight, f);
    Gradient(dc, x, quarter.lowerStart, w, quarter.lowerHeight, f, contrast);
}

void ovOnyxBrushedArtProvider::DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state) {
    Solid(dc, x, y, w, h, Body(state));
}

// Flat

void ovOnyxFlatArtProvider::Colours(int state, wxColour& body, wxColour& light) const {
    body = face;
    if (state == ovONYX_STATE_HOVER) body = accent;
    if (state == ovONYX_STATE_PRESSED) body = OnyxTowards(accent, face, 2);
    // light comes from the body before the inactive change, so an inactive body sits halfway
    // between face and a third of the way toward contrast.
    light = OnyxTowards(body, contrast, 3);
    if (state == ovONYX_STATE_INACTIVE) body = OnyxTowards(body, light, 2);
}

void ovOnyxFlatArtProvider::DrawButton(int x, int y, int w, int h, wxDC& dc, int state) {
    wxColour f, m;
    Colours(state, f, m);
    const OnyxSplit half = OnyxHalves(y, h);
    // The upper half is solid light; the lower half fades from light to the body.
    Solid(dc, x, y, w, half.upperHeight, m);
    Gradient(dc, x, half.lowerStart, w, half.lowerHeight, m, f);
}

void ovOnyxFlatArtProvider::DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state) {
    wxColour f, m;
    Colours(state, f, m);
    // The first and middle pieces are flat light all over; body is computed but not used.
    Solid(dc, x, y, w, h, m);
}

void ovOnyxFlatArtProvider::DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state) {
    DrawGroupFirst(x, y, w, h, dc, state);
}

void ovOnyxFlatArtProvider::DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state) {
    wxColour f, m;
    Colours(state, f, m);
    // The whole piece is filled light first, and then the lower half is painted over with the fade
    // to the body.
    Solid(dc, x, y, w, h, m);
    const OnyxSplit half = OnyxHalves(y, h);
    Gradient(dc, x, half.lowerStart, w, half.lowerHeight, m, f);
}

// Office and Dark Office

ovOnyxOfficeProvider::ovOnyxOfficeProvider() : ovOnyxOfficeProvider(wxColour(255, 255, 255), wxColour(0, 0, 0)) {}

ovOnyxOfficeProvider::ovOnyxOfficeProvider(const wxColour& face, const wxColour& contrast)
    : ovOnyxShinyArtProvider(face, contrast, LookFont("MS Sans Serif", wxFONTWEIGHT_NORMAL)) {}

void ovOnyxOfficeProvider::DrawHighlight(int x, int y, int w, int h, wxDC& dc, int state) const {
    // Normal and inactive bodies get no highlight.
    if (state != ovONYX_STATE_HOVER && state != ovONYX_STATE_PRESSED) return;
    const wxColour outline = state == ovONYX_STATE_HOVER ? accent : OnyxTowards(accent, face, 2);
    // The fill is face a third of the way to contrast: 255 - 255/3 = 170 for the white Office
    // face. The outline is the accent on hover and halfway from accent to face when pressed.
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(OnyxTowards(face, contrast, 3), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxThePenList->FindOrCreatePen(outline, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(x, y, w, h);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void ovOnyxOfficeProvider::DrawButton(int x, int y, int w, int h, wxDC& dc, int state) {
    const wxColour m = OnyxTowards(face, contrast, 3);
    const wxColour f = state == ovONYX_STATE_INACTIVE ? OnyxTowards(face, m, 2) : face;
    // One fade over the full height, with the highlight painted over it on hover or press.
    Gradient(dc, x, y, w, h, m, f);
    DrawHighlight(x, y, w, h, dc, state);
}

void ovOnyxOfficeProvider::DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state) {
    DrawButton(x, y, w, h, dc, state);
}

void ovOnyxOfficeProvider::DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state) {
    const wxColour m = OnyxTowards(face, contrast, 3);
    Solid(dc, x, y, w, h, state == ovONYX_STATE_INACTIVE ? OnyxTowards(face, m, 2) : face);
    DrawHighlight(x, y, w, h, dc, state);
}

void ovOnyxOfficeProvider::DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state) {
    DrawGroupLast(x, y, w, h, dc, state);
}

ovOnyxDarkOfficeProvider::ovOnyxDarkOfficeProvider()
    : ovOnyxOfficeProvider(wxColour(0, 0, 0), wxColour(255, 255, 255)) {}

ovOnyxShinyArtProvider* CreateOnyxArtProvider() {
    // Appearance is read each time, so providers made later follow a changed option.
    switch (OptionsManager::Get().Appearance) {
    case 1:
        return new ovOnyxBrushedArtProvider;
    case 2:
        return new ovOnyxFlatArtProvider;
    case 3:
        return new ovOnyxOfficeProvider;
    case 4:
        return new ovOnyxDarkOfficeProvider;
    default:
        return new ovOnyxShinyArtProvider;
    }
}

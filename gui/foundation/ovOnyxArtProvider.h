#pragma once
// The looks of the Onyx widgets. A look provider holds three colours and two
// fonts and fills button-shaped bodies in one of four drawing states; every
// Onyx widget paints through one, counted and never shared between widgets.

#include "reference_data.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

// Drawing states handed to every fill.
enum ovOnyxArtState {
    ovONYX_STATE_NORMAL = 1,
    ovONYX_STATE_HOVER = 2,
    ovONYX_STATE_PRESSED = 3,
    ovONYX_STATE_INACTIVE = 4,
};

// Masks of the colours and fonts.
enum ovOnyxArtMask {
    ovONYX_FACE = 1,     // colour 1; font 1 is the title font
    ovONYX_CONTRAST = 2, // colour 2; font 2 is the label font
    ovONYX_ACCENT = 4,   // colour 3
};

// p + (q - p) / n per channel, truncated toward zero; opaque.
wxColour OnyxTowards(const wxColour& p, const wxColour& q, int n);

// Heights of the upper and lower parts when a body is split in halves or
// quarters. The lower part starts at start; when the heights do not add up
// it overlaps the upper part and the bottom rows stay unpainted.
struct OnyxSplit {
    int upperHeight;
    int lowerStart;
    int lowerHeight;
};
OnyxSplit OnyxHalves(int y, int h);
OnyxSplit OnyxQuarters(int y, int h);

// The Shiny look, and the base of the other four.
class ovOnyxShinyArtProvider : public reference_data {
public:
    ovOnyxShinyArtProvider();

    virtual void DrawButton(int x, int y, int w, int h, wxDC& dc, int state);
    virtual void DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state);
    virtual void DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state);
    virtual void DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state);
    virtual bool HasTextShadow() const { return true; }
    virtual void DrawLabel(int x, int y, int w, int h, wxDC& dc, const wxString& text, const wxFont& font, int flags,
                           bool inverse, bool shadow);
    // A new provider of the same look (count 0) with copies of the colours and fonts.
    virtual ovOnyxShinyArtProvider* Clone() const { return new ovOnyxShinyArtProvider(*this); }

    // Face, else contrast, else accent; black for none of them.
    wxColour GetColour(int mask) const;
    // Title font, else label font; the null font for neither.
    wxFont GetFont(int mask) const;
    void SetColour(int mask, const wxColour& colour);
    void SetFont(int mask, const wxFont& font);

protected:
    ovOnyxShinyArtProvider(const wxColour& face, const wxColour& contrast, const wxFont& font);

    // Gradient from top to bottom, and a solid fill; both leave the DC's
    // brush and pen null.
    static void Gradient(wxDC& dc, int x, int y, int w, int h, const wxColour& top, const wxColour& bottom);
    static void Solid(wxDC& dc, int x, int y, int w, int h, const wxColour& colour);

    wxColour face;
    wxColour contrast;
    wxColour accent;
    wxFont titleFont;
    wxFont labelFont;
};

class ovOnyxBrushedArtProvider : public ovOnyxShinyArtProvider {
public:
    void DrawButton(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state) override;
    ovOnyxShinyArtProvider* Clone() const override { return new ovOnyxBrushedArtProvider(*this); }

private:
    wxColour Body(int state) const;
};

class ovOnyxFlatArtProvider : public ovOnyxShinyArtProvider {
public:
    void DrawButton(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state) override;
    ovOnyxShinyArtProvider* Clone() const override { return new ovOnyxFlatArtProvider(*this); }

private:
    // The state's body colour and the lighter colour it fades from.
    void Colours(int state, wxColour& body, wxColour& light) const;
};

class ovOnyxOfficeProvider : public ovOnyxShinyArtProvider {
public:
    ovOnyxOfficeProvider();

    void DrawButton(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupFirst(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupLast(int x, int y, int w, int h, wxDC& dc, int state) override;
    void DrawGroupMiddle(int x, int y, int w, int h, wxDC& dc, int state) override;
    bool HasTextShadow() const override { return false; }
    ovOnyxShinyArtProvider* Clone() const override { return new ovOnyxOfficeProvider(*this); }

protected:
    ovOnyxOfficeProvider(const wxColour& face, const wxColour& contrast);

private:
    // Hovered and pressed bodies: a solid fill with an accent outline.
    void DrawHighlight(int x, int y, int w, int h, wxDC& dc, int state) const;
};

class ovOnyxDarkOfficeProvider : public ovOnyxOfficeProvider {
public:
    ovOnyxDarkOfficeProvider();
    ovOnyxShinyArtProvider* Clone() const override { return new ovOnyxDarkOfficeProvider(*this); }
};

// A new provider (count 0) of the look the "Appearance" option chooses, read
// at every call: 1 Brushed, 2 Flat, 3 Office, 4 Dark Office, else Shiny.
ovOnyxShinyArtProvider* CreateOnyxArtProvider();

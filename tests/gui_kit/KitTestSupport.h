#pragma once
// Pictures for the kit's tests: of painted windows as the display shows them, and of provider fills.

#include "EventPump.h"
#include "ScreenSaver.h"
#include "ToolkitEnvironment.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>
#include <string>

// The display server answers what a turn of the loop asked for (a paint, a map) in its own time.
constexpr std::chrono::milliseconds kDisplayPause{5};

inline wxImage FromPixbuf(GdkPixbuf* pixbuf) {
    if (!pixbuf) return wxImage();
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    wxImage image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

// The window as the X server shows it (the window must be shown).
inline wxImage GrabWindow(wxWindow* window) {
    window->Refresh();
    window->Update();
    orvelle::testkit::Turns(10, kDisplayPause);
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    const wxSize size = window->GetSize();
    return FromPixbuf(gdk ? gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y) : nullptr);
}

// A rectangle of the screen, with every window shown in it (popups too).
inline wxImage GrabScreen(const wxRect& rect) {
    orvelle::testkit::Turns(10, kDisplayPause);
    return FromPixbuf(
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height));
}

// Pictures one below the other on a grey ground.
inline wxImage Stacked(const std::vector<wxImage>& pictures, int gap = 8) {
    int w = 0, h = gap;
    for (const wxImage& p : pictures) {
        w = std::max(w, p.GetWidth());
        h += p.GetHeight() + gap;
    }
    wxImage all(w + 2 * gap, h);
    all.SetRGB(wxRect(0, 0, all.GetWidth(), all.GetHeight()), 128, 128, 128);
    int y = gap;
    for (const wxImage& p : pictures) {
        all.Paste(p, gap, y);
        y += p.GetHeight() + gap;
    }
    return all;
}

// What a drawing leaves on a bitmap first filled with a marker colour.
inline wxImage Painted(int w, int h, const std::function<void(wxDC&)>& draw,
                       const wxColour& marker = wxColour(255, 0, 255)) {
    wxBitmap bitmap(w, h, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(marker));
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

inline bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3L * a.GetWidth() * a.GetHeight(), b.GetData());
}

inline wxColour PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

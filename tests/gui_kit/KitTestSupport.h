#pragma once
// Shared by the kit's tests: wxWidgets started once per executable, event
// pumping, pictures of painted windows and of provider fills.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

class KitTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        wxApp::SetInstance(new wxApp);
        int argc = 0;
        ASSERT_TRUE(wxEntryStart(argc, static_cast<wxChar**>(nullptr)));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxInitAllImageHandlers();
    }
    void TearDown() override { wxEntryCleanup(); }
};

// Runs pending events, paints and deferred deletions, as the host's loop would.
inline void PumpEvents(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    }
}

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
    PumpEvents(10);
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    const wxSize size = window->GetSize();
    return FromPixbuf(gdk ? gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y) : nullptr);
}

// A rectangle of the screen, with every window shown in it (popups too).
inline wxImage GrabScreen(const wxRect& rect) {
    PumpEvents(10);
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

// How many distinct colours a picture holds (capped): a blank picture has one.
inline int ColourCount(const wxImage& image, int cap = 64) {
    std::vector<unsigned long> seen;
    const unsigned char* data = image.GetData();
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < pixels && static_cast<int>(seen.size()) < cap; ++i) {
        const unsigned long rgb = (data[3 * i] << 16) | (data[3 * i + 1] << 8) | data[3 * i + 2];
        if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
    }
    return static_cast<int>(seen.size());
}

// Saves a picture under build/screens/ and checks that it shows something.
inline void SaveScreen(const wxImage& image, const std::string& name) {
    ASSERT_TRUE(image.IsOk()) << name;
    EXPECT_GT(ColourCount(image), 8) << name << " looks blank";
    const wxString folder = wxString(ORVELLE_SCREENS_DIR);
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(image.SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG)) << name;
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

#pragma once
// Pictures of windows under test: each window draws itself (the toolkit's own
// drawing, not a grab of the screen) into build/screens/<name>.png, so that a
// reviewer sees the GUI without running it.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/app.h>
#include <wx/window.h>

#include <set>

// Lets the toolkit finish showing and laying out what the test changed.
inline void SettleWindows() {
    for (int i = 0; i < 20; ++i) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
    }
}

// The toolkit draws nothing for a window that is not on screen yet; on a busy
// machine mapping the window can take seconds. The bound (a minute at least)
// only keeps a window that is never mapped from hanging the test.
inline wxImage DrawWindow(wxWindow* window) {
    SettleWindows();
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    for (int waited = 0; waited < 6000 && !(gtk_widget_is_drawable(top) && gtk_widget_is_drawable(widget)); ++waited) {
        g_usleep(10000);
        SettleWindows();
    }
    // Layout runs on the toolkit's frame clock: let it tick, then finish any
    // size allocation still queued, which would make the drawing a no-op.
    for (int tick = 0; tick < 5; ++tick) {
        g_usleep(20000);
        SettleWindows();
    }
    if (GTK_IS_CONTAINER(top)) gtk_container_check_resize(GTK_CONTAINER(top));
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 1 || height <= 1) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Native-endian 0xXXRRGGBB words.
            const auto pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
            image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
        }
    cairo_surface_destroy(surface);
    return image;
}

// Not one flat fill: the window's parts drew something of their own.
inline bool HasContent(const wxImage& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
            if (colours.size() > 2) return true;
        }
    return false;
}

inline void SaveScreen(wxWindow* window, const wxString& name) {
    const wxImage image = DrawWindow(window);
    ASSERT_TRUE(image.IsOk()) << name;
    EXPECT_TRUE(HasContent(image)) << name << " is blank";
    const wxString folder = wxString(ORVELLE_BUILD_DIR) + "/screens";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(image.SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG)) << name;
}

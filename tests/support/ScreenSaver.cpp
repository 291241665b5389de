#include "ScreenSaver.h"

#include "EventPump.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvelle::testkit {

namespace {

// Lets the toolkit finish showing and laying out what the test changed.
void Settle() {
    Turns(20);
}

} // namespace

// The toolkit draws nothing for a window that is not on screen yet; on a busy machine mapping the window can take
// seconds. The bound (a minute at least) only keeps a window that is never mapped from hanging the test.
wxImage DrawWindow(wxWindow* window) {
    Settle();
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    for (int waited = 0; waited < 6000 && !(gtk_widget_is_drawable(top) && gtk_widget_is_drawable(widget)); ++waited) {
        g_usleep(10000);
        Settle();
    }
    // Layout runs on the toolkit's frame clock: let it tick, then finish any size allocation still queued, which
    // would make the drawing a no-op.
    for (int tick = 0; tick < 5; ++tick) {
        g_usleep(20000);
        Settle();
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

int ColourCount(const wxImage& image, int cap) {
    std::vector<unsigned long> seen;
    const unsigned char* data = image.GetData();
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < pixels && static_cast<int>(seen.size()) < cap; ++i) {
        const unsigned long rgb = (data[3 * i] << 16) | (data[3 * i + 1] << 8) | data[3 * i + 2];
        if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
    }
    return static_cast<int>(seen.size());
}

bool HasContent(const wxImage& image) {
    return ColourCount(image, 3) > 2;
}

void SaveScreen(wxWindow* window, const wxString& name) {
    const wxImage image = DrawWindow(window);
    ASSERT_TRUE(image.IsOk()) << name;
    EXPECT_TRUE(HasContent(image)) << name << " is blank";
    SavePicture(image, name);
}

void SaveScreen(const wxImage& image, const wxString& name) {
    ASSERT_TRUE(image.IsOk()) << name;
    EXPECT_GT(ColourCount(image), 8) << name << " looks blank";
    SavePicture(image, name);
}

void SavePicture(const wxImage& image, const wxString& name) {
    const wxString folder = wxString(ORVELLE_SCREENS_DIR);
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(image.SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG)) << name;
}

} // namespace orvelle::testkit

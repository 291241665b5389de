#include "SketchyWindow.h"

#include <gtk/gtk.h>

SketchyWindow::SketchyWindow(wxNativeContainerWindowHandle host) : wxNativeContainerWindow(host), host_(host) {
    // The toolkit places a window of its own inside the host's; it must not
    // cover the host's drawing.
    Hide();
}

SketchyWindow::~SketchyWindow() = default;

wxString SketchyWindow::GetTitle() const {
    const char* title = GTK_IS_WINDOW(host_) ? gtk_window_get_title(GTK_WINDOW(host_)) : nullptr;
    return title ? wxString::FromUTF8(title) : wxString();
}

/*
 * Turns off overlay scrolling when the window's native handle is a GTK scrolled window.
 */
#include "ScrollBarsInSight.h"

#include <gtk/gtk.h>
#include <wx/window.h>

void KeepScrollBarsInSight(wxWindow* scrolled) {
    if (GTK_IS_SCROLLED_WINDOW(scrolled->GetHandle()))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled->GetHandle()), FALSE);
}

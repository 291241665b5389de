/*
 * Checks, through the GTK widgets behind a wx scrolled window, whether its vertical scroll bar has
 * a strip of its own or lies over the contents.
 */
#include "ScrollBarInSight.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace orvelle::testkit {

wxString HiddenVerticalScrollBar(wxWindow* scrolled) {
    if (scrolled->GetVirtualSize().y <= scrolled->GetClientSize().y) return wxString();
    if (!GTK_IS_SCROLLED_WINDOW(scrolled->GetHandle())) return "no scroll bars";
    GtkScrolledWindow* frame = GTK_SCROLLED_WINDOW(scrolled->GetHandle());
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(frame);
    GtkWidget* contents = gtk_bin_get_child(GTK_BIN(frame));
    if (!bar || !contents || !gtk_widget_get_mapped(bar)) return "no vertical scroll bar shown";
    GtkAllocation barPlace, contentsPlace;
    gtk_widget_get_allocation(bar, &barPlace);
    gtk_widget_get_allocation(contents, &contentsPlace);
    // The bar must start at or to the right of the contents' right edge: with contents at x 0 and
    // width 300, a bar at x 290 overlaps them, while a bar at 300 does not.
    if (barPlace.x < contentsPlace.x + contentsPlace.width)
        return wxString::Format("the vertical scroll bar at x %d lies over the contents, %d to %d", barPlace.x,
                                contentsPlace.x, contentsPlace.x + contentsPlace.width);
    return wxString();
}

} // namespace orvelle::testkit

#include "CutOff.h"

#include <gtk/gtk.h>
#include <wx/anybutton.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

namespace orvelle::testkit {

namespace {

wxString Name(wxWindow* window) {
    return window->GetClassInfo()->GetClassName() + wxString(" \"") + window->GetLabel() + "\"";
}

// Whether the user sees that the scrolling window holds more in that direction: its bar is shown in a strip of its
// own. The toolkit's overlay bar lies over the contents and shows only while the pointer moves over them.
bool BarInSight(wxWindow* scrolled, int orientation) {
    if (!GTK_IS_SCROLLED_WINDOW(scrolled->GetHandle())) return false;
    GtkScrolledWindow* frame = GTK_SCROLLED_WINDOW(scrolled->GetHandle());
    GtkWidget* bar = orientation == wxVERTICAL ? gtk_scrolled_window_get_vscrollbar(frame)
                                               : gtk_scrolled_window_get_hscrollbar(frame);
    return bar && gtk_widget_get_mapped(bar) && !gtk_scrolled_window_get_overlay_scrolling(frame);
}

// Only a scroll bar in sight lets the user reach what lies past the client area.
void CheckPlace(wxWindow* parent, wxWindow* child, std::vector<wxString>& found) {
    // A frame's status line and tool bar lie beside its client area.
    if (child->CanBeOutsideClientArea()) return;
    wxRect place = child->GetRect();
    wxSize room = parent->GetClientSize();
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(parent)) {
        place.SetPosition(scrolled->CalcUnscrolledPosition(place.GetPosition()));
        if (BarInSight(scrolled, wxHORIZONTAL)) room.x = std::max(room.x, scrolled->GetVirtualSize().x);
        if (BarInSight(scrolled, wxVERTICAL)) room.y = std::max(room.y, scrolled->GetVirtualSize().y);
    }
    if (place.GetLeft() < 0 || place.GetTop() < 0 || place.GetRight() >= room.x || place.GetBottom() >= room.y)
        found.push_back(Name(child) + wxString::Format(" at %d,%d %dx%d in %dx%d", place.x, place.y, place.width,
                                                       place.height, room.x, room.y));
}

// A label is read along its line, so one that runs past the right or left edge of what any window around it shows is
// cut, even where a scroll bar sideways would bring the rest in sight.
void CheckLabelInSight(wxWindow* child, std::vector<wxString>& found) {
    if (!(dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child) ||
          dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxAnyButton*>(child)) ||
        child->GetLabel().empty())
        return;
    // A check box or a text stretched by its sizer draws its label from its left end, as wide as the label asks.
    wxRect label = child->GetScreenRect();
    if (!dynamic_cast<wxAnyButton*>(child)) label.width = std::min(label.width, child->GetBestSize().x);
    for (wxWindow* around = child->GetParent(); around; around = around->IsTopLevel() ? nullptr : around->GetParent()) {
        const wxRect shown(around->ClientToScreen(wxPoint(0, 0)), around->GetClientSize());
        if (label.GetLeft() < shown.GetLeft() || label.GetRight() > shown.GetRight()) {
            found.push_back(Name(child) + wxString::Format(" runs from %d to %d, %s shows %d to %d", label.GetLeft(),
                                                           label.GetRight(), Name(around), shown.GetLeft(),
                                                           shown.GetRight()));
            return;
        }
    }
}

void CheckText(wxWindow* child, std::vector<wxString>& found) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && GTK_IS_ENTRY(field->GetHandle())) {
        GtkEntry* entry = GTK_ENTRY(field->GetHandle());
        GdkRectangle area;
        gtk_entry_get_text_area(entry, &area);
        int width = 0, height = 0;
        pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &width, &height);
        if (width > area.width)
            found.push_back(
                wxString::Format("field \"%s\" needs %d pixels, has %d", field->GetValue(), width, area.width));
    }
    // A read-only combo draws its value a few pixels in from each side of its text area.
    if (auto* combo = dynamic_cast<wxComboCtrl*>(child); combo && !combo->GetTextCtrl()) {
        const int width = combo->GetTextExtent(combo->GetValue()).x, room = combo->GetTextRect().width - 2 * 3;
        if (width > room)
            found.push_back(wxString::Format("choice \"%s\" needs %d pixels, has %d", combo->GetValue(), width, room));
    }
    // A choice shows its entry in a cell beside its arrow.
    if (auto* choice = dynamic_cast<wxChoice*>(child); choice && GTK_IS_COMBO_BOX(choice->GetHandle())) {
        GtkWidget* cell = gtk_bin_get_child(GTK_BIN(choice->GetHandle()));
        GtkAllocation area;
        if (cell) gtk_widget_get_allocation(cell, &area);
        const int width = choice->GetTextExtent(choice->GetStringSelection()).x;
        if (cell && width > area.width)
            found.push_back(wxString::Format("choice \"%s\" needs %d pixels, has %d", choice->GetStringSelection(),
                                             width, area.width));
    }
    // A button or a check box narrower than it asks for cuts its label.
    if ((dynamic_cast<wxButton*>(child) || dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxRadioButton*>(child)) &&
        !child->GetLabel().empty()) {
        const int width = child->GetBestSize().x;
        if (width > child->GetSize().x)
            found.push_back(wxString::Format("%s needs %d pixels, has %d", Name(child), width, child->GetSize().x));
    }
    if (auto* status = dynamic_cast<wxStatusBar*>(child))
        for (int i = 0; i < status->GetFieldsCount(); ++i) {
            wxRect field;
            status->GetFieldRect(i, field);
            // The toolkit keeps a few pixels of the field for its frame; the size grip lies over the last field's
            // right end.
            const bool grip = status->HasFlag(wxSTB_SIZEGRIP) && i == status->GetFieldsCount() - 1 &&
                              wxGetTopLevelParent(status)->HasFlag(wxRESIZE_BORDER);
            const int width = status->GetTextExtent(status->GetStatusText(i)).x,
                      room = field.width - 4 - (grip ? status->GetClientSize().y - 2 : 0);
            if (width > room && !status->GetStatusText(i).empty())
                found.push_back(
                    wxString::Format("status \"%s\" needs %d pixels, has %d", status->GetStatusText(i), width, room));
        }
    if (auto* label = dynamic_cast<wxStaticText*>(child)) {
        int widest = 0;
        for (const wxString& line : wxSplit(label->GetLabel(), '\n'))
            widest = std::max(widest, label->GetTextExtent(line).x);
        if (widest > label->GetSize().x)
            found.push_back(
                wxString::Format("text \"%s\" needs %d pixels, has %d", label->GetLabel(), widest, label->GetSize().x));
    }
}

void Collect(wxWindow* window, std::vector<wxString>& found) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        CheckPlace(window, child, found);
        CheckLabelInSight(child, found);
        CheckText(child, found);
        Collect(child, found);
    }
}

} // namespace

std::vector<wxString> FindCutOff(wxWindow* window) {
    std::vector<wxString> found;
    CheckText(window, found);
    Collect(window, found);
    return found;
}

} // namespace orvelle::testkit

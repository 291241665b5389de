#include "CutOff.h"

#include <gtk/gtk.h>
#include <wx/combo.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>

namespace orvelle::testkit {

namespace {

wxString Name(wxWindow* window) {
    return window->GetClassInfo()->GetClassName() + wxString(" \"") + window->GetLabel() + "\"";
}

// Only a scroll bar lets the user reach what lies past the client area; a text is read line by line, so one that
// needs scrolling sideways is cut all the same.
void CheckPlace(wxWindow* parent, wxWindow* child, std::vector<wxString>& found) {
    wxRect place = child->GetRect();
    wxSize room = parent->GetClientSize();
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(parent)) {
        place.SetPosition(scrolled->CalcUnscrolledPosition(place.GetPosition()));
        if (scrolled->HasScrollbar(wxHORIZONTAL) && !dynamic_cast<wxStaticText*>(child))
            room.x = std::max(room.x, scrolled->GetVirtualSize().x);
        if (scrolled->HasScrollbar(wxVERTICAL)) room.y = std::max(room.y, scrolled->GetVirtualSize().y);
    }
    if (place.GetLeft() < 0 || place.GetTop() < 0 || place.GetRight() >= room.x || place.GetBottom() >= room.y)
        found.push_back(Name(child) + wxString::Format(" at %d,%d %dx%d in %dx%d", place.x, place.y, place.width,
                                                       place.height, room.x, room.y));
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
    if (auto* combo = dynamic_cast<wxComboCtrl*>(child); combo && !combo->GetTextCtrl()) {
        const int width = combo->GetTextExtent(combo->GetValue()).x;
        if (width > combo->GetTextRect().width)
            found.push_back(wxString::Format("choice \"%s\" needs %d pixels, has %d", combo->GetValue(), width,
                                             combo->GetTextRect().width));
    }
    if (auto* status = dynamic_cast<wxStatusBar*>(child))
        for (int i = 0; i < status->GetFieldsCount(); ++i) {
            wxRect field;
            status->GetFieldRect(i, field);
            // The toolkit keeps a few pixels of the field for its frame.
            const int width = status->GetTextExtent(status->GetStatusText(i)).x, room = field.width - 4;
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

/*
 * A panel around a wxComboCtrl whose popup is a list box that keeps a committed index in value,
 * apart from the row it highlights. Hovering moves only the highlight. A click or Enter goes
 * through Commit, which closes the popup and sends wxEVT_CHOICE from the list, and OnPopupChoice
 * resends it with the panel's id. SetSelection puts the index into the popup and copies its text
 * into the combo's field without sending any event.
 */
#include "ExpandedComboBox.h"

#include "ApplyWindowTextColour.h"

#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(ListBoxComboPopup, wxListBox) EVT_MOTION(ListBoxComboPopup::OnMouseMove)
    EVT_LEFT_UP(ListBoxComboPopup::OnMouseClick) EVT_KEY_DOWN(ListBoxComboPopup::OnKeyDown) wxEND_EVENT_TABLE()

        bool ListBoxComboPopup::Create(wxWindow* parent) {
    // The list is made empty at the origin; entries arrive later through ExpandedComboBox::Append.
    return wxListBox::Create(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize, 0, nullptr, wxBORDER_DOUBLE,
                             wxDefaultValidator, "listBox");
}

void ListBoxComboPopup::OnPopup() {
    // Each opening scrolls back to the top, then highlights the committed entry only while it
    // still lies within the entries, so a value left past the end after Clear highlights nothing.
    if (GetCount() > 0) SetFirstItem(0);
    if (value >= 0 && value < static_cast<int>(GetCount())) wxListBox::SetSelection(value);
}

// The highlight that hovering moved goes back to the committed entry: a list closed
// without a choice shows what the box shows.
void ListBoxComboPopup::OnDismiss() {
    if (value >= 0 && value < static_cast<int>(GetCount()))
        wxListBox::SetSelection(value);
    else
        DeselectAll();
}

void ListBoxComboPopup::SetStringValue(const wxString& text) {
    const int found = FindString(text, false);
    if (found == wxNOT_FOUND) return;
    value = found;
    wxListBox::SetSelection(found);
}

wxString ListBoxComboPopup::GetStringValue() const {
    // The range check covers an index left over after Clear emptied the list.
    if (value < 0 || value >= static_cast<int>(GetCount())) return {};
    return GetString(static_cast<unsigned>(value));
}

// The width is the widest entry's text or min_width, whichever is larger, plus 8. The height is 8
// plus every entry's text height, capped at max_height: three rows 15 pixels high give 8 + 45 =
// 53.
wxSize ListBoxComboPopup::GetAdjustedSize(int min_width, int, int max_height) {
    int width = min_width;
    int height = 8;
    for (unsigned i = 0; i < GetCount(); ++i) {
        const wxSize extent = GetTextExtent(GetString(i));
        width = std::max(width, extent.x);
        height += extent.y;
    }
    return wxSize(width + 8, std::min(max_height, height));
}

void ListBoxComboPopup::SetSelection(int index) {
    if (index < 0) {
        value = index;
        return;
    }
    if (index >= static_cast<int>(GetCount())) return;
    value = index;
    wxListBox::SetSelection(index);
}

void ListBoxComboPopup::OnMouseMove(wxMouseEvent& event) {
    const int hit = HitTest(event.GetPosition());
    // Only the highlight follows the mouse; value stays until Commit, and OnDismiss puts the
    // highlight back when nothing is chosen.
    if (hit != wxNOT_FOUND) wxListBox::SetSelection(hit);
    event.Skip();
}

void ListBoxComboPopup::OnMouseClick(wxMouseEvent& event) {
    const wxSize client = GetClientSize();
    const int hit = HitTest(event.GetPosition());
    // A release outside the client area, or on no row, closes the list without committing.
    if (!wxRect(0, 0, client.x, client.y).Contains(event.GetPosition()) || hit == wxNOT_FOUND) {
        Dismiss();
        return;
    }
    Commit(hit);
}

void ListBoxComboPopup::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Other keys, and Enter with no row highlighted, are skipped on to the list's default
    // handling.
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || wxListBox::GetSelection() == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    Commit(wxListBox::GetSelection());
}

void ListBoxComboPopup::Commit(int index) {
    value = index;
    // Dismiss runs before the event, so OnDismiss already sees the new value and keeps its row
    // highlighted, and the handler meets a closed popup.
    Dismiss();
    wxCommandEvent choice(wxEVT_CHOICE, GetId());
    choice.SetEventObject(this);
    choice.SetClientData(this);
    choice.SetInt(value);
    GetEventHandler()->ProcessEvent(choice);
}

ExpandedComboBox::ExpandedComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : ovPanel(parent, id, pos, size, style, "panel") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    combo = new wxComboCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, size, style | wxCC_STD_BUTTON,
                            wxDefaultValidator, "comboBox");
    sizer->Add(combo, 0, wxALL | wxEXPAND, 0);
    popup = new ListBoxComboPopup;
    combo->SetPopupControl(popup);
    // The choice is processed by the popup's own handler, so the binding goes on the popup rather
    // than on the combo.
    popup->Bind(wxEVT_CHOICE, &ExpandedComboBox::OnPopupChoice, this);
    SetSizer(sizer);
    FitInside();
    sizer->Fit(this);
    ApplyWindowTextColour(this);
    // The popup is a window of its own and takes the text colour separately.
    ApplyWindowTextColour(popup);
}

// The box is never narrower than its longest entry needs beside its button: the value is drawn a few pixels in from
// each side of the box's text area.
int ExpandedComboBox::Append(const wxString& entry) {
    constexpr int kTextIndent = 3;
    const wxRect text = combo->GetTextRect();
    if (text.width > 0) {
        // Needed width is the text extent plus both indents plus whatever the combo has outside
        // its text area (button, borders). Entry 90, combo 150, text area 120 gives 90 + 6 + 30 =
        // 126. The minimum only ever grows, and a text area of width 0 (not laid out yet) skips
        // the check.
        const int needed = combo->GetTextExtent(entry).x + 2 * kTextIndent + combo->GetSize().x - text.width;
        if (needed > GetMinSize().x) {
            SetMinSize(wxSize(needed, GetMinSize().y));
            combo->SetMinSize(wxSize(needed, combo->GetMinSize().y));
        }
    }
    return popup->Append(entry);
}

void ExpandedComboBox::Clear() {
    // The qualified call empties only the list's entries; value is left as it is.
    popup->wxListBox::Clear();
}

void ExpandedComboBox::SetSelection(int index) {
    popup->SetSelection(index);
    // A negative index empties the field, because GetStringValue is then empty; an index past the
    // entries leaves the earlier committed text in place.
    combo->SetValue(popup->GetStringValue());
}

int ExpandedComboBox::GetSelection() const {
    const int value = popup->GetValue();
    // The popup's value may point past the entries after Clear.
    return value >= 0 && value < GetCount() ? value : wxNOT_FOUND;
}

int ExpandedComboBox::GetCount() const {
    return static_cast<int>(popup->GetCount());
}

wxString ExpandedComboBox::GetStringValue() const {
    return popup->GetStringValue();
}

void ExpandedComboBox::SetToolTip(const wxString& tip) {
    ovPanel::SetToolTip(tip);
    // The combo covers the panel, so the tip goes on both.
    combo->SetToolTip(tip);
}

void ExpandedComboBox::OnPopupChoice(wxCommandEvent& event) {
    // Resent with the panel's id and the panel as the event object, so owners bind only to the
    // panel; the int carries the committed index.
    wxCommandEvent relayed(wxEVT_CHOICE, GetId());
    relayed.SetEventObject(this);
    relayed.SetClientData(this);
    relayed.SetInt(event.GetInt());
    GetEventHandler()->ProcessEvent(relayed);
}

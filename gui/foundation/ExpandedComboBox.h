#pragma once
// The program's drop-down choice: a read-only combo control over a list popup
// that highlights the entry under the mouse and commits only the entry clicked
// (or highlighted when Enter is pressed), as wide as its longest entry. A
// committed choice is announced by the combo box itself with wxEVT_CHOICE, so
// owners never connect to the inner list.

#include "ovPanel.h"

#include <wx/combo.h>
#include <wx/listbox.h>

class ListBoxComboPopup : public wxListBox, public wxComboPopup {
public:
    ListBoxComboPopup() = default;

    void Init() override { value = -1; }
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void OnPopup() override;
    void OnDismiss() override;
    // Case-insensitive; the first entry of that text becomes the value. An
    // unknown text changes nothing.
    void SetStringValue(const wxString& text) override;
    // Empty when nothing is committed (or the committed entry was cleared).
    wxString GetStringValue() const override;
    void OnComboDoubleClick() override {}
    wxSize GetAdjustedSize(int min_width, int preferred_height, int max_height) override;
    bool LazyCreate() override { return false; }

    // Negative: nothing committed, the list left alone; an index past the
    // entries changes nothing.
    void SetSelection(int index) override;
    int GetValue() const { return value; }

    void OnMouseMove(wxMouseEvent& event);
    void OnMouseClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

private:
    // Commits the entry, closes the list and announces the choice.
    void Commit(int index);

    int value = -1;

    wxDECLARE_EVENT_TABLE();
};

class ExpandedComboBox : public ovPanel {
public:
    // The owners pass wxTAB_TRAVERSAL | wxCB_READONLY.
    ExpandedComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxCB_READONLY);

    int Append(const wxString& entry);
    // The committed index is left as it was; owners set the selection again.
    void Clear();
    // Shows the entry's text without announcing it.
    void SetSelection(int index);
    // The committed entry, or wxNOT_FOUND.
    int GetSelection() const;
    int GetCount() const;
    wxString GetStringValue() const;
    void SetToolTip(const wxString& tip);

    wxComboCtrl* GetComboCtrl() const { return combo; }
    ListBoxComboPopup* GetPopup() const { return popup; }

private:
    void OnPopupChoice(wxCommandEvent& event);

    wxComboCtrl* combo;
    ListBoxComboPopup* popup;
};

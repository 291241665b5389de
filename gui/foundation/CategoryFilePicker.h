#pragma once
// A path field with a "Browse" button: picks an image (or any) file and can
// remember the folder it was picked from under a key shared by every picker
// with that key. Every change of the field sends ovEVT_FILE_PICKED.

#include "ovPanel.h"

class wxButton;
class wxTextCtrl;

class CategoryFilePicker : public ovPanel {
public:
    // wxVERTICAL in the style stacks the field over the button.
    CategoryFilePicker(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0);

    wxString GetPath() const;
    // Sends ovEVT_FILE_PICKED, also when the path is the one shown.
    void SetPath(const wxString& path);

    // Each takes effect at the next browse.
    void SetWildcard(const wxString& filter) { wildcard = filter; }
    void SetMessage(const wxString& title) { message = title; }
    void SetDialogStyle(int style) { dialogStyle = style; }
    // Empty: nothing is remembered.
    void SetDirectoryKey(const wxString& key) { directoryKey = key; }
    // Without a leading dot.
    void SetDefaultExtension(const wxString& extension) { defaultExtension = extension; }

    void SetToolTip(const wxString& tip);
    wxTextCtrl* GetTextField() const { return text; }
    wxButton* GetBrowseButton() const { return button; }

private:
    void OnTextChanged(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    wxString wildcard;
    wxString message;
    int dialogStyle;
    wxString directoryKey;
    wxString defaultExtension;
    wxTextCtrl* text;
    wxButton* button;
};

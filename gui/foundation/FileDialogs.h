#pragma once
// The file dialogs every window uses, built the same way everywhere.

#include <wx/string.h>

class wxWindow;

// The chosen existing file, or empty when cancelled.
wxString ShowOpenFileDialog(wxWindow* parent, const wxString& message, const wxString& default_folder,
                            const wxString& default_file, const wxString& wildcard);

// The chosen file, given the chosen filter's extension when typed without
// one; empty when cancelled. The dialog asks before replacing a file.
wxString ShowSaveFileDialog(wxWindow* parent, const wxString& message, const wxString& default_folder,
                            const wxString& default_file, const wxString& default_extension, const wxString& wildcard);

// The extension a wildcard's filter stands for ("*.jpg" gives "jpg", "*.*" the
// default); empty for an index past the filters or an empty pattern.
wxString ExtensionForFilter(int filter_index, const wxString& wildcard, const wxString& default_extension);

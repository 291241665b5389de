/*
 * Opens and saves through wxFileDialog. When a saved name is typed without an extension,
 * ExtensionForFilter derives one from the chosen filter of the wildcard, read as
 * "description|pattern|…" pairs.
 */
#include "FileDialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

wxString ShowOpenFileDialog(wxWindow* parent, const wxString& message, const wxString& default_folder,
                            const wxString& default_file, const wxString& wildcard) {
    wxFileDialog dialog(parent, message, default_folder, default_file, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxString ShowSaveFileDialog(wxWindow* parent, const wxString& message, const wxString& default_folder,
                            const wxString& default_file, const wxString& default_extension, const wxString& wildcard) {
    wxFileDialog dialog(parent, message, default_folder, default_file, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) return {};
    wxFileName path(dialog.GetPath());
    // Only a typed name without an extension gets the filter's one; an explicit extension is kept.
    if (!path.HasExt()) {
        const wxString extension = ExtensionForFilter(dialog.GetFilterIndex(), wildcard, default_extension);
        if (!extension.empty()) path.SetExt(extension);
    }
    return path.GetFullPath();
}

wxString ExtensionForFilter(int filter_index, const wxString& wildcard, const wxString& default_extension) {
    if (filter_index < 0) return {};
    // Keeping empty tokens holds descriptions at even and patterns at odd positions.
    const wxArrayString tokens = wxStringTokenize(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
    // Filter n's pattern is token 2n+1. With "Images|*.png;*.jpg|All|*.*", index 0 gives
    // "*.png;*.jpg", whose first pattern "*.png" yields "png"; index 1 gives "*.*", yielding the
    // default.
    const size_t at = 2 * static_cast<size_t>(filter_index) + 1;
    if (at >= tokens.size() || tokens[at].empty()) return {};
    const wxString pattern = tokens[at].BeforeFirst(';');
    if (pattern == "*.*") return default_extension;
    // Mid(2) drops the leading "*.".
    return pattern.Mid(2);
}

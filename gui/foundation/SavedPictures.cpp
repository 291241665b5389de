#include "SavedPictures.h"

#include "FileReplacement.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace {

// A picture's path per line, in the order of the roles; a path holds no line break.
wxString StoreText(const wxString (&pictures)[SavedPictures::kRoles]) {
    wxString text;
    for (const wxString& picture : pictures) text << picture << "\n";
    return text;
}

} // namespace

SavedPictures& SavedPictures::Get() {
    static SavedPictures pictures;
    return pictures;
}

void SavedPictures::Open(const wxString& file) {
    store = file;
    for (wxString& picture : pictures) picture.clear();
    wxString text;
    {
        wxLogNull quiet;
        wxFFile in;
        if (file.empty() || !wxFileName::FileExists(file) || !in.Open(file, "rb") || !in.ReadAll(&text, wxConvUTF8))
            return;
    }
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    for (int role = 0; role < kRoles && role < static_cast<int>(lines.size()); ++role) {
        pictures[role] = lines[role];
        if (!pictures[role].empty()) FileReplacement::RemoveLeftoversBeside(pictures[role]);
    }
}

void SavedPictures::Remember(Role role, const wxString& picture) {
    if (role < 0 || role >= kRoles || picture.Contains("\n") || pictures[role] == picture) return;
    pictures[role] = picture;
    if (store.empty()) return;
    // The text outlives its bytes, which it may own.
    const wxString text = StoreText(pictures);
    const wxScopedCharBuffer bytes = text.utf8_str();
    wxString problem;
    if (!FileReplacement::Write(store, bytes.data(), bytes.length(), problem))
        wxLogError(_("%s could not be written (%s); what a save cut short leaves beside %s is not removed at the "
                     "next start."),
                   store, problem, picture);
}

#include "SavedPictures.h"

#include "FileReplacement.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <climits>
#include <string>

namespace {

// The store holds two paths, a line each; what follows them is no concern of
// ours, however long the file (its start reads this much and no more).
constexpr std::size_t kHeadBytes = 2 * (PATH_MAX + 1);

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
    std::string head(kHeadBytes, '\0');
    std::size_t read = 0;
    {
        wxLogNull quiet;
        wxFFile in;
        if (file.empty() || !wxFileName::FileExists(file) || !in.Open(file, "rb")) return;
        read = in.Read(head.data(), head.size());
    }
    head.resize(read);
    const bool whole = read < kHeadBytes;
    std::size_t start = 0;
    for (int role = 0; role < kRoles && start < head.size(); ++role) {
        std::size_t end = head.find('\n', start);
        // A line the head cuts is longer than any path: not ours.
        if (end == std::string::npos && !whole) break;
        if (end == std::string::npos) end = head.size();
        const wxString picture = wxString::FromUTF8(head.data() + start, end - start);
        start = end + 1;
        // Only a whole path names the picture; a relative one would name a file of the host's working folder.
        if (!wxIsAbsolutePath(picture)) continue;
        pictures[role] = picture;
        FileReplacement::RemoveLeftoversBeside(picture);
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

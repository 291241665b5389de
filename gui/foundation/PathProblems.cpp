#include "PathProblems.h"

#include "FindParentStatusBar.h"
#include "FreeImageModule.h"
#include "ovMessageDialog.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/statusbr.h>

// After the toolkit's headers: FreeImage's declares what the toolkit takes for a Windows build.
#include <FreeImage.h>

wxString FileProblem(const wxString& path) {
    if (path.empty()) return _("No file is named.");
    if (!wxFileName::FileExists(path)) return wxString::Format(_("There is no file %s."), path);
    wxFFile file;
    wxLogNull quiet; // the reason is told once, by the caller
    if (!file.Open(path, "rb")) return wxString::Format(_("The file %s cannot be read."), path);
    return wxString();
}

// The kind is read from the file's own bytes, as the renderer reads it; a name's
// extension alone proves nothing.
wxString PictureProblem(const wxString& path) {
    const wxString problem = FileProblem(path);
    if (!problem.empty()) return problem;
    GetFreeImageModule();
    const wxScopedCharBuffer name = path.utf8_str();
    const FREE_IMAGE_FORMAT kind = FreeImage_GetFileType(name.data(), 0);
    if (kind == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(kind))
        return wxString::Format(_("The file %s is no picture."), path);
    return wxString();
}

namespace {

// Room a status field's frame and margins take from its width.
constexpr int kFieldMargins = 12;

// The reason with the path's folders dropped from its start until it fits the field.
wxString FittedReason(wxStatusBar* status, const wxString& reason, const wxString& path) {
    wxRect field;
    if (path.empty() || !reason.Contains(path) || !status->GetFieldRect(0, field)) return reason;
    const int room = field.width - kFieldMargins;
    const wxString ellipsis = wxString::FromUTF8("\u2026");
    wxString shown = path, fitted = reason;
    while (status->GetTextExtent(fitted).x > room) {
        const size_t separator = shown.find_first_of("/\\", shown.StartsWith(ellipsis) ? ellipsis.length() + 1 : 1);
        if (separator == wxString::npos) break;
        shown = ellipsis + shown.Mid(separator);
        fitted = reason;
        fitted.Replace(path, shown, false);
    }
    return fitted;
}

} // namespace

ToldPathProblem TellPathProblem(wxWindow* window, const wxString& reason, const wxString& path,
                                const ToldPathProblem& earlier) {
    if (wxStatusBar* status = FindParentStatusBar(window)) {
        const wxString current = status->GetStatusText(0);
        ToldPathProblem told{FittedReason(status, reason, path),
                             !earlier.shown.empty() && current == earlier.shown ? earlier.before : current};
        status->SetStatusText(told.shown, 0);
        return told;
    }
    ovMessageDialog box(window, wxID_ANY, _("File Error..."), reason, wxOK);
    box.ShowModal();
    return {};
}

void ClearPathProblem(wxWindow* window, const ToldPathProblem& told) {
    if (told.shown.empty()) return;
    wxStatusBar* status = FindParentStatusBar(window);
    if (status && status->GetStatusText(0) == told.shown) status->SetStatusText(told.before, 0);
}

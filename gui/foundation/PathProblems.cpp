#include "PathProblems.h"

#include "FindParentStatusBar.h"
#include "FreeImageModule.h"
#include "ovMessageDialog.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/statusbr.h>

#include <algorithm>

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

// The reason with the path's folders dropped from its start until it fits the field; a file's name that alone is
// still too long loses letters from its middle, so that its start and its kind stay.
wxString FittedReason(wxStatusBar* status, const wxString& reason, const wxString& path) {
    wxRect field;
    if (path.empty() || !reason.Contains(path) || !status->GetFieldRect(0, field)) return reason;
    const int room = field.width - kFieldMargins;
    const wxString ellipsis = wxString::FromUTF8("\u2026");
    wxString shown = path, fitted = reason;
    const auto put = [&] {
        fitted = reason;
        fitted.Replace(path, shown, false);
    };
    while (status->GetTextExtent(fitted).x > room) {
        const size_t separator = shown.find_first_of("/\\", shown.StartsWith(ellipsis) ? ellipsis.length() + 1 : 1);
        if (separator == wxString::npos) break;
        shown = ellipsis + shown.Mid(separator);
        put();
    }
    if (status->GetTextExtent(fitted).x <= room) return fitted;
    const size_t separator = shown.find_last_of("/\\");
    const size_t nameStart = separator == wxString::npos ? 0 : separator + 1;
    const wxString folder = shown.Left(nameStart);
    const wxString name = shown.Mid(nameStart);
    const int nameRoom = room - (status->GetTextExtent(fitted).x - status->GetTextExtent(name).x);
    wxClientDC measure(status);
    measure.SetFont(status->GetFont());
    wxString cut = wxControl::Ellipsize(name, measure, wxELLIPSIZE_MIDDLE, std::max(nameRoom, 0));
    cut.Replace("...", ellipsis, false);
    shown = folder + cut;
    put();
    return fitted;
}

} // namespace

ToldPathProblem TellPathProblem(wxWindow* window, const wxString& reason, const wxString& path,
                                const ToldPathProblem& earlier) {
    if (wxStatusBar* status = FindParentStatusBar(window)) {
        const wxString current = status->GetStatusText(0);
        // A line whose widths follow its texts gives the whole reason the room it can; the path is fitted to that.
        status->SetStatusText(reason, 0);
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

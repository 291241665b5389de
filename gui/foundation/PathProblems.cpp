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

void TellPathProblem(wxWindow* window, const wxString& reason) {
    if (wxStatusBar* status = FindParentStatusBar(window)) {
        status->SetStatusText(reason, 0);
        return;
    }
    ovMessageDialog box(window, wxID_ANY, _("File Error..."), reason, wxOK);
    box.ShowModal();
}

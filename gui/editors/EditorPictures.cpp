/*
 * Finds the picture through the paths manager, when there is one, and loads it as PNG; when no
 * file is found or loading fails, a white square of the asked size stands in.
 */
#include "EditorPictures.h"

#include "PathsManager.h"

#include <wx/image.h>
#include <wx/log.h>

wxBitmap LoadEditorPicture(const wxString& relative, int size) {
    const PathsManager* paths = PathsManager::Get();
    const wxString file = paths ? paths->FindValidPath(relative) : wxString();
    if (!file.empty()) {
        // Silences the toolkit's own load error, so the log message below is the only report.
        wxLogNull quiet;
        wxImage image;
        if (image.LoadFile(file, wxBITMAP_TYPE_PNG)) return wxBitmap(image);
    }
    wxLogMessage("The picture %s could not be loaded.", relative);
    wxImage blank(size, size);
    blank.SetRGB(wxRect(0, 0, size, size), 255, 255, 255);
    return wxBitmap(blank);
}

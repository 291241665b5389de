#include "EditorLook.h"

#include "PathsManager.h"
#include "ovAuiDockArt.h"

#include <wx/image.h>
#include <wx/log.h>

wxBitmap LoadEditorBitmap(const wxString& name) {
    const PathsManager* paths = PathsManager::Get();
    const wxString file = paths ? paths->FindValidPath(name) : wxString();
    if (file.empty()) return {};
    wxImage image;
    {
        // The loader's own complaint would be an error dialog in the user's way.
        wxLogNull quiet;
        image.LoadFile(file, wxBITMAP_TYPE_PNG);
    }
    if (!image.IsOk()) {
        wxLogMessage("The picture %s could not be read.", file);
        return {};
    }
    return wxBitmap(image);
}

wxColour EditorBackgroundColour() {
    ovAuiDockArt art;
    return art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR);
}

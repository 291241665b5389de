#include "ButtonPicture.h"

#include "PathsManager.h"

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

wxBitmap ClearPicture(int side) {
    wxImage blank(side, side);
    blank.InitAlpha();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) blank.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
    return wxBitmap(blank);
}

} // namespace

wxBitmap LoadButtonPicture(const wxString& relative, int side) {
    const PathsManager* paths = PathsManager::Get();
    const wxString file = paths ? paths->FindValidPath(relative) : wxString();
    wxImage image;
    if (!file.empty()) {
        wxLogNull quiet;
        image.LoadFile(file, wxBITMAP_TYPE_PNG);
    }
    if (image.IsOk()) return wxBitmap(image);
    wxLogWarning(_("The picture %s was not found; its button shows none."), relative);
    return ClearPicture(side);
}

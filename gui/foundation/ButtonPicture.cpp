#include "ButtonPicture.h"

#include "PathsManager.h"
#include "PictureFile.h"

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
    // Through the check every picture the GUI reads goes through: a damaged file could claim gigabytes.
    const wxImage image = file.empty() ? wxImage() : PictureFile::Load(file);
    if (image.IsOk()) return wxBitmap(image);
    wxLogWarning(_("The picture %s was not found; its button shows none."), relative);
    return ClearPicture(side);
}

/*
 * Finds the button picture's file through the paths manager and reads it as PNG with the toolkit's
 * own log messages silenced. If no path is found or the read fails, it logs one warning and
 * returns a fully transparent 16-pixel square instead.
 */
#include "RenderPicture.h"

#include "PathsManager.h"

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

constexpr int kBlankSide = 16;

wxBitmap ClearPicture() {
    wxImage blank(kBlankSide, kBlankSide);
    blank.InitAlpha();
    for (int y = 0; y < kBlankSide; ++y)
        for (int x = 0; x < kBlankSide; ++x) blank.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
    return wxBitmap(blank);
}

} // namespace

wxBitmap LoadRenderPicture(const wxString& name) {
    const PathsManager* paths = PathsManager::Get();
    // Without a paths manager, the name counts as not found.
    const wxString file = paths ? paths->FindValidPath(name) : wxString();
    wxImage image;
    if (!file.empty()) {
        wxLogNull quiet;
        image.LoadFile(file, wxBITMAP_TYPE_PNG);
    }
    if (image.IsOk()) return wxBitmap(image);
    wxLogWarning(_("The picture %s was not found; its button shows none."), name);
    return ClearPicture();
}

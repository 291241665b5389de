/*
 * Turns a chosen path into the image files a render writes by itself, and tells when a timed save
 * is due; FrameFileName reuses WithDefaultExtension for its result.
 */
#include "RenderImageFiles.h"

#include <wx/filename.h>

#include <climits>

wxString WithDefaultExtension(const wxString& path) {
    wxFileName name(path);
    // A path ending in a bare dot has an extension that is empty, so it gets "jpg" too.
    if (!name.HasExt() || name.GetExt().empty()) name.SetExt("jpg");
    return name.GetFullPath();
}

wxString FirstFreeNumberedName(const wxString& path) {
    if (!wxFileName::Exists(path)) return path;
    const wxFileName original(path);
    wxFileName numbered(original);
    // "%.4d" pads to four digits, so "shot.png" tries "shot0001.png", then "shot0002.png"; from
    // 10000 the names grow to five digits.
    for (int number = 1; number < INT_MAX; ++number) {
        numbered.SetName(wxString::Format("%s%.4d", original.GetName(), number));
        if (!wxFileName::Exists(numbered.GetFullPath())) return numbered.GetFullPath();
    }
    return wxString();
}

wxString FrameFileName(const wxString& baseName, int frameNumber) {
    wxFileName name(baseName);
    name.SetName(wxString::Format("%s%.4d", name.GetName(), frameNumber));
    return WithDefaultExtension(name.GetFullPath());
}

bool IsFloatImageFile(const wxString& path) {
    const wxString extension = wxFileName(path).GetExt().Lower();
    return extension == "hdr" || extension == "exr";
}

bool TimedSaveDue(int saveMethod, const wxTimeSpan& elapsed, const wxTimeSpan& lastSave) {
    switch (saveMethod) {
    case 2:
        // GetMinutes counts the whole span, so a save made at 12 minutes is due again at 22.
        return elapsed.GetMinutes() >= lastSave.GetMinutes() + 10;
    case 3:
    case 4:
        // Compares whole hours, so 1h05m after a save at 0h50m is already due.
        return elapsed.GetHours() > lastSave.GetHours();
    default:
        return false;
    }
}

#include "RawCopyFolder.h"

#include <wx/filename.h>
#include <wx/utils.h>

wxString RawCopyFolder() {
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || base.empty()) {
        wxString home;
        wxGetEnv("HOME", &home);
        base = wxFileName(home, "").GetPathWithSep() + ".local/share";
    }
    return wxFileName(base, "").GetPathWithSep() + "Orvelle";
}

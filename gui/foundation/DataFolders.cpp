#include "DataFolders.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace DataFolders {
namespace {

const wxString kProductFolder = "Orvelle";

// An environment folder counts only when absolute, as the XDG rules say.
wxString AbsoluteFromEnvironment(const char* variable) {
    wxString value;
    if (!wxGetEnv(variable, &value)) return {};
    value = value.BeforeFirst(':');
    return wxIsAbsolutePath(value) ? value : wxString();
}

wxString Join(const wxString& folder, const wxString& name) {
    wxFileName path = wxFileName::DirName(folder);
    path.AppendDir(name);
    return path.GetPath();
}

} // namespace

wxString UserDataFolder() {
    wxString base = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (base.empty()) base = Join(Join(wxGetHomeDir(), ".local"), "share");
    return Join(base, kProductFolder);
}

wxString CommonDataFolder() {
    wxString base = AbsoluteFromEnvironment("XDG_CONFIG_DIRS");
    if (base.empty()) base = "/etc/xdg";
    return Join(base, kProductFolder);
}

} // namespace DataFolders

#include "DataFolders.h"

#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <cstdlib>

namespace DataFolders {
namespace {

const wxString kProductFolder = "Orvelle";

// The environment holds these folders as the file system names them: read in the
// locale's character set, a name with letters the locale cannot spell (any beyond
// ASCII in the C locale) would come back empty.
wxString FolderFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? wxString(value, *wxConvFileName) : wxString();
}

// An environment folder counts only when absolute, as the XDG rules say.
wxString AbsoluteFromEnvironment(const char* variable) {
    const wxString value = FolderFromEnvironment(variable).BeforeFirst(':');
    return wxIsAbsolutePath(value) ? value : wxString();
}

wxString HomeFolder() {
    const wxString home = FolderFromEnvironment("HOME");
    return home.empty() ? wxGetHomeDir() : home;
}

wxString Join(const wxString& folder, const wxString& name) {
    wxFileName path = wxFileName::DirName(folder);
    path.AppendDir(name);
    return path.GetPath();
}

} // namespace

wxString UserDataFolder() {
    wxString base = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (base.empty()) base = Join(Join(HomeFolder(), ".local"), "share");
    return Join(base, kProductFolder);
}

wxString CommonDataFolder() {
    wxString base = AbsoluteFromEnvironment("XDG_CONFIG_DIRS");
    if (base.empty()) base = "/etc/xdg";
    return Join(base, kProductFolder);
}

} // namespace DataFolders

#pragma once
// Where the GUI keeps its data on this platform.

#include <wx/string.h>

namespace DataFolders {

// ${XDG_DATA_HOME:-$HOME/.local/share}/Orvelle, without a trailing separator.
wxString UserDataFolder();

// The first folder of ${XDG_CONFIG_DIRS:-/etc/xdg} with Orvelle appended: the
// all-users folder, used only when present or creatable.
wxString CommonDataFolder();

} // namespace DataFolders

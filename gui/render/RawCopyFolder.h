#pragma once
#include <wx/string.h>

// The folder of the render window's raw float copy: the per-user data folder,
// ${XDG_DATA_HOME:-$HOME/.local/share}/Orvelle. Asked afresh on every copy.
wxString RawCopyFolder();

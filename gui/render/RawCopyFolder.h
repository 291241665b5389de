#pragma once
#include <wx/string.h>

// The folder of the render window's raw float copy: the paths manager's
// per-user data folder, so the copy lies beside options.xml; before the paths
// manager exists, the same folder as the helper would give it. Asked afresh on
// every copy.
wxString RawCopyFolder();

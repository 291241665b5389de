#pragma once
// The pictures of the windows' buttons, found through the paths manager's
// search list (the plug-in folder first).

#include <wx/bitmap.h>
#include <wx/string.h>

// The PNG file of that relative name ("Images/render.png"). One that is found
// nowhere or cannot be read gives a clear square picture of `side` pixels, so
// the button keeps its size and still works, only looking empty, and the log
// says which file is missing.
wxBitmap LoadButtonPicture(const wxString& relative, int side = 16);

#pragma once
// The pictures of the render window's buttons, found through the paths
// manager's search list (the plug-in folder first).

#include <wx/bitmap.h>
#include <wx/string.h>

// The PNG file of that relative name ("Images/render.png"). One that is found
// nowhere or cannot be read gives a clear picture of 16 pixels, so the button
// still works and only looks empty, and the log says which file is missing.
wxBitmap LoadRenderPicture(const wxString& name);

#pragma once
// Pictures the editors' buttons show, found through the paths manager's search
// list (the plug-in folder first).

#include <wx/bitmap.h>
#include <wx/string.h>

// The PNG file of that relative name ("Images/sun.png"); when it is found
// nowhere or cannot be read, a blank picture of the given size, and the log
// says which file is missing, so a button never goes without a face.
wxBitmap LoadEditorPicture(const wxString& relative, int size = 16);

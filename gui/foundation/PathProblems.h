#pragma once
// What keeps a typed or chosen path from being used, in words for the user, and
// where the user is told it.

#include <wx/string.h>

class wxWindow;

// Why the path names no picture the renderer reads (no such file, a file that
// cannot be read, or bytes of no picture kind); empty when it names one. Only the
// file's first bytes are read.
wxString PictureProblem(const wxString& path);
// Why the path names no file that can be read; empty when it names one.
wxString FileProblem(const wxString& path);
// Tells the reason on the status line of the window's frame, or in a message box
// when that frame has none.
void TellPathProblem(wxWindow* window, const wxString& reason);

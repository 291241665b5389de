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
// What a status line was told of a path, and what it showed before.
struct ToldPathProblem {
    wxString shown;
    wxString before;
};

// Tells the reason on the status line of the window's frame, or in a message box
// when that frame has none. On a status line too narrow for it, the `path` the reason
// names loses folders from its start ("…/textures/rough.png"), never its file's name
// or the reason. `earlier`: what the same field told before, still shown, whose
// `before` is kept.
ToldPathProblem TellPathProblem(wxWindow* window, const wxString& reason, const wxString& path = wxString(),
                                const ToldPathProblem& earlier = {});
// A good path was taken: the status line shows again what it showed before the
// problem, unless something else was told since.
void ClearPathProblem(wxWindow* window, const ToldPathProblem& told);

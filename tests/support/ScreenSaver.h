#pragma once
// Pictures of windows under test, saved as build/screens/<name>.png so that a reviewer sees the GUI without running
// it, each checked not to be blank.

#include <wx/image.h>
#include <wx/string.h>

class wxWindow;

namespace orvelle::testkit {

// The window as it draws itself (the toolkit's own drawing, not a grab of the screen), once it is on screen and
// laid out; an empty image when it never got a size.
wxImage DrawWindow(wxWindow* window);

// How many distinct colours a picture holds, counted up to `cap`: a blank picture has one.
int ColourCount(const wxImage& image, int cap = 64);

// Not one flat fill: the window's parts drew something of their own.
bool HasContent(const wxImage& image);

// The window's own drawing, which must show more than a fill.
void SaveScreen(wxWindow* window, const wxString& name);
// A picture put together by the test (grabs, stacks), which must show more than a few colours.
void SaveScreen(const wxImage& image, const wxString& name);
// A picture as it is (a render, which may rightly be dark).
void SavePicture(const wxImage& image, const wxString& name);

} // namespace orvelle::testkit

#pragma once
// Whether a scrolling window tells the user there is more than it shows: its vertical scroll bar is drawn in a
// strip of its own beside the contents. The toolkit's overlay bar lies over the contents and shows only while the
// pointer moves over them, so a screen at rest does not tell.

#include <wx/string.h>

class wxWindow;

namespace orvelle::testkit {

// Empty when the window's contents fit its client area or its vertical bar is in sight; otherwise what hides it.
wxString HiddenVerticalScrollBar(wxWindow* scrolled);

} // namespace orvelle::testkit

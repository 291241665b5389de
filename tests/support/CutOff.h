#pragma once
// What a window under test cannot show whole: a field whose value is wider than its text area, a choice whose
// entry is wider than its box, a static text wider than its place, a control reaching past its parent (past what
// the scroll bars of a scrolling parent reach). Each found as a line that names it and its sizes.

#include <wx/string.h>

#include <vector>

class wxWindow;

namespace orvelle::testkit {

std::vector<wxString> FindCutOff(wxWindow* window);

} // namespace orvelle::testkit

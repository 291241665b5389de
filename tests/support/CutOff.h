#pragma once
// What a window under test cannot show whole: a field whose value is wider than its text area, a choice whose
// entry is wider than its box, a button or a check box narrower than its label, a static text wider than its place,
// a status field's text wider than its field, a control reaching past its parent (past what a scroll bar in sight
// lets the user reach of a scrolling parent), a label reaching past the sides of what any window around it shows
// (scrolling sideways does not make a line readable). Each found as a line that names it and its sizes.

#include <wx/string.h>

#include <vector>

class wxWindow;

namespace orvelle::testkit {

std::vector<wxString> FindCutOff(wxWindow* window);

} // namespace orvelle::testkit

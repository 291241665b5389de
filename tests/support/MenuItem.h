#pragma once
// An item of one column of an Onyx menu, found by its label as the user finds it.

#include <wx/string.h>

class ovOnyxButton;
class ovOnyxMenuPane;

namespace orvelle::testkit {

// The item of that label in the column; a failure of the test, and nullptr, when it holds none.
ovOnyxButton* MenuItem(ovOnyxMenuPane* pane, const wxString& label);

} // namespace orvelle::testkit

#pragma once
// The texts the extension words in English for the user (statuses, a render's end reason and
// report, the boxes of its errors and questions), in the user's language. Each line is matched
// against the shapes the extension words its texts in; the shape's translation comes from the
// catalogue and the parts are put back: the add-on's own words in them translated too, names,
// files, numbers and the engine's own words as they came. A line of no known shape is shown as
// it came. A reason in a few words ("the engine did not accept the light "Lamp"", the sentence's
// first word in lower case and no full stop) comes back in a few words.

#include <wx/string.h>

wxString ExtensionTextInUserLanguage(const wxString& text);

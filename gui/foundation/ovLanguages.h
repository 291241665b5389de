#pragma once
// The interface languages: the names the options window offers and the
// toolkit language each options index stands for.

#include <wx/arrstr.h>
#include <wx/language.h>

namespace ovLanguages {

// The display names, in options-index order (index 8 has no name: it is
// reachable only through the options file).
const wxArrayString& DisplayNames();

// The toolkit language of an options index; wxLANGUAGE_ENGLISH for 0 and for
// indices outside the table.
wxLanguage ToolkitLanguage(int index);

} // namespace ovLanguages

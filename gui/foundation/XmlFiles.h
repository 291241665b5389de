#pragma once
// What the options and layouts stores share about their XML files.

#include <wx/string.h>

class wxXmlDocument;

namespace XmlFiles {

// Writes the document (UTF-8, indentation step 1) beside the file and moves it
// into place, so a failed write leaves the previous file whole. False when the
// file could not be written.
bool Write(const wxXmlDocument& document, const wxString& file);

// Whether the text can be written as an element name and read back as the
// same name by our XML reader.
bool IsWritableElementName(const wxString& name);

} // namespace XmlFiles

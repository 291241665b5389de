#pragma once
// What the options and layouts stores and the material descriptions share about their XML files.

#include <wx/string.h>

#include <string_view>

class wxXmlDocument;
class wxXmlNode;
class XmlNodeListener;

namespace XmlFiles {

// No file of ours nests this deep; the toolkit's tree frees and walks its
// nodes recursively, so a deeper file would run the stack out.
constexpr int kMaxDepth = 256;

// Reads the file into the document. A file that cannot be read, is not
// well-formed, nests deeper than kMaxDepth or declares markup in its
// document type (entities, attribute defaults) is refused
// with a log line naming it; false then, and the document is left empty.
bool Load(wxXmlDocument& document, const wxString& file);

// A store's file (options, layouts) whose root element has the given name: its root, or null when there is no
// such file, it cannot be read (as Load) or its root is another. Another root is warned of in the log: "<file> is
// not <kind>; <consequence>."
wxXmlNode* LoadStore(wxXmlDocument& document, const wxString& file, const wxString& root, const wxString& kind,
                     const wxString& consequence);

// The same as Load for bytes already in memory; label names them in the log line.
bool LoadBytes(wxXmlDocument& document, std::string_view bytes, const wxString& label);

// The same checks and log lines as LoadBytes, the nodes handed to the listener as they are read rather than kept
// in a tree. When false, what the listener was given is a part of no document.
bool ReadNodes(std::string_view bytes, XmlNodeListener& listener, const wxString& label);

// What a scan before the full read finds in the bytes. A text that is no XML
// at all is Readable: the full read refuses it with the parser's own message.
enum class Shape {
    Readable,
    TooDeep,              // elements nested deeper than the limit
    DeclaresDocumentType, // declarations in a document type (entities, attribute defaults), which no file of ours has
    Unscanned,            // no parser to scan with
};
Shape Scan(std::string_view bytes, int limit = kMaxDepth);

// Writes the document (UTF-8, indentation step 1) in place of the file as a
// whole (FileReplacement), so a failed write leaves the previous file whole.
// False when the file could not be written; the log and the problem, when
// asked for, say why.
bool Write(const wxXmlDocument& document, const wxString& file, wxString* problem = nullptr);

// Copies a file that could not be read to a free name beside it (file.broken,
// file.broken.1, ...) before a save replaces it, and says so in the log.
// Answers the copy's path, empty when no copy could be made.
wxString KeepBrokenCopy(const wxString& file);

// Whether every character of the text may stand in an XML file (no control
// characters but tab and line breaks, no non-characters).
bool IsWritableText(const wxString& text);

// Whether the text can be written as an element name and read back as the
// same name by our XML reader.
bool IsWritableElementName(const wxString& name);

} // namespace XmlFiles

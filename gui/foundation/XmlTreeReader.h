#pragma once
// Builds the toolkit's XML tree from bytes in one pass of the parser, in time
// linear in their size (XmlNodeReader). The tree is the one the toolkit's read
// gives: text made only of blanks and line breaks left out, comments, CDATA
// sections, processing instructions, the document type and the declaration's
// version and encoding kept, every node with its line.

#include <string_view>

class wxXmlDocument;

class XmlTreeReader {
public:
    // The document holds the tree, or is left empty when the bytes are not
    // well-formed XML; the parser's error is then logged as the toolkit does.
    static bool Read(wxXmlDocument& document, std::string_view bytes);
};

#pragma once
// Builds the toolkit's XML tree from bytes in one pass of the parser, in time
// linear in their size. The toolkit's own read hands the parser a kilobyte at
// a time, and the parser reads a token that spans pieces again from its start
// with every piece; the toolkit then joins a text's pieces by copying the text
// so far for each. So one long attribute, comment or text cost time quadratic
// in its length. The tree is the one the toolkit's read gives: text made only
// of blanks and line breaks left out, comments, CDATA sections, processing
// instructions, the document type and the declaration's version and encoding
// kept, every node with its line.

#include <string_view>

class wxXmlDocument;

class XmlTreeReader {
public:
    // The document holds the tree, or is left empty when the bytes are not
    // well-formed XML; the parser's error is then logged as the toolkit does.
    static bool Read(wxXmlDocument& document, std::string_view bytes);
};

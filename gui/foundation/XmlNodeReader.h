#pragma once
// Reads XML bytes in one pass of the parser, in time linear in their size, and
// hands a listener the nodes of the toolkit's tree in document order as they
// are read, without keeping them: a reader that needs a few elements of a
// large file pays for those alone. The toolkit's own read hands the parser a
// kilobyte at a time, and the parser reads a token that spans pieces again from
// its start with every piece; the toolkit then joins a text's pieces by copying
// the text so far for each. So one long attribute, comment or text cost time
// quadratic in its length. The nodes are the ones the toolkit's read gives:
// text made only of blanks and line breaks left out, a text whole however the
// parser cut it, every node with the line it starts on.

#include <wx/xml/xml.h>

#include <string_view>

class XmlNodeListener {
public:
    virtual ~XmlNodeListener() = default;
    // Names and texts are UTF-8; the attributes are pairs of name and value, ended by a null.
    virtual void OnElementStart(std::string_view name, const char* const* attributes, int line) = 0;
    virtual void OnElementEnd() = 0;
    // A node without children: a text, a CDATA section, a comment ("text", "cdata", "comment") or a processing
    // instruction (named by its target).
    virtual void OnLeaf(wxXmlNodeType type, std::string_view name, std::string_view content, int line) = 0;
    // The XML declaration as written, and the document type.
    virtual void OnDeclaration(std::string_view) {}
    virtual void OnDoctype(const wxXmlDoctype&) {}
};

class XmlNodeReader {
public:
    // False when the bytes are not well-formed XML, with the parser's error logged as the toolkit does; what the
    // listener was given up to there is then a part of no document.
    static bool Read(std::string_view bytes, XmlNodeListener& listener);
};

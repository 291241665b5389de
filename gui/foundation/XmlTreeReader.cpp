#include "XmlTreeReader.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Where the parse is: the element being filled, its last child so far, and the
// text or CDATA node still taking text, whose content is gathered here and
// given to it once when it ends.
struct Building {
    XML_Parser parser = nullptr;
    wxXmlNode* parent = nullptr;
    wxXmlNode* lastChild = nullptr;
    wxXmlNode* text = nullptr;
    std::string gathered;
    wxString version;
    wxString encoding = "UTF-8";
    wxXmlDoctype doctype;
};

Building& Of(void* user) {
    return *static_cast<Building*>(user);
}

wxString FromUtf8(const XML_Char* text) {
    return text ? wxString::FromUTF8Unchecked(text) : wxString();
}

void EndText(Building& at) {
    if (!at.text) return;
    at.text->SetContent(wxString::FromUTF8Unchecked(at.gathered.data(), at.gathered.size()));
    at.text = nullptr;
    at.gathered.clear();
}

// A node after the last child of the element being filled.
wxXmlNode* Append(Building& at, wxXmlNodeType type, const wxString& name, const wxString& content) {
    EndText(at);
    auto* node = new wxXmlNode(type, name, content, static_cast<int>(XML_GetCurrentLineNumber(at.parser)));
    at.parent->InsertChildAfter(node, at.lastChild);
    at.lastChild = node;
    return node;
}

// The attributes are chained in their order as they come: adding them one by
// one walks the chain each time.
void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    Building& at = Of(user);
    wxXmlNode* element = Append(at, wxXML_ELEMENT_NODE, FromUtf8(name), wxString());
    wxXmlAttribute *first = nullptr, *last = nullptr;
    for (const XML_Char** pair = attributes; *pair; pair += 2) {
        auto* attribute = new wxXmlAttribute(FromUtf8(pair[0]), FromUtf8(pair[1]));
        if (last)
            last->SetNext(attribute);
        else
            first = attribute;
        last = attribute;
    }
    element->SetAttributes(first);
    at.parent = element;
    at.lastChild = nullptr;
}

void XMLCALL OnEnd(void* user, const XML_Char*) {
    Building& at = Of(user);
    EndText(at);
    at.lastChild = at.parent;
    at.parent = at.parent->GetParent();
}

bool IsBlank(std::string_view piece) {
    return piece.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The parser gives a text in pieces (at each line break, among others). A
// piece of blanks alone starts no text node, as in the toolkit's read.
void XMLCALL OnText(void* user, const XML_Char* data, int length) {
    Building& at = Of(user);
    const std::string_view piece(data, static_cast<std::size_t>(length));
    if (!at.text) {
        if (IsBlank(piece)) return;
        at.text = Append(at, wxXML_TEXT_NODE, "text", wxString());
    }
    at.gathered.append(piece);
}

void XMLCALL OnCdataStart(void* user) {
    Building& at = Of(user);
    at.text = Append(at, wxXML_CDATA_SECTION_NODE, "cdata", wxString());
}

void XMLCALL OnCdataEnd(void* user) {
    EndText(Of(user));
}

void XMLCALL OnComment(void* user, const XML_Char* data) {
    Append(Of(user), wxXML_COMMENT_NODE, "comment", FromUtf8(data));
}

void XMLCALL OnInstruction(void* user, const XML_Char* target, const XML_Char* data) {
    Append(Of(user), wxXML_PI_NODE, FromUtf8(target), FromUtf8(data));
}

void XMLCALL OnDoctype(void* user, const XML_Char* name, const XML_Char* system, const XML_Char* pub, int) {
    Of(user).doctype = wxXmlDoctype(FromUtf8(name), FromUtf8(system), FromUtf8(pub));
}

void XMLCALL OnDoctypeEnd(void*) {}

// The declaration's version and encoding, as the toolkit reads them: each value
// runs from after its quote to the next of the same quote.
wxString DeclaredValue(const wxString& declaration, const wxString& key) {
    const int at = declaration.Find(key);
    if (at == wxNOT_FOUND || static_cast<std::size_t>(at) + key.length() >= declaration.length()) return {};
    const std::size_t start = static_cast<std::size_t>(at) + key.length();
    return declaration.Mid(start + 1).BeforeFirst(declaration[start]);
}

// Besides the declaration, what reaches here (references to entities no
// declaration gave, markup of the document type) is left out, as the toolkit does.
void XMLCALL OnOther(void* user, const XML_Char* data, int length) {
    if (length <= 6 || std::memcmp(data, "<?xml ", 6) != 0) return;
    Building& at = Of(user);
    const wxString declaration = wxString::FromUTF8Unchecked(data, static_cast<std::size_t>(length));
    const wxString encoding = DeclaredValue(declaration, "encoding=");
    if (declaration.Find("encoding=") != wxNOT_FOUND) at.encoding = encoding;
    const wxString version = DeclaredValue(declaration, "version=");
    if (declaration.Find("version=") != wxNOT_FOUND) at.version = version;
}

// An encoding the parser does not know, one byte a character, through the
// toolkit's conversion; a byte that stands for nothing in it is an error. One
// whose characters take two or four bytes (a "UTF16" or "UCS-2" the parser
// does not know by that name) has no such table: the parser refuses the file.
// A name the toolkit does not know either reads as Latin-1, as in its own read.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    wxCSConv conversion(wxString::FromUTF8Unchecked(name));
    if (conversion.GetMBNulLen() != 1) return XML_STATUS_ERROR;
    info->map[0] = 0;
    for (int byte = 1; byte < 256; ++byte) {
        const char bytes[1] = {static_cast<char>(byte)};
        wchar_t wide[4] = {};
        // The byte alone: the conversion reads no terminator past it.
        const std::size_t length = conversion.ToWChar(wide, 4, bytes, 1);
        info->map[byte] = length != wxCONV_FAILED && length >= 1 && wide[0] ? static_cast<int>(wide[0]) : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

void Listen(XML_Parser parser, Building& at) {
    XML_SetUserData(parser, &at);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnInstruction);
    XML_SetDoctypeDeclHandler(parser, OnDoctype, OnDoctypeEnd);
    XML_SetDefaultHandler(parser, OnOther);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);
}

// The largest piece the parser takes at once (its lengths are ints): a token
// is read again only when it spans two of them.
constexpr std::size_t kPiece = std::size_t{1} << 30;

bool Parse(XML_Parser parser, std::string_view bytes) {
    std::size_t done = 0;
    do {
        const std::size_t size = std::min(kPiece, bytes.size() - done);
        const bool last = done + size == bytes.size();
        if (XML_Parse(parser, bytes.data() + done, static_cast<int>(size), last) != XML_STATUS_OK) {
            wxLogError("XML parsing error: '%s' at line %d", XML_ErrorString(XML_GetErrorCode(parser)),
                       static_cast<int>(XML_GetCurrentLineNumber(parser)));
            return false;
        }
        done += size;
    } while (done < bytes.size());
    return true;
}

} // namespace

bool XmlTreeReader::Read(wxXmlDocument& document, std::string_view bytes) {
    document = wxXmlDocument();
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) return false;
    auto root = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxString());
    Building at;
    at.parser = parser.get();
    at.parent = root.get();
    Listen(parser.get(), at);
    if (!Parse(parser.get(), bytes)) return false;
    EndText(at);
    if (!at.version.empty()) document.SetVersion(at.version);
    if (!at.encoding.empty()) document.SetFileEncoding(at.encoding);
    document.SetDoctype(at.doctype);
    document.SetDocumentNode(root.release());
    return true;
}

#include "XmlNodeReader.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Where the parse is: the text or CDATA section still taking text, gathered
// here and handed on once when it ends, with the line it started on.
struct Reading {
    XML_Parser parser = nullptr;
    XmlNodeListener* listener = nullptr;
    bool inText = false;
    wxXmlNodeType textType = wxXML_TEXT_NODE;
    int textLine = 0;
    std::string gathered;
};

Reading& Of(void* user) {
    return *static_cast<Reading*>(user);
}

int Line(const Reading& at) {
    return static_cast<int>(XML_GetCurrentLineNumber(at.parser));
}

void EndText(Reading& at) {
    if (!at.inText) return;
    at.inText = false;
    at.listener->OnLeaf(at.textType, at.textType == wxXML_TEXT_NODE ? "text" : "cdata", at.gathered, at.textLine);
    at.gathered.clear();
}

void StartText(Reading& at, wxXmlNodeType type) {
    EndText(at);
    at.inText = true;
    at.textType = type;
    at.textLine = Line(at);
}

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    Reading& at = Of(user);
    EndText(at);
    at.listener->OnElementStart(name, attributes, Line(at));
}

void XMLCALL OnEnd(void* user, const XML_Char*) {
    Reading& at = Of(user);
    EndText(at);
    at.listener->OnElementEnd();
}

bool IsBlank(std::string_view piece) {
    return piece.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The parser gives a text in pieces (at each line break, among others). A
// piece of blanks alone starts no text, as in the toolkit's read.
void XMLCALL OnText(void* user, const XML_Char* data, int length) {
    Reading& at = Of(user);
    const std::string_view piece(data, static_cast<std::size_t>(length));
    if (!at.inText) {
        if (IsBlank(piece)) return;
        StartText(at, wxXML_TEXT_NODE);
    }
    at.gathered.append(piece);
}

void XMLCALL OnCdataStart(void* user) {
    StartText(Of(user), wxXML_CDATA_SECTION_NODE);
}

void XMLCALL OnCdataEnd(void* user) {
    EndText(Of(user));
}

void XMLCALL OnComment(void* user, const XML_Char* data) {
    Reading& at = Of(user);
    EndText(at);
    at.listener->OnLeaf(wxXML_COMMENT_NODE, "comment", data, Line(at));
}

void XMLCALL OnInstruction(void* user, const XML_Char* target, const XML_Char* data) {
    Reading& at = Of(user);
    EndText(at);
    at.listener->OnLeaf(wxXML_PI_NODE, target, data, Line(at));
}

wxString FromUtf8(const XML_Char* text) {
    return text ? wxString::FromUTF8Unchecked(text) : wxString();
}

void XMLCALL OnDoctype(void* user, const XML_Char* name, const XML_Char* system, const XML_Char* pub, int) {
    Of(user).listener->OnDoctype(wxXmlDoctype(FromUtf8(name), FromUtf8(system), FromUtf8(pub)));
}

void XMLCALL OnDoctypeEnd(void*) {}

// Besides the declaration, what reaches here (references to entities no
// declaration gave, markup of the document type) is left out, as the toolkit does.
void XMLCALL OnOther(void* user, const XML_Char* data, int length) {
    if (length <= 6 || std::memcmp(data, "<?xml ", 6) != 0) return;
    Of(user).listener->OnDeclaration(std::string_view(data, static_cast<std::size_t>(length)));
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

void Listen(XML_Parser parser, Reading& at) {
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

bool XmlNodeReader::Read(std::string_view bytes, XmlNodeListener& listener) {
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) return false;
    Reading at;
    at.parser = parser.get();
    at.listener = &listener;
    Listen(parser.get(), at);
    if (!Parse(parser.get(), bytes)) return false;
    EndText(at);
    return true;
}

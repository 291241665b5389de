#include "XmlFiles.h"

#include "FileReplacement.h"
#include "XmlNodeReader.h"
#include "XmlTreeReader.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <string>

namespace XmlFiles {

namespace {

struct ShapeCount {
    XML_Parser parser;
    int depth = 0;
    int limit = 0;
    Shape shape = Shape::Readable;
};

void Refuse(ShapeCount& count, Shape shape) {
    count.shape = shape;
    XML_StopParser(count.parser, XML_FALSE);
}

void XMLCALL OnStart(void* user, const XML_Char*, const XML_Char**) {
    auto* count = static_cast<ShapeCount*>(user);
    if (++count->depth > count->limit) Refuse(*count, Shape::TooDeep);
}

void XMLCALL OnEnd(void* user, const XML_Char*) {
    --static_cast<ShapeCount*>(user)->depth;
}

// What a document type declares between its brackets is paid for past the
// file's size: a chain of entities, each naming the one before, recurses in
// the parser once per link, past any stack, and an attribute's default is
// copied into every element it applies to, so a few hundred bytes of them
// build gigabytes. None of our files has such declarations (an external
// document type is never fetched, so naming one costs nothing): the scan
// stops at the bracket, before any of them is read.
void XMLCALL OnDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset) {
    if (hasInternalSubset) Refuse(*static_cast<ShapeCount*>(user), Shape::DeclaresDocumentType);
}

// Markup is ASCII in every encoding the toolkit reads, so for counting depth
// any encoding expat does not know may be read byte by byte. A byte past ASCII
// counts as a letter, whatever it stands for there: it may then stand in a
// name as well as in text, so that no name the toolkit reads stops the count
// before the toolkit has built its tree.
int XMLCALL AnyEncoding(void*, const XML_Char*, XML_Encoding* info) {
    constexpr int kLetter = 0xC0; // a letter names may start with
    for (int byte = 0; byte < 256; ++byte) info->map[byte] = byte < 0x80 ? byte : kLetter;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

bool ReadWholeFile(const wxString& file, std::string& bytes) {
    wxFFile in;
    {
        wxLogNull quiet;
        if (!wxFileName::FileExists(file) || !in.Open(file, "rb")) return false;
    }
    const wxFileOffset length = in.Length();
    if (length < 0) return false;
    bytes.resize(static_cast<size_t>(length));
    return in.Read(bytes.data(), bytes.size()) == bytes.size();
}

} // namespace

Shape Scan(std::string_view bytes, int limit) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return Shape::Unscanned;
    ShapeCount count{parser, 0, limit};
    XML_SetUserData(parser, &count);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    XML_SetUnknownEncodingHandler(parser, AnyEncoding, nullptr);
    // Pieces, since expat takes an int length; a token spanning two is read
    // again from its start, so they are large.
    constexpr size_t kPiece = size_t{1} << 30;
    size_t done = 0;
    do {
        const size_t size = std::min(kPiece, bytes.size() - done);
        const bool last = done + size == bytes.size();
        if (XML_Parse(parser, bytes.data() + done, static_cast<int>(size), last) != XML_STATUS_OK) break;
        done += size;
    } while (done < bytes.size());
    XML_ParserFree(parser);
    return count.shape;
}

namespace {

// Whether the scan lets the full read go ahead; the log says why not.
bool PassesScan(std::string_view bytes, const wxString& label) {
    switch (Scan(bytes)) {
    case Shape::Readable:
        return true;
    case Shape::TooDeep:
        wxLogError("%s nests its elements deeper than %d levels and is not read.", label, kMaxDepth);
        return false;
    case Shape::DeclaresDocumentType:
        wxLogError(
            "%s declares entities, attribute defaults or other markup in its document type, which none of "
            "these files holds, and is not read.",
            label);
        return false;
    case Shape::Unscanned:
        wxLogError("%s could not be checked before reading and is not read.", label);
        return false;
    }
    return false;
}

void LogUnreadable(const wxString& label) {
    wxLogError("%s is not a readable XML file.", label);
}

} // namespace

bool LoadBytes(wxXmlDocument& document, std::string_view bytes, const wxString& label) {
    document = wxXmlDocument();
    if (!PassesScan(bytes, label)) return false;
    if (XmlTreeReader::Read(document, bytes) && document.GetRoot()) return true;
    LogUnreadable(label);
    document = wxXmlDocument();
    return false;
}

bool ReadNodes(std::string_view bytes, XmlNodeListener& listener, const wxString& label) {
    if (!PassesScan(bytes, label)) return false;
    if (XmlNodeReader::Read(bytes, listener)) return true;
    LogUnreadable(label);
    return false;
}

bool Load(wxXmlDocument& document, const wxString& file) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        document = wxXmlDocument();
        wxLogError("%s cannot be read.", file);
        return false;
    }
    return LoadBytes(document, bytes, file);
}

wxXmlNode* LoadStore(wxXmlDocument& document, const wxString& file, const wxString& root, const wxString& kind,
                     const wxString& consequence) {
    if (!wxFileName::FileExists(file) || !Load(document, file)) return nullptr;
    if (document.GetRoot()->GetName() != root) {
        wxLogWarning("%s is not %s; %s.", file, kind, consequence);
        return nullptr;
    }
    return document.GetRoot();
}

bool Write(const wxXmlDocument& document, const wxString& file, wxString* problem) {
    wxMemoryOutputStream out;
    wxString reason;
    if (!document.Save(out, 1) || !out.IsOk())
        reason = "the document could not be made";
    else if (FileReplacement::Write(file, out.GetOutputStreamBuffer()->GetBufferStart(), out.GetLength(), reason))
        return true;
    wxLogError("Unable to write %s (%s); the file on disk is left as it was.", file, reason);
    if (problem) *problem = reason;
    return false;
}

wxString KeepBrokenCopy(const wxString& file) {
    wxString copy = file + ".broken";
    for (int number = 1; wxFileName::Exists(copy) && number < 1000; ++number)
        copy = wxString::Format("%s.broken.%d", file, number);
    if (!wxFileName::Exists(copy) && wxCopyFile(file, copy, false)) {
        wxLogWarning("%s could not be read and will be replaced; your file is kept as %s.", file, copy);
        return copy;
    }
    wxLogError("%s could not be read and no copy of it could be kept beside it.", file);
    return {};
}

bool IsWritableText(const wxString& text) {
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed) return false;
    }
    return true;
}

bool IsWritableElementName(const wxString& name) {
    if (name.empty()) return false;
    // Asking the reader itself keeps this check exactly as strict as loading.
    const std::string text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + name + "/>").utf8_string();
    wxLogNull quiet;
    wxXmlDocument document;
    return XmlTreeReader::Read(document, text) && document.GetRoot() && document.GetRoot()->GetName() == name;
}

} // namespace XmlFiles

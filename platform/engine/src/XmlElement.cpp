#include "XmlElement.h"

#include <expat.h>

#include <climits>
#include <string>

namespace kt {
namespace {

// Characters XML 1.0 cannot hold, even as references (the C0 controls but
// tab, line feed and carriage return), are written as kMark followed by a
// letter ('@' + code); kMark itself is doubled. The reader undoes it, so any
// name the engine was given reads back as it was.
constexpr char kMark[] = "\xEE\x80\x80"; // U+E000, a private-use character
constexpr std::size_t kMarkLength = 3;

bool Unwritable(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

std::string Unmark(const std::string& text) {
    if (text.find(kMark) == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, kMarkLength, kMark) != 0) {
            out += text[i++];
            continue;
        }
        i += kMarkLength;
        if (text.compare(i, kMarkLength, kMark) == 0) {
            out += kMark;
            i += kMarkLength;
        } else if (i < text.size() && text[i] >= '@' && text[i] < '@' + 0x20) {
            out += static_cast<char>(text[i++] - '@');
        } else {
            out += kMark; // not written by us: kept as it stands
        }
    }
    return out;
}

struct ParseState {
    XML_Parser parser = nullptr;
    std::unique_ptr<XmlElement> root;
    std::vector<XmlElement*> open;
    bool tooDeep = false;
    bool declaresDocumentType = false;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ParseState*>(data);
    if (state->open.size() >= static_cast<std::size_t>(kMaxXmlDepth)) {
        state->tooDeep = true;
        XML_StopParser(state->parser, XML_FALSE);
        return;
    }
    XmlElement* element;
    if (state->open.empty()) {
        state->root = std::make_unique<XmlElement>();
        element = state->root.get();
        element->name = name;
    } else {
        element = &state->open.back()->Add(name);
    }
    for (int i = 0; attributes[i]; i += 2) element->attributes.emplace_back(attributes[i], Unmark(attributes[i + 1]));
    state->open.push_back(element);
}

// What a document type declares between its brackets is paid for past the
// file's size: a chain of entities, each naming the one before, recurses in
// expat once per link, past any stack, and an attribute's default is copied
// into every element it applies to. No file of the engine has such
// declarations (an external document type is never fetched), so the read
// stops at the bracket, before any of them is read.
void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset) {
    if (!hasInternalSubset) return;
    auto* state = static_cast<ParseState*>(data);
    state->declaresDocumentType = true;
    XML_StopParser(state->parser, XML_FALSE);
}

void OnEnd(void* data, const XML_Char*) {
    auto* state = static_cast<ParseState*>(data);
    // Text arrives in pieces that may split a mark: undone once it is whole.
    state->open.back()->text = Unmark(state->open.back()->text);
    state->open.pop_back();
}

void OnText(void* data, const XML_Char* text, int length) {
    auto* state = static_cast<ParseState*>(data);
    if (!state->open.empty()) state->open.back()->text.append(text, length);
}

void Escape(const std::string& text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (Unwritable(static_cast<unsigned char>(c))) {
            out += kMark;
            out += static_cast<char>('@' + c);
            continue;
        }
        if (text.compare(i, kMarkLength, kMark) == 0) {
            out += kMark;
            out += kMark;
            i += kMarkLength - 1;
            continue;
        }
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
}

void Write(const XmlElement& e, int depth, std::string& out) {
    out.append(depth * 2, ' ');
    out += '<' + e.name;
    for (const auto& [key, value] : e.attributes) {
        out += ' ' + key + "=\"";
        Escape(value, out);
        out += '"';
    }
    if (e.children.empty() && e.text.empty()) {
        out += "/>\n";
        return;
    }
    out += '>';
    Escape(e.text, out);
    if (!e.children.empty()) {
        out += '\n';
        for (const auto& child : e.children) Write(*child, depth + 1, out);
        out.append(depth * 2, ' ');
    }
    out += "</" + e.name + ">\n";
}

} // namespace

const std::string* XmlElement::Attribute(const std::string& key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

std::string XmlElement::AttributeOr(const std::string& key, const std::string& fallback) const {
    const std::string* v = Attribute(key);
    return v ? *v : fallback;
}

XmlElement& XmlElement::Add(std::string childName) {
    children.push_back(std::make_unique<XmlElement>());
    children.back()->name = std::move(childName);
    return *children.back();
}

void XmlElement::Set(std::string key, std::string value) {
    attributes.emplace_back(std::move(key), std::move(value));
}

std::unique_ptr<XmlElement> ParseXml(const std::string& text, std::string* problem) {
    ParseState state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) return nullptr;
    state.parser = parser;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    bool ok = text.size() <= static_cast<std::size_t>(INT_MAX) &&
              XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    if (!ok && problem) {
        const std::string line = " at line " + std::to_string(XML_GetCurrentLineNumber(parser));
        if (state.tooDeep)
            *problem = "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels," + line;
        else if (state.declaresDocumentType)
            *problem = "entities, attribute defaults or other markup declared in its document type," + line;
        else
            *problem = XML_ErrorString(XML_GetErrorCode(parser)) + line;
    }
    XML_ParserFree(parser);
    return ok ? std::move(state.root) : nullptr;
}

std::string WriteXml(const XmlElement& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Write(root, 0, out);
    return out;
}

} // namespace kt

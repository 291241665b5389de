#include "XmlElement.h"

#include <expat.h>

namespace kt {
namespace {

struct ParseState {
    std::unique_ptr<XmlElement> root;
    std::vector<XmlElement*> open;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ParseState*>(data);
    XmlElement* element;
    if (state->open.empty()) {
        state->root = std::make_unique<XmlElement>();
        element = state->root.get();
        element->name = name;
    } else {
        element = &state->open.back()->Add(name);
    }
    for (int i = 0; attributes[i]; i += 2) element->attributes.emplace_back(attributes[i], attributes[i + 1]);
    state->open.push_back(element);
}

void OnEnd(void* data, const XML_Char*) {
    static_cast<ParseState*>(data)->open.pop_back();
}

void OnText(void* data, const XML_Char* text, int length) {
    auto* state = static_cast<ParseState*>(data);
    if (!state->open.empty()) state->open.back()->text.append(text, length);
}

void Escape(const std::string& text, std::string& out) {
    for (char c : text) {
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

std::unique_ptr<XmlElement> ParseXml(const std::string& text) {
    ParseState state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) return nullptr;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok ? std::move(state.root) : nullptr;
}

std::string WriteXml(const XmlElement& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Write(root, 0, out);
    return out;
}

} // namespace kt

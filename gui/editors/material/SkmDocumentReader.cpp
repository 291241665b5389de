/*
 * Turns the parser's callbacks into SkmDocument entries while keeping a stack of element kinds.
 * KindOf classifies each start tag from its parent's kind and appends a material or dictionary
 * straight away. OnLeaf keeps the first text of an open attribute, and OnElementEnd writes that
 * attribute or drops a dictionary or material that got nothing. Entries are appended before their
 * children are known, so each stored parent index is the last position of the parent list.
 */
#include "SkmDocumentReader.h"

#include "ParseNumbers.h"

#include <cstring>

namespace {

// The value of the named attribute, empty when it has none.
std::string_view Attribute(const char* const* attributes, const char* name) {
    // Attributes arrive as name and value pairs ended by a null name; the first match wins.
    for (const char* const* pair = attributes; *pair; pair += 2)
        if (std::strcmp(pair[0], name) == 0) return pair[1];
    return {};
}

// The types an attribute is written with; any other writes nothing.
bool IsWrittenType(const std::string& text, int* type) {
    return ParseWideInt(wxString::FromUTF8Unchecked(text.data(), text.size()), type) &&
           (*type == 4 || *type == 6 || *type == 7 || *type == 10);
}

} // namespace

SkmDocumentReader::Kind SkmDocumentReader::KindOf(std::string_view name, const char* const* attributes) {
    // The root's name is recorded even when it is not materialDocument, so the caller can reject
    // the file.
    if (open.empty()) {
        document.root = name;
        return name == "materialDocument" ? Kind::Root : Kind::Other;
    }
    switch (open.back()) {
    case Kind::Root:
        // An unnamed material becomes Other, so nothing beneath it is taken.
        if (name != "mat:material" || Attribute(attributes, "name").empty()) break;
        document.materials.emplace_back(Attribute(attributes, "name"));
        return Kind::Material;
    case Kind::Material:
        if (name == "n0:AttributeDictionaries") return Kind::Dictionaries;
        break;
    case Kind::Dictionaries:
        if (name != "n0:AttributeDictionary" || Attribute(attributes, "name").empty()) break;
        document.dictionaries.push_back(
            {std::string(Attribute(attributes, "name")), static_cast<std::uint32_t>(document.materials.size() - 1)});
        return Kind::Dictionary;
    case Kind::Dictionary:
        if (name != "n0:Attribute") break;
        // The state is cleared for each attribute, so text from an earlier attribute cannot carry
        // over to one without text.
        key = Attribute(attributes, "key");
        type = Attribute(attributes, "type");
        value.clear();
        valueRead = false;
        return Kind::Attribute;
    case Kind::Attribute:
    // Children of an attribute or of an ignored element are ignored in turn, whatever their names.
    case Kind::Other:
        break;
    }
    return Kind::Other;
}

void SkmDocumentReader::OnElementStart(std::string_view name, const char* const* attributes, int) {
    open.push_back(KindOf(name, attributes));
}

void SkmDocumentReader::EndAttribute() {
    int written = 0;
    // A type of 5, for example, writes nothing, as does an empty key or text.
    if (key.empty() || value.empty() || !IsWrittenType(type, &written)) return;
    document.attributes.push_back(
        {std::move(key), std::move(value), written, static_cast<std::uint32_t>(document.dictionaries.size() - 1)});
}

// A dictionary or material that has nothing to write is let go as soon as it ends.
void SkmDocumentReader::OnElementEnd() {
    const Kind ended = open.back();
    open.pop_back();
    const auto last = [](const auto& list) {
        return static_cast<std::uint32_t>(list.size() - 1);
    };
    if (ended == Kind::Attribute) EndAttribute();
    // Attributes are appended only under the last dictionary, so the last attribute alone tells
    // whether this dictionary got one.
    if (ended == Kind::Dictionary &&
        (document.attributes.empty() || document.attributes.back().dictionary != last(document.dictionaries)))
        document.dictionaries.pop_back();
    // The same check one level up: a material is kept only when the last kept dictionary belongs
    // to it.
    if (ended == Kind::Material &&
        (document.dictionaries.empty() || document.dictionaries.back().material != last(document.materials)))
        document.materials.pop_back();
}

void SkmDocumentReader::OnLeaf(wxXmlNodeType nodeType, std::string_view, std::string_view content, int) {
    const bool text = nodeType == wxXML_TEXT_NODE || nodeType == wxXML_CDATA_SECTION_NODE;
    // Text in elements nested inside an attribute is skipped, because those elements are open as
    // Other.
    if (!text || valueRead || open.empty() || open.back() != Kind::Attribute) return;
    value = content;
    valueRead = true;
}

#pragma once
// What the import takes of a material file's document: the root's name and,
// when it is "materialDocument", each attribute stored under its "mat:material"
// children that can be written, with its dictionary and material. An element
// the import never looks at costs nothing but its bytes, and what it keeps
// grows in steps of its own (no list is copied to grow), so a document is held
// within a few times its bytes whatever it holds.

#include "XmlNodeReader.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Names, keys and values as the parser gives them (UTF-8), not yet decoded again.
struct SkmAttribute {
    std::string key, value;
    int type = 0;                 // 4, 6, 7 or 10
    std::uint32_t dictionary = 0; // in the document's dictionaries
};
struct SkmDictionary {
    std::string name;
    std::uint32_t material = 0; // in the document's materials
};
struct SkmDocument {
    std::string root;
    // In document order; only materials with an attribute, each only with dictionaries that have one.
    std::deque<std::string> materials;
    std::deque<SkmDictionary> dictionaries;
    std::deque<SkmAttribute> attributes;
    // The bytes of the archive's entry inflated for it, whether or not they were read as a document.
    std::uint64_t inflated = 0;
};

// Fills the document from the nodes of its XML: a "mat:material" child of the
// root with a name, under it an "n0:AttributeDictionary" with a name inside an
// "n0:AttributeDictionaries", and in that an "n0:Attribute" with a key, a type
// that reads as 4, 6, 7 or 10 and a text (the element's first text or CDATA
// child).
class SkmDocumentReader : public XmlNodeListener {
public:
    explicit SkmDocumentReader(SkmDocument& document) : document(document) {}

    void OnElementStart(std::string_view name, const char* const* attributes, int line) override;
    void OnElementEnd() override;
    void OnLeaf(wxXmlNodeType type, std::string_view name, std::string_view content, int line) override;

private:
    enum class Kind { Root, Material, Dictionaries, Dictionary, Attribute, Other };
    Kind KindOf(std::string_view name, const char* const* attributes);
    void EndAttribute();

    SkmDocument& document;
    // The kind of each element open, the root first.
    std::vector<Kind> open;
    // The attribute being read: its key and type, and its text once one came.
    std::string key, type, value;
    bool valueRead = false;
};

// A small element tree read through expat and written back with escaping:
// the engine's scene, settings and library files are all XML.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kt {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<XmlElement>> children;
    std::string text;

    const std::string* Attribute(const std::string& key) const;
    std::string AttributeOr(const std::string& key, const std::string& fallback) const;
    XmlElement& Add(std::string childName);
    void Set(std::string key, std::string value);
};

// Elements nest no deeper than this in any file the engine reads: deeper
// documents are refused before they are built, whatever their size.
constexpr int kMaxXmlDepth = 256;

// Parses a whole document; null on malformed XML, with what was wrong in
// `problem` when given.
std::unique_ptr<XmlElement> ParseXml(const std::string& text, std::string* problem = nullptr);
std::string WriteXml(const XmlElement& root);

} // namespace kt

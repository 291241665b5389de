#include "XmlTreeReader.h"

#include "XmlNodeReader.h"

#include <wx/xml/xml.h>

#include <memory>

namespace {

wxString FromUtf8(std::string_view text) {
    return wxString::FromUTF8Unchecked(text.data(), text.size());
}

// The declaration's version and encoding, as the toolkit reads them: each value
// runs from after its quote to the next of the same quote.
wxString DeclaredValue(const wxString& declaration, const wxString& key) {
    const int at = declaration.Find(key);
    if (at == wxNOT_FOUND || static_cast<std::size_t>(at) + key.length() >= declaration.length()) return {};
    const std::size_t start = static_cast<std::size_t>(at) + key.length();
    return declaration.Mid(start + 1).BeforeFirst(declaration[start]);
}

// Where the tree is: the element being filled and its last child so far.
class TreeBuilding : public XmlNodeListener {
public:
    explicit TreeBuilding(wxXmlNode* root) : parent(root) {}

    // The attributes are chained in their order as they come: adding them one
    // by one walks the chain each time.
    void OnElementStart(std::string_view name, const char* const* attributes, int line) override {
        wxXmlNode* element = Append(new wxXmlNode(wxXML_ELEMENT_NODE, FromUtf8(name), wxString(), line));
        wxXmlAttribute *first = nullptr, *last = nullptr;
        for (const char* const* pair = attributes; *pair; pair += 2) {
            auto* attribute =
                new wxXmlAttribute(wxString::FromUTF8Unchecked(pair[0]), wxString::FromUTF8Unchecked(pair[1]));
            if (last)
                last->SetNext(attribute);
            else
                first = attribute;
            last = attribute;
        }
        element->SetAttributes(first);
        parent = element;
        lastChild = nullptr;
    }

    void OnElementEnd() override {
        lastChild = parent;
        parent = parent->GetParent();
    }

    void OnLeaf(wxXmlNodeType type, std::string_view name, std::string_view content, int line) override {
        Append(new wxXmlNode(type, FromUtf8(name), FromUtf8(content), line));
    }

    void OnDeclaration(std::string_view text) override {
        const wxString declaration = FromUtf8(text);
        if (declaration.Find("encoding=") != wxNOT_FOUND) encoding = DeclaredValue(declaration, "encoding=");
        if (declaration.Find("version=") != wxNOT_FOUND) version = DeclaredValue(declaration, "version=");
    }

    void OnDoctype(const wxXmlDoctype& read) override { doctype = read; }

    void Finish(wxXmlDocument& document) const {
        if (!version.empty()) document.SetVersion(version);
        if (!encoding.empty()) document.SetFileEncoding(encoding);
        document.SetDoctype(doctype);
    }

private:
    // A node after the last child of the element being filled.
    wxXmlNode* Append(wxXmlNode* node) {
        parent->InsertChildAfter(node, lastChild);
        lastChild = node;
        return node;
    }

    wxXmlNode* parent;
    wxXmlNode* lastChild = nullptr;
    wxString version;
    wxString encoding = "UTF-8";
    wxXmlDoctype doctype;
};

} // namespace

bool XmlTreeReader::Read(wxXmlDocument& document, std::string_view bytes) {
    document = wxXmlDocument();
    auto root = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxString());
    TreeBuilding building(root.get());
    if (!XmlNodeReader::Read(bytes, building)) return false;
    building.Finish(document);
    document.SetDocumentNode(root.release());
    return true;
}

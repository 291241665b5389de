#include "SkmImport.h"

#include "IDictionary.h"
#include "ISceneIterator.h"
#include "ISketchupContext.h"
#include "ITemplateMaterial.h"
#include "XmlFiles.h"
#include "ZipArchive.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kDocumentName = "document.xml";

// A number at the start of the text, read as the classic locale writes it.
template <class Number>
bool ParseClassic(const wxString& text, Number* value) {
    std::wistringstream in(text.ToStdWstring());
    in.imbue(std::locale::classic());
    Number read{};
    if (!(in >> read)) return false;
    *value = read;
    return true;
}

std::vector<const wxXmlNode*> Children(const wxXmlNode* parent, const wxString& name) {
    std::vector<const wxXmlNode*> found;
    for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name) found.push_back(child);
    return found;
}

wxString DecodedAttribute(const wxXmlNode* node, const wxString& name) {
    return DecodeEntities(node->GetAttribute(name));
}

void WriteAttribute(orvelle::iface::IDictionary* dictionary, const wxString& dictName, const wxXmlNode* attribute) {
    const wxString key = DecodedAttribute(attribute, "key");
    const wxString typeText = attribute->GetAttribute("type");
    const wxString value = DecodeEntities(attribute->GetNodeContent());
    int type = 0;
    if (key.empty() || typeText.empty() || value.empty() || !ParseClassic(typeText, &type)) return;
    const std::wstring dict = dictName.ToStdWstring();
    const std::wstring name = key.ToStdWstring();
    switch (type) {
    case 4: {
        int number = 0;
        if (ParseClassic(value, &number)) dictionary->SetInt(dict.c_str(), name.c_str(), number);
        break;
    }
    case 6: {
        double number = 0;
        if (ParseClassic(value, &number)) dictionary->SetFloat(dict.c_str(), name.c_str(), static_cast<float>(number));
        break;
    }
    case 7:
        dictionary->SetBool(dict.c_str(), name.c_str(), value == "1");
        break;
    case 10:
        dictionary->SetString(dict.c_str(), name.c_str(), value.ToStdWstring());
        break;
    default:
        break;
    }
}

void ImportMaterial(const wxXmlNode* element, orvelle::iface::ISceneIterator* scene) {
    const wxString name = DecodedAttribute(element, "name");
    if (name.empty()) return;
    reference_pointer<orvelle::iface::ITemplateMaterial> material(scene->FindMaterial(name.ToStdWstring().c_str()));
    if (!material) return;
    reference_pointer<orvelle::iface::IDictionary> dictionary(material->GetAttributeDictionary());
    if (!dictionary) return;
    for (const wxXmlNode* dictionaries : Children(element, "n0:AttributeDictionaries"))
        for (const wxXmlNode* dict : Children(dictionaries, "n0:AttributeDictionary")) {
            const wxString dictName = DecodedAttribute(dict, "name");
            if (dictName.empty()) continue;
            for (const wxXmlNode* attribute : Children(dict, "n0:Attribute"))
                WriteAttribute(dictionary.get(), dictName, attribute);
        }
}

} // namespace

wxString DecodeEntities(const wxString& text) {
    wxString decoded = text;
    decoded.Replace("&lt;", "<");
    decoded.Replace("&gt;", ">");
    decoded.Replace("&amp;", "&");
    return decoded;
}

bool ReadSkmDocument(const wxString& skmPath, wxXmlDocument& document) {
    document = wxXmlDocument();
    ZipArchive archive(skmPath);
    ZipArchive::Entry entry;
    for (bool more = archive.First(entry); more; more = archive.Next(entry)) {
        if (entry.folder || entry.link || ZipArchive::BaseName(entry.name) != kDocumentName) continue;
        // The declared size is checked before anything is allocated, and the
        // read never goes past it.
        if (entry.size > kSkmDocumentBytes) continue;
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(entry.size));
        const bool read = archive.Read(kSkmDocumentBytes, [&](const char* data, std::size_t size) {
            bytes.append(data, size);
            return true;
        });
        // Read into the caller's document: a copy of the tree costs the square of its siblings.
        if (read && XmlFiles::LoadBytes(document, bytes, skmPath + " (document.xml)")) return true;
    }
    return false;
}

int ImportSkmFolder(const wxString& folder, orvelle::iface::ISketchupContext* context) {
    orvelle::iface::ISceneIterator* scene = context ? context->GetSceneIterator() : nullptr;
    wxArrayString files;
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder)) return 0;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.skm", wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        files.Add(wxFileName(folder, name).GetFullPath());
    // Name order, so that two files setting one attribute always end the same way.
    files.Sort();
    int count = 0;
    for (const wxString& file : files) {
        wxXmlDocument document;
        if (!ReadSkmDocument(file, document) || document.GetRoot()->GetName() != "materialDocument") continue;
        const wxXmlNode* root = document.GetRoot();
        ++count;
        if (!scene) continue;
        for (const wxXmlNode* element : Children(root, "mat:material")) ImportMaterial(element, scene);
    }
    return count;
}

/*
 * Imports material attributes from .skm archives. ImportSkmFolder lists the files and sorts them.
 * ReadSkmDocument finds document.xml, checks its declared size, inflates it into memory and parses
 * it with SkmDocumentReader. WriteDocument then walks the kept materials and attributes together
 * and hands each attribute to WriteAttribute for conversion by its type. One budget serves all
 * files, because each read's inflated size is taken from what later files may read.
 */
#include "SkmImport.h"

#include "IDictionary.h"
#include "ISceneIterator.h"
#include "ISketchupContext.h"
#include "ITemplateMaterial.h"
#include "ParseNumbers.h"
#include "XmlFiles.h"
#include "ZipArchive.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kDocumentName = "document.xml";

// Names, keys and values are kept raw as UTF-8 and decoded only when written.
wxString Decoded(const std::string& text) {
    return DecodeEntities(wxString::FromUTF8Unchecked(text.data(), text.size()));
}

void WriteAttribute(orvelle::iface::IDictionary* dictionary, const wxString& dictName, const SkmAttribute& attribute) {
    const wxString key = Decoded(attribute.key);
    const wxString value = Decoded(attribute.value);
    const std::wstring dict = dictName.ToStdWstring();
    const std::wstring name = key.ToStdWstring();
    int whole = 0;
    double number = 0;
    // Type 6 is parsed with "." as the decimal point. Type 7 is true only for exactly "1", so
    // "true" writes false. An int or float that does not parse writes nothing.
    switch (attribute.type) {
    case 4:
        if (ParseWideInt(value, &whole)) dictionary->SetInt(dict.c_str(), name.c_str(), whole);
        break;
    case 6:
        if (ParseDouble(value, &number)) dictionary->SetFloat(dict.c_str(), name.c_str(), static_cast<float>(number));
        break;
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

// Writes the document's attributes onto the model's materials of their names, each material looked up once.
void WriteDocument(const SkmDocument& document, orvelle::iface::ISceneIterator* scene) {
    // One iterator serves every material, because attributes are in document order and grouped by
    // material. Each material's run starts where the previous one ended.
    auto attribute = document.attributes.begin();
    for (std::uint32_t index = 0; index < document.materials.size(); ++index) {
        const auto ofMaterial = [&] {
            return attribute != document.attributes.end() &&
                   document.dictionaries[attribute->dictionary].material == index;
        };
        const std::wstring name = Decoded(document.materials[index]).ToStdWstring();
        reference_pointer<orvelle::iface::ITemplateMaterial> material(scene->FindMaterial(name.c_str()));
        reference_pointer<orvelle::iface::IDictionary> dictionary(material ? material->GetAttributeDictionary()
                                                                           : nullptr);
        // The run is consumed even when the model lacks the material, so the next material's run
        // still lines up.
        for (; ofMaterial(); ++attribute)
            if (dictionary)
                WriteAttribute(dictionary.get(), Decoded(document.dictionaries[attribute->dictionary].name),
                               *attribute);
    }
}

// The archive's first file entry of the document's name: the file's one document.
bool FindDocument(ZipArchive& archive, ZipArchive::Entry& entry) {
    // Folders and links are skipped, and only the last name component is compared, so
    // "a/document.xml" also matches.
    for (bool more = archive.First(entry); more; more = archive.Next(entry))
        if (!entry.folder && !entry.link && ZipArchive::BaseName(entry.name) == kDocumentName) return true;
    return false;
}

wxString Size(std::uint64_t bytes) {
    return wxFileName::GetHumanReadableSize(wxULongLong(bytes), "0 B", 1, wxSIZE_CONV_TRADITIONAL);
}

// Whether the limits let the document be inflated; the log says why not.
bool WithinLimits(const ZipArchive::Entry& entry, const SkmImportLimits& limits, const wxString& label) {
    // Both checks use the declared size before anything is read. A 20 MiB claim fails the 16 MiB
    // document limit. With 250 MiB already read, a 10 MiB claim fails the remaining 6 MiB.
    if (entry.size > limits.documentBytes) {
        wxLogError("%s claims %s, more than the %s a material file's document may have, and is not read.", label,
                   Size(entry.size), Size(limits.documentBytes));
        return false;
    }
    if (entry.size > limits.totalBytes) {
        wxLogError("%s claims %s, more than the %s of documents this import may still read, and is not read.", label,
                   Size(entry.size), Size(limits.totalBytes));
        return false;
    }
    return true;
}

} // namespace

wxString DecodeEntities(const wxString& text) {
    wxString decoded = text;
    // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and not "<": only one level is
    // undone.
    decoded.Replace("&lt;", "<");
    decoded.Replace("&gt;", ">");
    decoded.Replace("&amp;", "&");
    return decoded;
}

bool ReadSkmDocument(const wxString& skmPath, SkmDocument& document, const SkmImportLimits& limits) {
    // The document is reset first, so a file without a document leaves no root from an earlier
    // read.
    document = SkmDocument();
    const wxString label = skmPath + " (document.xml)";
    ZipArchive archive(skmPath);
    ZipArchive::Entry entry;
    // The declared size is checked before anything is allocated, and the read never goes past it.
    if (!FindDocument(archive, entry) || !WithinLimits(entry, limits, label)) return false;
    document.inflated = entry.size;
    std::string bytes;
    // The reserve is bounded by WithinLimits, and Read is given the claim as its limit, so bytes
    // never grows past entry.size.
    bytes.reserve(static_cast<std::size_t>(entry.size));
    const bool read = archive.Read(entry.size, [&](const char* data, std::size_t size) {
        bytes.append(data, size);
        return true;
    });
    SkmDocumentReader reader(document);
    if (read && XmlFiles::ReadNodes(bytes, reader, label)) return true;
    // A failed parse can leave partial lists behind. Inflated is set again because those bytes
    // still count against the total.
    document = SkmDocument();
    document.inflated = entry.size;
    return false;
}

int ImportSkmFolder(const wxString& folder, orvelle::iface::ISketchupContext* context, const SkmImportLimits& limits) {
    // Without a context the files are still read and counted, but nothing is written.
    orvelle::iface::ISceneIterator* scene = context ? context->GetSceneIterator() : nullptr;
    wxArrayString files;
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder)) return 0;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.skm", wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        files.Add(wxFileName(folder, name).GetFullPath());
    // Name order, so that two files setting one attribute always end the same way.
    files.Sort();
    SkmImportLimits left = limits;
    int count = 0;
    for (const wxString& file : files) {
        SkmDocument document;
        const bool read = ReadSkmDocument(file, document, left);
        // The size is subtracted before the root check, so a rejected document still uses up
        // budget. It cannot go below zero, because a claim larger than totalBytes is refused with
        // inflated left at 0.
        left.totalBytes -= document.inflated;
        if (!read || document.root != "materialDocument") continue;
        ++count;
        if (!scene) continue;
        WriteDocument(document, scene);
    }
    return count;
}

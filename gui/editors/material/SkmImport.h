#pragma once
// Material attributes from the modeller's own material files (".skm": a zip
// archive holding "document.xml"): the attribute dictionaries stored in a
// file are written onto the open model's materials of the same names.

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <cstdint>

namespace orvelle::iface {
class ISketchupContext;
}

// The largest "document.xml" read; a larger one is skipped unread.
constexpr std::uint64_t kSkmDocumentBytes = std::uint64_t{16} << 20;

// Reads into `document` the first entry named "document.xml" (in any folder of
// the archive) that parses as XML; false, with an empty document (no root),
// when there is none.
bool ReadSkmDocument(const wxString& skmPath, wxXmlDocument& document);

// Reads every ".skm" file directly inside the folder (in name order; sub-folders
// are not searched) and writes their attributes through the materials'
// dictionaries. Answers the number of files read with a "materialDocument" root,
// whether or not the model has their materials.
int ImportSkmFolder(const wxString& folder, orvelle::iface::ISketchupContext* context);

// Undoes the three entities a writer escaped once more than XML needs:
// "&lt;", then "&gt;", then "&amp;".
wxString DecodeEntities(const wxString& text);

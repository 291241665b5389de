#pragma once
// Material attributes from the modeller's own material files (".skm": a zip
// archive holding "document.xml"): the attribute dictionaries stored in a
// file are written onto the open model's materials of the same names.

#include "SkmDocumentReader.h"

#include <wx/string.h>

#include <cstdint>

namespace orvelle::iface {
class ISketchupContext;
}

// What an import inflates at most: each file's document, and all of them together (sixteen of the largest
// documents, a few seconds of reading; a real document is a few kilobytes). A document past either is refused
// unread, with a line in the log.
struct SkmImportLimits {
    std::uint64_t documentBytes = std::uint64_t{16} << 20;
    std::uint64_t totalBytes = std::uint64_t{256} << 20;
};

// Reads into `document` what the import takes of the file's one document: its
// first file entry named "document.xml" (in any folder of the archive). False,
// with an empty document (no root), when there is none, it does not parse, or
// it declares more bytes than a document may have or than `limits.totalBytes`
// (what the import may still read); `inflated` tells what the read cost either way.
bool ReadSkmDocument(const wxString& skmPath, SkmDocument& document, const SkmImportLimits& limits = {});

// Reads every ".skm" file directly inside the folder (in name order; sub-folders
// are not searched) and writes their attributes through the materials'
// dictionaries. Answers the number of files read with a "materialDocument" root,
// whether or not the model has their materials.
int ImportSkmFolder(const wxString& folder, orvelle::iface::ISketchupContext* context,
                    const SkmImportLimits& limits = {});

// Undoes the three entities a writer escaped once more than XML needs:
// "&lt;", then "&gt;", then "&amp;".
wxString DecodeEntities(const wxString& text);

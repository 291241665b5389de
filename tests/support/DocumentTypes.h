#pragma once
// XML documents whose document type declares something of every kind, each
// with what its declarations would multiply were they honoured: two thousand
// elements that eight 512-byte attribute defaults would each be given, or two
// thousand references to a 4 KB entity. Beside them, document types that only
// name declarations kept elsewhere, which no reader fetches, so those
// documents are read. For the tables that hold every XML reader to refusing
// the first at a cost within a small multiple of the file.

#include <cstddef>
#include <string>
#include <vector>

namespace orvelle::testkit {

struct DocumentTypeCase {
    std::string name;
    std::string doctype; // what follows "<!DOCTYPE root"; none when empty
    std::string filler;  // what the declarations would multiply, inside the root
    bool read;           // whether a reader reads the document

    // The document: the declaration, the document type, then the root element
    // (its name followed by `attributes`) holding `body` and the filler.
    std::string Document(const std::string& root, const std::string& attributes, const std::string& body) const;
};

std::vector<DocumentTypeCase> DocumentTypeCases();

// The heap a read may hold at its most: a small multiple of its file, beside
// what reading any file at all takes.
std::size_t ReadHeapBound(std::size_t fileBytes);

} // namespace orvelle::testkit

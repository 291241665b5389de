/*
 * Builds the XML documents for the document-type tables. Each case holds a document-type tail and
 * a filler, and Document wraps them around a caller's root name, attributes and body. The first
 * cases declare something that would multiply the filler if honoured. The last three declare
 * nothing inside the document and are marked as read. ReadHeapBound gives the heap a read may use
 * for a file of a given size.
 */
#include "DocumentTypes.h"

namespace orvelle::testkit {

namespace {

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Eight attributes of the element "e", each declared with the given type and default.
std::string Defaults(const std::string& declared) {
    std::string list;
    // Defaults("CDATA \"x\"") gives "<!ATTLIST e a0 CDATA \"x\" a1 CDATA \"x\" ... a7 CDATA
    // \"x\">".
    for (int i = 0; i < 8; ++i) list += " a" + std::to_string(i) + " " + declared;
    return "<!ATTLIST e" + list + ">";
}

} // namespace

std::string DocumentTypeCase::Document(const std::string& root, const std::string& attributes,
                                       const std::string& body) const {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The doctype text begins with its own space or is empty: root "r" with " []" gives "<!DOCTYPE
    // r []>", and an empty doctype leaves the line out.
    if (!doctype.empty()) text += "<!DOCTYPE " + root + doctype + ">\n";
    // The filler follows the caller's body inside the root element, so the declared defaults or
    // entities would apply to it.
    return text + "<" + root + attributes + ">" + body + filler + "</" + root + ">\n";
}

std::vector<DocumentTypeCase> DocumentTypeCases() {
    const std::string value(512, 'v');
    const std::string entity(4096, 't');
    // The 2000 elements take 8000 bytes, but eight 512-byte defaults on each would add 8192000
    // bytes.
    const std::string elements = Repeated("<e/>", 2000);
    // The 2000 references take 6000 bytes and would expand to 2000 × 4096 = 8192000 bytes.
    const std::string references = Repeated("&t;", 2000);
    const std::string defaults = Defaults("CDATA \"" + value + "\"");
    return {
        {"attribute defaults", " [" + defaults + "]", elements, false},
        {"fixed attribute defaults", " [" + Defaults("CDATA #FIXED \"" + value + "\"") + "]", elements, false},
        {"an enumerated attribute's default", " [<!ATTLIST e a (" + value + "|w) \"" + value + "\">]", elements, false},
        {"attribute defaults through a parameter entity", " [<!ENTITY % d '" + defaults + "'>%d;]", elements, false},
        {"an internal entity", " [<!ENTITY t \"" + entity + "\">]", references, false},
        {"an external entity", " [<!ENTITY t SYSTEM \"/dev/zero\">]", references, false},
        {"an unparsed entity", " [<!NOTATION n SYSTEM \"viewer\"><!ENTITY u SYSTEM \"u.bin\" NDATA n>]", "", false},
        {"element declarations", " [<!ELEMENT e EMPTY><!ELEMENT f (e|g)*>]", elements, false},
        {"a notation", " [<!NOTATION n PUBLIC \"-//Orvelle//Viewer//EN\">]", "", false},
        {"a comment and an instruction", " [<!-- a note --><?target data?>]", "", false},
        {"an empty internal subset", " []", "", false},
        {"declarations both outside and inside", " SYSTEM \"outside.dtd\" [" + defaults + "]", elements, false},
        {"declarations outside only", " SYSTEM \"outside.dtd\"", "", true},
        {"public declarations outside only", " PUBLIC \"-//Orvelle//Outside//EN\" \"outside.dtd\"", "", true},
        {"no document type", "", "", true},
    };
}

std::size_t ReadHeapBound(std::size_t fileBytes) {
    // This is 256 KiB plus four times the file; a 10000-byte file gives 262144 + 40000 = 302144
    // bytes.
    return (std::size_t{256} << 10) + 4 * fileBytes;
}

} // namespace orvelle::testkit

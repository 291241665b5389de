// The GUI's XML read: the tree the toolkit's own read gives, and tokens of
// megabytes (an attribute, a text of many lines, a comment, a CDATA section)
// read whole. Its time against the file's size is in bench/gui_files.
#include "XmlFiles.h"
#include "XmlTreeReader.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Every node with its type, name, line, attributes in order and content.
void Dump(const wxXmlNode* node, int depth, std::ostringstream& out) {
    for (; node; node = node->GetNext()) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node->GetType() << " <"
            << node->GetName().utf8_string() << "> line " << node->GetLineNumber();
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            out << " " << a->GetName().utf8_string() << "=[" << a->GetValue().utf8_string() << "]";
        out << " {" << node->GetContent().utf8_string() << "}\n";
        Dump(node->GetChildren(), depth + 1, out);
    }
}

std::string Dump(const wxXmlDocument& document) {
    std::ostringstream out;
    const wxXmlDoctype& doctype = document.GetDoctype();
    out << "version " << document.GetVersion().utf8_string() << ", encoding "
        << document.GetFileEncoding().utf8_string() << ", doctype " << doctype.GetRootName().utf8_string() << " "
        << doctype.GetSystemId().utf8_string() << " " << doctype.GetPublicId().utf8_string() << "\n";
    if (document.IsOk()) Dump(document.GetDocumentNode(), 0, out);
    return out.str();
}

std::string ByToolkit(const std::string& bytes, bool& read) {
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxXmlDocument document;
    read = document.Load(in);
    return Dump(document);
}

TEST(XmlTreeReader, GivesTheTreeTheToolkitsReadGives) {
    const std::vector<std::string> cases = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Options>\n  <a x=\"1\" y=\"&amp;&lt;\" z='q'/>\n</Options>\n",
        "<r>\n  leading line\n  and  more &amp; text\n</r>",
        "<r>a<!-- note -->b<![CDATA[ <raw>\n&x; ]]>  <![CDATA[]]>\n  tail</r>",
        "<?xml version='1.0'?><!-- before --><?target some data?><r><?inner?></r><!-- after -->",
        "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>",
        "<!DOCTYPE r PUBLIC \"-//P//EN\" \"p.dtd\"><r>&undeclared;x</r>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9t\xe9\">caf\xe9</r>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80 \x93quoted\x94</r>",
        "<r>\r\n\t \r\n</r>",
        "<r>  <b/>  text  <c/>\n</r>",
        "<r attr=\"a&#10;b&#x9;c\">&#233;&#x1F600;</r>",
        "<r><a></r>",
        "<r/><second/>",
        "",
        "not xml",
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><r/>",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        wxLogNull quiet;
        bool toolkitRead = false;
        const std::string expected = ByToolkit(bytes, toolkitRead);
        wxXmlDocument document;
        EXPECT_EQ(XmlTreeReader::Read(document, bytes), toolkitRead);
        EXPECT_EQ(Dump(document), expected);
    }
}

// The parser hands an encoding it does not know to the reader, which can only give it a table of one byte a
// character: one of two- or four-byte characters under a name the parser does not know (the conversion of each
// byte read past the byte, on the stack) is refused, whatever the bytes; one-byte encodings are read through the
// table.
TEST(XmlTreeReader, AnEncodingOfWiderCharactersThanABytesIsRefused) {
    struct Case {
        const char* encoding;
        bool read;
    } cases[] = {
        {"UTF16", false},     {"UCS-2", false}, {"UCS-4", false},       {"UTF32", false},
        {"ISO-8859-2", true}, {"KOI8-R", true}, {"windows-1252", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?><Options/>";
        wxLogNull quiet;
        wxXmlDocument document;
        EXPECT_EQ(XmlTreeReader::Read(document, bytes), c.read);
        EXPECT_EQ(XmlFiles::LoadBytes(document, bytes, "options.xml"), c.read);
        if (c.read) {
            EXPECT_EQ(document.GetRoot()->GetName(), "Options");
        }
    }
}

// Megabytes in one token, through the read every GUI XML file goes through.
TEST(XmlTreeReader, ATokenOfMegabytesIsReadWhole) {
    const std::size_t size = std::size_t{4} << 20;
    const std::string letters(size, 'v'), lines(size, '\n');
    struct Case {
        const char* name;
        std::string head, content, tail;
        wxXmlNodeType type; // of the root's first child; an element: the root's attribute
    } cases[] = {
        {"an attribute", "<Options value=\"", letters, "\"/>", wxXML_ELEMENT_NODE},
        {"a text of single line breaks after one letter", "<Options>", std::string(1, 'x').append(lines), "</Options>",
         wxXML_TEXT_NODE},
        {"a comment", "<Options><!--", letters, "--></Options>", wxXML_COMMENT_NODE},
        {"a CDATA section of lines", "<Options><![CDATA[", lines, "]]></Options>", wxXML_CDATA_SECTION_NODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = std::string(c.head).append(c.content).append(c.tail);
        wxXmlDocument document;
        ASSERT_TRUE(XmlFiles::LoadBytes(document, bytes, "large.xml"));
        const wxXmlNode* root = document.GetRoot();
        wxString read = root->GetAttribute("value");
        if (c.type != wxXML_ELEMENT_NODE) {
            ASSERT_NE(root->GetChildren(), nullptr);
            EXPECT_EQ(root->GetChildren()->GetType(), c.type);
            read = root->GetChildren()->GetContent();
        }
        EXPECT_EQ(read.length(), c.content.size());
        EXPECT_TRUE(read.utf8_string() == c.content);
    }
}

} // namespace

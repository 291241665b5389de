/*
 * Supports material tests that drive the Ruby host from C++. Each test opens a new model holding
 * one coloured material in $m, points the resource collection's temporary folder at an export
 * folder and clears it, then reads and writes the material's attributes as Ruby source text.
 * Results come back as inspect strings, so tests compare Ruby text. The folder is one static per
 * process, shared by every test in it.
 */
#include "MaterialTestSupport.h"

#include "AppObject.h"
#include "ResourceCollection.h"
#include "TemporaryFolder.h"

#include "Win32Strings.h"

#include <filesystem>
#include <fstream>

namespace orvelle::testkit {

namespace {

std::string Inspect(const std::string& expression) {
    // The parentheses make inspect apply to the whole expression, not only to its last term.
    VALUE text = Eval("(" + expression + ").inspect");
    // Copies by length, so a NUL inside the Ruby string is kept.
    return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}

const std::filesystem::path& TestFolder() {
    // Made on the first call and kept for the rest of the process.
    static const TemporaryFolder folder("orvelle-materials");
    return folder.Path();
}

// Most significant byte first; e.g. 300 appends 0, 0, 1, 44.
void BigEndian32(std::string& out, int value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

} // namespace

void HostMaterialTest::SetUp() {
    // ||= keeps one extension object across every test in the process; ASSERT_NE leaves SetUp when
    // it made no application.
    app_ = orvelle::ruby::AppOfValue(Eval("$material_owner ||= OrvelleLib.new"));
    ASSERT_NE(app_, nullptr);
    // Host textures are written out here, as into the GUI's temporary folder.
    std::filesystem::create_directories(TestPath("export"));
    orvelle::ResourceCollection::Instance()->SetTempFolder(win32::Utf8ToWideChar(TestPath("export")));
    orvelle::ResourceCollection::Instance()->Clear();
    Eval(
        "Sketchup.file_new; $m = Sketchup.active_model.materials.add('Brick'); "
        "$m.color = Sketchup::Color.new(51, 102, 153)");
}

reference_pointer<orvelle::ruby::rubyMaterial> HostMaterialTest::Adapter(const std::string& material,
                                                                         orvelle::iface::ILibrary* library) {
    return new orvelle::ruby::rubyMaterial(Eval(material), library, app_);
}

std::string HostMaterialTest::Stored(const std::string& dictionary, const std::string& key,
                                     const std::string& material) {
    // dictionary and key go between single quotes in Ruby text; Store's rubyValue is Ruby source
    // itself, so a string value must carry its own quotes.
    return Inspect(material + ".get_attribute('" + dictionary + "', '" + key + "')");
}

void HostMaterialTest::Store(const std::string& dictionary, const std::string& key, const std::string& rubyValue,
                             const std::string& material) {
    Eval(material + ".set_attribute('" + dictionary + "', '" + key + "', " + rubyValue + ")");
}

std::string HostMaterialTest::Snapshot(const std::string& material) {
    // || [] makes a material with no dictionaries inspect as "[]" rather than fail.
    return Inspect("(" + material + ".attribute_dictionaries || []).map { |d| [d.name, d.to_h] }");
}

std::string HostMaterialTest::TestPath(const std::string& name) {
    return (TestFolder() / name).string();
}

// Writes 29 bytes: the 8-byte signature, the header length 13, the tag, width and height
// big-endian, and five header bytes; the file is rewritten on every call.
std::string HostMaterialTest::PictureFile(const std::string& name, int width, int height) {
    const std::string file = TestPath(name);
    // The host reads a PNG's size from its header; the pixels are never decoded.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    BigEndian32(bytes, 13);
    bytes += "IHDR";
    BigEndian32(bytes, width);
    BigEndian32(bytes, height);
    bytes += std::string("\x08\x02\x00\x00\x00", 5);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

} // namespace orvelle::testkit

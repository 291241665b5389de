#include "LanguageFile.h"

#include <wx/ffile.h>
#include <wx/strconv.h>

#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderSize = 28;
// Larger than any interface's catalogue by far; a larger file is not one of ours.
constexpr wxFileOffset kLargestFile = 64 * 1024 * 1024;

class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t size, bool swapped) : bytes_(bytes), size_(size), swapped_(swapped) {}

    std::uint32_t At(std::uint64_t offset) const {
        const std::uint8_t* p = bytes_ + offset;
        if (swapped_) return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }

    // A table of `count` (length, offset) pairs at `offset`, each string inside the file
    // with its terminator.
    bool TableIsSound(std::uint64_t offset, std::uint64_t count, const char* name, wxString& problem) const {
        if (offset > size_ || count * 8 > size_ - offset) {
            problem = wxString::Format("the table of %s lies outside the file", name);
            return false;
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t length = At(offset + i * 8), start = At(offset + i * 8 + 4);
            if (start >= size_ || length >= size_ - start) {
                problem = wxString::Format("%s string %llu lies outside the file", name, (unsigned long long)i);
                return false;
            }
            if (bytes_[start + length] != 0) {
                problem = wxString::Format("%s string %llu is not terminated", name, (unsigned long long)i);
                return false;
            }
        }
        return true;
    }

    // String `index` of the (length, offset) table at `offset`, once the table is known to be sound.
    std::string_view String(std::uint64_t offset, std::uint64_t index) const {
        return {reinterpret_cast<const char*>(bytes_) + At(offset + index * 8 + 4), At(offset + index * 8)};
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    bool swapped_;
};

// The toolkit reads the plural forms from the catalogue's header (the translation of an empty first original)
// and parses "nplurals=N; plural=FORMULA;" on the line of "Plural-Forms:". Its parser leaks the parsed formula when
// anything but blanks follows that second semicolon (a second "plural=", say), and every start of the add-on would
// leak again: such a line is refused.
// Which entry the toolkit takes for the header turns on how it reads the first original (as a C string, so one
// that starts with a NUL is empty to it, whatever its length): rather than follow that reading, every translation
// is held to this, which no sound catalogue's texts come near.
bool PluralFormsAreSound(std::string_view header, wxString& problem) {
    constexpr std::string_view kField = "Plural-Forms:";
    header = header.substr(0, header.find('\0')); // the toolkit reads it as a C string
    const std::size_t field = header.find(kField);
    if (field == std::string_view::npos) return true;
    std::string_view line = header.substr(field + kField.size());
    line = line.substr(0, line.find('\n'));
    const std::size_t first = line.find(';');
    const std::size_t second = first == std::string_view::npos ? first : line.find(';', first + 1);
    if (second == std::string_view::npos) return true;
    if (line.find_first_not_of(" \t\r\v\f", second + 1) == std::string_view::npos) return true;
    problem = "the catalogue's plural forms go on after their formula";
    return false;
}

// The toolkit converts every text of a catalogue whose header names a charset other than UTF-8 as a C string, up to
// the charset's NUL: in a charset whose NUL takes more than one byte (UTF-16, UTF-32) it reads past each text and
// past the file. A catalogue's charset keeps ASCII as it is (gettext's rule), so such a charset is refused, judged
// by the toolkit's own conversion for it; the header is looked for in every translation, as above.
bool CharsetIsSound(std::string_view header, wxString& problem) {
    constexpr std::string_view kField = "Content-Type: text/plain; charset=";
    header = header.substr(0, header.find('\0'));
    const std::size_t field = header.find(kField);
    if (field == std::string_view::npos) return true;
    std::string_view charset = header.substr(field + kField.size());
    charset = charset.substr(0, charset.find('\n'));
    const wxString name = wxString::FromUTF8(charset.data(), charset.size());
    if (name.empty() || name == "CHARSET" || name.Lower() == "utf-8") return true;
    if (wxCSConv(name).GetMBNulLen() == 1) return true;
    problem = "the catalogue's charset " + name + " does not keep ASCII as it is";
    return false;
}

} // namespace

bool LanguageFile::Check(const std::uint8_t* bytes, std::size_t size, wxString& problem) {
    if (!bytes || size < kHeaderSize) {
        problem = "the file is shorter than a catalogue's header";
        return false;
    }
    const Reader little(bytes, size, false);
    const std::uint32_t magic = little.At(0);
    if (magic != kMagic && magic != kSwappedMagic) {
        problem = "the file is not a catalogue";
        return false;
    }
    const Reader reader(bytes, size, magic == kSwappedMagic);
    if ((reader.At(4) >> 16) > 1) {
        problem = "the catalogue's revision is unknown";
        return false;
    }
    // The toolkit reads the first entry (the catalogue's own header) whatever the count says.
    const std::uint64_t count = reader.At(8);
    if (count == 0) {
        problem = "the catalogue has no entries";
        return false;
    }
    const std::uint64_t originals = reader.At(12), translations = reader.At(16);
    if (!reader.TableIsSound(originals, count, "original", problem) ||
        !reader.TableIsSound(translations, count, "translated", problem))
        return false;
    for (std::uint64_t entry = 0; entry < count; ++entry)
        if (!PluralFormsAreSound(reader.String(translations, entry), problem) ||
            !CharsetIsSound(reader.String(translations, entry), problem))
            return false;
    return true;
}

bool LanguageFile::CheckFile(const wxString& path, wxString& problem) {
    wxFFile file(path, "rb");
    const wxFileOffset length = file.IsOpened() ? file.Length() : -1;
    if (length < 0 || length > kLargestFile) {
        problem = length < 0 ? "the file cannot be read" : "the file is too large for a catalogue";
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        problem = "the file cannot be read";
        return false;
    }
    return Check(bytes.data(), bytes.size(), problem);
}

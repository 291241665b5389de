#include "LanguageFile.h"

#include <wx/ffile.h>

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

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    bool swapped_;
};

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
    return reader.TableIsSound(reader.At(12), count, "original", problem) &&
           reader.TableIsSound(reader.At(16), count, "translated", problem);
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

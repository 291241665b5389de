#include "ExrClaim.h"

#include "TextureFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kt {
namespace {

constexpr std::uint32_t kTiled = 0x200, kLongNames = 0x400, kDeep = 0x800, kMultiPart = 0x1000;

// What the header names that the chunks' count depends on.
struct Header {
    std::int64_t xMin = 0, yMin = 0, xMax = -1, yMax = -1;
    int compression = -1;
    std::uint32_t tileWidth = 0, tileHeight = 0;
    int levelMode = 0;
    bool roundUp = false, windowGiven = false, tilesGiven = false;
};

// A name or a type's name, ended by a zero within `longest` characters.
bool ReadName(TextureFile::Cursor& at, std::size_t longest, std::string& name) {
    name.clear();
    for (;;) {
        const int c = at.Next();
        if (c < 0) return false;
        if (c == 0) return true;
        if (name.size() == longest) return false;
        name += static_cast<char>(c);
    }
}

std::int32_t Signed(const unsigned char* bytes) {
    return static_cast<std::int32_t>(TextureFile::Little(bytes, 4));
}

// The attributes to the empty name that ends them. `end` is where the table of chunks starts.
Unreadable ReadAttributes(const TextureFile& file, bool longNames, Header& header, std::uint64_t& end) {
    TextureFile::Cursor at(file, 8);
    const std::size_t longest = longNames ? 255 : 31;
    std::string name, type;
    for (;;) {
        if (!ReadName(at, longest, name)) return at.Next() < 0 ? Unreadable::kCutShort : Unreadable::kNotAPicture;
        if (name.empty()) break;
        if (!ReadName(at, longest, type)) return Unreadable::kCutShort;
        unsigned char sizeBytes[4];
        for (unsigned char& b : sizeBytes) {
            const int c = at.Next();
            if (c < 0) return Unreadable::kCutShort;
            b = static_cast<unsigned char>(c);
        }
        const std::int32_t size = Signed(sizeBytes);
        if (size < 0) return Unreadable::kNotAPicture;
        const std::uint64_t value = at.At();
        if (!at.Skip(static_cast<std::uint64_t>(size))) return Unreadable::kCutShort;
        unsigned char bytes[16] = {};
        if (name == "dataWindow" && type == "box2i" && size == 16) {
            file.Read(value, bytes, 16);
            header.xMin = Signed(bytes), header.yMin = Signed(bytes + 4);
            header.xMax = Signed(bytes + 8), header.yMax = Signed(bytes + 12);
            header.windowGiven = true;
        } else if (name == "compression" && type == "compression" && size == 1) {
            file.Read(value, bytes, 1);
            header.compression = bytes[0];
        } else if (name == "tiles" && type == "tiledesc" && size == 9) {
            file.Read(value, bytes, 9);
            header.tileWidth = TextureFile::Little(bytes, 4), header.tileHeight = TextureFile::Little(bytes + 4, 4);
            header.levelMode = bytes[8] & 0x0f;
            header.roundUp = (bytes[8] >> 4) != 0;
            header.tilesGiven = true;
        }
    }
    end = at.At();
    return Unreadable::kNone;
}

// Scan lines a chunk holds in each coding: none, run-length, zip of one line, zip, PIZ, PXR24, B44, B44A, DWAA, DWAB.
constexpr int kLinesPerChunk[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};

std::uint64_t Levels(std::uint64_t size, bool roundUp) {
    int levels = 1;
    for (std::uint64_t s = size; s > 1; s >>= 1) ++levels;
    // Rounding up makes one level more when the size is not a power of two.
    if (roundUp && (size & (size - 1)) != 0) ++levels;
    return static_cast<std::uint64_t>(levels);
}

std::uint64_t LevelSize(std::uint64_t size, std::uint64_t level, bool roundUp) {
    const std::uint64_t step = std::uint64_t{1} << level;
    return std::max<std::uint64_t>(1, roundUp ? (size + step - 1) / step : size / step);
}

std::uint64_t Across(std::uint64_t size, std::uint64_t tile) {
    return (size + tile - 1) / tile;
}

// How many chunks the table lists, or 0 for a header that names none the library reads.
std::uint64_t Chunks(const Header& h, std::uint64_t width, std::uint64_t height) {
    if (!h.tilesGiven) return Across(height, static_cast<std::uint64_t>(kLinesPerChunk[h.compression]));
    if (h.tileWidth == 0 || h.tileHeight == 0) return 0;
    std::uint64_t chunks = 0;
    if (h.levelMode == 0) return Across(width, h.tileWidth) * Across(height, h.tileHeight);
    if (h.levelMode == 1) {
        for (std::uint64_t l = 0, n = Levels(std::max(width, height), h.roundUp); l < n; ++l)
            chunks += Across(LevelSize(width, l, h.roundUp), h.tileWidth) *
                      Across(LevelSize(height, l, h.roundUp), h.tileHeight);
        return chunks;
    }
    if (h.levelMode != 2) return 0;
    for (std::uint64_t lx = 0, nx = Levels(width, h.roundUp); lx < nx; ++lx)
        for (std::uint64_t ly = 0, ny = Levels(height, h.roundUp); ly < ny; ++ly)
            chunks += Across(LevelSize(width, lx, h.roundUp), h.tileWidth) *
                      Across(LevelSize(height, ly, h.roundUp), h.tileHeight);
    return chunks;
}

} // namespace

Unreadable ExrClaim(const TextureFile& file, Claim& claim) {
    unsigned char start[8];
    if (!file.Read(0, start, sizeof start)) return Unreadable::kCutShort;
    if (std::memcmp(start, "\x76\x2f\x31\x01", 4) != 0 || start[4] != 2) return Unreadable::kNotAPicture;
    const std::uint32_t flags = TextureFile::Little(start + 4, 4);
    // Deep and multi-part files hold no one flat picture for the library to read.
    if (flags & (kDeep | kMultiPart)) return Unreadable::kNotAPicture;
    Header header;
    std::uint64_t table = 0;
    if (const Unreadable why = ReadAttributes(file, (flags & kLongNames) != 0, header, table); why != Unreadable::kNone)
        return why;
    const bool tiled = (flags & kTiled) != 0;
    if (!header.windowGiven || header.compression < 0 || header.compression > 9 || tiled != header.tilesGiven)
        return Unreadable::kNotAPicture;
    if (header.xMax < header.xMin || header.yMax < header.yMin) return Unreadable::kNotAPicture;
    const auto width = static_cast<std::uint64_t>(header.xMax - header.xMin + 1);
    const auto height = static_cast<std::uint64_t>(header.yMax - header.yMin + 1);
    claim.width = width, claim.height = height, claim.sized = true;
    // Far past any texture (and past what the count of chunks below can count).
    if (width > (std::uint64_t{1} << 20) || height > (std::uint64_t{1} << 20)) return Unreadable::kClaimsTooMuch;
    // Sixteen rows deflated together: flat colour gives 162 pixels a byte (PIZ 49, PXR24 143, B44 84).
    claim.densest = {512, 1};
    const std::uint64_t chunks = Chunks(header, width, height);
    if (chunks == 0) return Unreadable::kNotAPicture;
    // Each chunk is listed by where it starts; a table the file cannot hold is cut short, and so is the picture.
    if (chunks > file.Size() / 8 || !file.Holds(table, chunks * 8)) return Unreadable::kCutShort;
    // Where each chunk's size is: after its line, or after its tile's place and level.
    const std::uint64_t sizeAt = tiled ? 16 : 4;
    TextureFile::Cursor offsets(file, table);
    const std::uint64_t tableEnd = table + chunks * 8;
    for (std::uint64_t i = 0; i < chunks; ++i) {
        std::uint64_t offset = 0;
        for (int b = 0; b < 8; ++b) offset |= static_cast<std::uint64_t>(offsets.Next()) << (8 * b);
        // A table written before its chunks were (a file whose writing stopped) lists zeros.
        unsigned char size[4];
        if (offset < tableEnd || offset > file.Size() || !file.Read(offset + sizeAt, size, 4))
            return Unreadable::kCutShort;
        const std::int32_t bytes = Signed(size);
        if (bytes < 0) return Unreadable::kNotAPicture;
        if (!file.Holds(offset + sizeAt + 4, static_cast<std::uint64_t>(bytes))) return Unreadable::kCutShort;
    }
    return Unreadable::kNone;
}

} // namespace kt

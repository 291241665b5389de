#include "TiffClaim.h"

#include "TextureFile.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kt {
namespace {

// The directory's entries as a classic TIFF (12 bytes, values of up to 4 bytes in place) or a big one (20 and 8)
// lays them out.
struct Layout {
    bool little;
    bool big;
    std::uint64_t Number(const unsigned char* bytes, int count) const {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= std::uint64_t{bytes[little ? i : count - 1 - i]} << (8 * i);
        return value;
    }
};

// Bytes a value of each type takes, 0 for a type a reader does not know.
int TypeBytes(std::uint64_t type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
    case 16:
    case 17:
    case 18:
        return 8;
    default:
        return 0;
    }
}

struct Entry {
    std::uint64_t type = 0, count = 0;
    std::uint64_t at = 0; // where its values are
};

// The values of an entry, all of them (whole numbers); false when the file does not hold them.
bool Values(const TextureFile& file, const Layout& layout, const Entry& entry, std::vector<std::uint64_t>& out) {
    const int size = TypeBytes(entry.type);
    out.clear();
    if (size == 0 || size > 8 || entry.count > file.Size() / static_cast<std::uint64_t>(size)) return false;
    TextureFile::Cursor at(file, entry.at);
    for (std::uint64_t i = 0; i < entry.count; ++i) {
        unsigned char bytes[8];
        for (int b = 0; b < size; ++b) {
            const int c = at.Next();
            if (c < 0) return false;
            bytes[b] = static_cast<unsigned char>(c);
        }
        out.push_back(layout.Number(bytes, size));
    }
    return true;
}

// Decoded bytes a byte of data gives at most in each coding, with a margin of about two: runs of 128 bytes in two
// (PackBits), strings that grow a byte a code of at most 12 bits (LZW: 1,280 over a table's life), deflate's 1,032,
// JPEG's 1,024 pixels of up to four bytes. The fax codings give each row a bit at least: a row a bit. Other codings
// are held to deflate's, beyond which no real file of them goes.
Ratio CodingRatio(std::uint64_t compression, std::uint64_t rowBytes) {
    switch (compression) {
    case 1:
        return {1};
    case 32773:
        return {128};
    case 5:
        return {2560};
    case 6:
    case 7:
        return {4096};
    case 2:
    case 3:
    case 4:
        return {8 * std::max<std::uint64_t>(rowBytes, 1)};
    default:
        return {2064};
    }
}

} // namespace

Unreadable TiffClaim(const TextureFile& file, Claim& claim) {
    unsigned char head[16];
    if (!file.Read(0, head, 8)) return Unreadable::kCutShort;
    Layout layout{head[0] == 'I', false};
    const std::uint64_t version = layout.Number(head + 2, 2);
    if (version != 42 && version != 43) return Unreadable::kNotAPicture;
    layout.big = version == 43;
    std::uint64_t directory = layout.Number(head + 4, 4);
    if (layout.big) {
        if (!file.Read(0, head, 16)) return Unreadable::kCutShort;
        directory = layout.Number(head + 8, 8);
    }
    const int countBytes = layout.big ? 8 : 2, entryBytes = layout.big ? 20 : 12, inPlace = layout.big ? 8 : 4;
    unsigned char countField[8];
    if (!file.Read(directory, countField, static_cast<std::size_t>(countBytes))) return Unreadable::kCutShort;
    const std::uint64_t entries = layout.Number(countField, countBytes);
    if (entries > file.Size() / static_cast<std::uint64_t>(entryBytes) ||
        !file.Holds(directory + static_cast<std::uint64_t>(countBytes), entries * entryBytes))
        return Unreadable::kCutShort;
    std::map<std::size_t, Entry> tags;
    TextureFile::Cursor at(file, directory + static_cast<std::uint64_t>(countBytes));
    for (std::uint64_t i = 0; i < entries; ++i) {
        unsigned char bytes[20];
        for (int b = 0; b < entryBytes; ++b) bytes[b] = static_cast<unsigned char>(at.Next());
        const auto tag = static_cast<std::size_t>(layout.Number(bytes, 2));
        Entry entry{layout.Number(bytes + 2, 2), layout.Number(bytes + 4, layout.big ? 8 : 4), 0};
        const std::uint64_t valueField = directory + countBytes + i * entryBytes + (layout.big ? 12 : 8);
        entry.at = entry.count <= static_cast<std::uint64_t>(inPlace) &&
                           entry.count * static_cast<std::uint64_t>(TypeBytes(entry.type)) <=
                               static_cast<std::uint64_t>(inPlace)
                       ? valueField
                       : layout.Number(bytes + (layout.big ? 12 : 8), inPlace);
        // The library may believe another of two entries of a tag than this reader, and allocate by it.
        if (!tags.emplace(tag, entry).second) return Unreadable::kNotAPicture;
    }
    std::vector<std::uint64_t> values;
    auto given = [&](std::size_t tag) {
        return tags.count(tag) > 0;
    };
    // One value of a tag, or its default when the directory has none; false when the file does not hold it.
    auto first = [&](std::size_t tag, std::uint64_t fallback, std::uint64_t& out) {
        out = fallback;
        if (!given(tag)) return true;
        if (!Values(file, layout, tags[tag], values) || values.empty()) return false;
        out = values.front();
        return true;
    };
    std::uint64_t width, height, bits, samples, compression, planar, rowsPerStrip, tileWidth, tileHeight;
    if (!first(256, 0, width) || !first(257, 0, height) || !first(258, 1, bits) || !first(277, 1, samples) ||
        !first(259, 1, compression) || !first(284, 1, planar) || !first(278, UINT32_MAX, rowsPerStrip) ||
        !first(322, 0, tileWidth) || !first(323, 0, tileHeight))
        return Unreadable::kCutShort;
    if (width == 0 || height == 0 || bits == 0 || bits > 64 || samples == 0 || samples > 16)
        return Unreadable::kNotAPicture;
    // Far past any texture (and past what the sums below can count).
    constexpr std::uint64_t kFar = std::uint64_t{1} << 20;
    if (width > kFar || height > kFar || tileWidth > kFar || tileHeight > kFar) return Unreadable::kClaimsTooMuch;
    claim.width = width, claim.height = height, claim.sized = true;
    claim.densest = kHeldAsRead;
    const bool tiled = given(322) || given(323);
    if (tiled && (tileWidth == 0 || tileHeight == 0)) return Unreadable::kNotAPicture;
    // Each plane apart, or the samples of a pixel together.
    const std::uint64_t planes = planar == 2 ? samples : 1, pixelBits = bits * (planar == 2 ? 1 : samples);
    const std::uint64_t pieceWidth = tiled ? tileWidth : width;
    const std::uint64_t rowBytes = (pieceWidth * pixelBits + 7) / 8;
    const Ratio ratio = CodingRatio(compression, rowBytes);
    // The pieces (strips or tiles) each plane is cut into, and the bytes each decodes to.
    const std::uint64_t across = tiled ? (width + tileWidth - 1) / tileWidth : 1;
    const std::uint64_t pieceRows = tiled ? tileHeight : std::clamp<std::uint64_t>(rowsPerStrip, 1, height);
    const std::uint64_t down = (height + pieceRows - 1) / pieceRows;
    std::vector<std::uint64_t> offsets, counts;
    const std::size_t offsetsTag = tiled ? 324 : 273, countsTag = tiled ? 325 : 279;
    if (!given(offsetsTag) || !given(countsTag)) return Unreadable::kNotAPicture;
    if (!Values(file, layout, tags[offsetsTag], offsets) || !Values(file, layout, tags[countsTag], counts))
        return Unreadable::kCutShort;
    const std::uint64_t pieces = across * down * planes;
    if (offsets.size() < pieces || counts.size() < pieces) return Unreadable::kCutShort;
    std::uint64_t held = 0, decoded = 0;
    for (std::uint64_t i = 0; i < pieces; ++i) {
        if (!file.Holds(offsets[i], counts[i])) return Unreadable::kCutShort;
        // A strip's rows, the last strip's fewer; a tile decodes whole whatever the picture's edge.
        const std::uint64_t rows = tiled ? tileHeight : std::min(pieceRows, height - (i % down) * pieceRows);
        const std::uint64_t bytes = rows * rowBytes;
        if (!CanGive(counts[i], ratio, bytes)) return Unreadable::kClaimsTooMuch;
        // Counted no further than the bounds they are held to.
        held = std::min(held + counts[i], file.Size());
        decoded = std::min(decoded + bytes, std::uint64_t{1} << 62);
    }
    // Pieces may all name the same bytes: together they hold no more than the file.
    if (!CanGive(held, ratio, decoded)) return Unreadable::kClaimsTooMuch;
    return Unreadable::kNone;
}

} // namespace kt

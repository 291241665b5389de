#include "PictureFile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>

namespace PictureFile {

namespace {

using Bytes = std::string_view;

std::uint32_t Little(Bytes bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i > 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
    return value;
}

std::uint32_t Big(Bytes bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

unsigned Byte(Bytes bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::string Sides(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// What a kind's reader finds: the size and the most pixels a byte of the file
// can give in the coding its header names, or why there is none.
struct Found {
    Header header;
    std::string problem;
    std::uint64_t pixelsPerByte = kMaxPixelsPerByte;
};

// The densest real pictures are those of one flat colour: each kind's bound is
// the densest such picture measured or its coding's own limit, with a margin.
// A picture that claims more is damage, and its decoder would still allocate
// all it claims.
constexpr std::uint64_t kPngPixelsPerByte = kMaxPixelsPerByte; // deflated one-bit: 8,117
// Every 8x8 block of every component costs a bit at least: flat colour gives 170-256.
constexpr std::uint64_t kJpegPixelsPerByte = 1024;
// Runs of at most 255 pixels in two bytes: flat colour gives 120.
constexpr std::uint64_t kBmpRunsPixelsPerByte = 256;
// Codes of at most 12 bits for strings that grow a pixel a code, restarted when
// their table is full: flat colour gives 1,170-1,310.
constexpr std::uint64_t kGifPixelsPerByte = 2048;
// Deflated or LZW codes: flat one-bit gives 1,640 and 420.
constexpr std::uint64_t kTiffPixelsPerByte = 4096;

Found Sized(wxBitmapType type, std::uint64_t width, std::uint64_t height, std::uint64_t pixelsPerByte) {
    if (width == 0 || height == 0 || width > UINT32_MAX || height > UINT32_MAX)
        return {{}, "its header claims " + Sides(width, height) + " pixels"};
    return {{type, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}, {}, pixelsPerByte};
}

Found Refused(std::string problem) {
    return {{}, std::move(problem)};
}

Found ReadPng(Bytes bytes) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return Refused("its PNG header is cut short");
    return Sized(wxBITMAP_TYPE_PNG, Big(bytes, 16, 4), Big(bytes, 20, 4), kPngPixelsPerByte);
}

bool IsFrameMarker(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The segments up to the first frame header, which holds the size.
Found ReadJpeg(Bytes bytes) {
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return Refused("its JPEG segments are damaged");
        const unsigned marker = Byte(bytes, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return Refused("its JPEG has no frame header before its data");
        const std::size_t length = Big(bytes, at + 2, 2);
        if (length < 2 || at + 2 + length > bytes.size()) return Refused("its JPEG segments are cut short");
        if (IsFrameMarker(marker)) {
            if (length < 8) return Refused("its JPEG frame header is cut short");
            return Sized(wxBITMAP_TYPE_JPEG, Big(bytes, at + 7, 2), Big(bytes, at + 5, 2), kJpegPixelsPerByte);
        }
        at += 2 + length;
    }
    return Refused("its JPEG ends before a frame header");
}

// Whether every index of a paletted bitmap's rows names a colour of its palette: the decoder looks each one up
// unchecked, and a palette shorter than the bits can number is read past its end.
bool BmpIndicesInPalette(Bytes bytes, std::uint64_t start, std::uint64_t width, std::uint64_t height,
                         std::uint32_t bits, std::uint64_t colours) {
    const std::uint64_t row = (width * bits + 31) / 32 * 4;
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint64_t bit = x * bits;
            const unsigned byte = Byte(bytes, start + y * row + bit / 8);
            if (((byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1)) >= colours) return false;
        }
    return true;
}

// Follows a run-length bitmap's packets as the toolkit's decoder places them, which writes an absolute run and the
// pixels after a delta wherever they fall, past the row and past the picture: empty when every packet stays inside
// the picture and names colours of the palette, or why not. A run or a delta that reaches a row's end goes on to
// the next row's start, where an end of line leaves it; an encoded run stops at the row's end. Data that ends early
// is the decoder's to refuse.
std::string BmpRunsProblem(Bytes bytes, std::uint64_t start, std::uint64_t width, std::uint64_t height,
                           std::uint32_t bits, std::uint64_t colours) {
    const std::size_t end = bytes.size();
    std::size_t at = static_cast<std::size_t>(start);
    std::uint64_t x = 0, y = 0;
    // The index of the k-th pixel packed from `from`.
    auto index = [&](std::size_t from, std::uint64_t k) {
        const unsigned byte = Byte(bytes, from + (bits == 8 ? k : k / 2));
        return bits == 8 ? byte : (k % 2 ? byte & 0x0F : byte >> 4);
    };
    auto pastPalette = [&](unsigned colour) {
        return "its run-length BMP names colour " + std::to_string(colour) + " of a palette of " +
               std::to_string(colours);
    };
    auto finishRow = [&] {
        if (x >= width) x = 0, ++y;
    };
    while (y < height && at + 2 <= end) {
        const unsigned count = Byte(bytes, at), second = Byte(bytes, at + 1);
        at += 2;
        if (count > 0) { // one index (a pair of them at 4 bits) repeated
            for (std::uint64_t k = 0; k < std::min<std::uint64_t>(count, bits == 8 ? 1 : 2); ++k)
                if (index(at - 1, k) >= colours) return pastPalette(index(at - 1, k));
            x = std::min<std::uint64_t>(x + count, width);
            finishRow();
        } else if (second == 0) { // end of line
            if (x > 0) x = 0, ++y;
        } else if (second == 1) { // end of the picture
            break;
        } else if (second == 2) { // a delta: right and up
            if (at + 2 > end) break;
            const std::uint64_t right = Byte(bytes, at), up = Byte(bytes, at + 1);
            at += 2;
            if (y + up >= height)
                return "its run-length BMP moves " + std::to_string(up) + " rows up from row " + std::to_string(y) +
                       " of " + std::to_string(height);
            x += right, y += up;
            finishRow();
        } else { // `second` indices as they are, padded to a whole number of 16-bit words
            if (x + second > width)
                return "its run-length BMP runs " + std::to_string(second) + " pixels from column " +
                       std::to_string(x) + " of a row of " + std::to_string(width);
            // The decoder looks up each index it read before it finds the data cut short.
            const std::size_t packed = bits == 8 ? second : (second + 1) / 2, there = std::min(packed, end - at);
            for (std::uint64_t k = 0; k < std::min<std::uint64_t>(second, bits == 8 ? there : 2 * there); ++k)
                if (index(at, k) >= colours) return pastPalette(index(at, k));
            if (packed > there) break;
            at += packed + packed % 2;
            x += second;
            finishRow();
        }
    }
    return {};
}

Found ReadBmp(Bytes bytes) {
    if (bytes.size() < 26) return Refused("its BMP header is cut short");
    const std::uint32_t infoBytes = Little(bytes, 14, 4);
    const std::uint64_t offset = Little(bytes, 10, 4);
    std::uint64_t width, height;
    std::uint32_t bits, compression = 0, colours = 0;
    if (infoBytes == 12) { // the oldest header: 16-bit sides
        width = Little(bytes, 18, 2);
        height = Little(bytes, 20, 2);
        bits = Little(bytes, 24, 2);
    } else {
        if (infoBytes < 40 || bytes.size() < 54) return Refused("its BMP header is cut short");
        const auto signedWidth = static_cast<std::int32_t>(Little(bytes, 18, 4));
        const auto signedHeight = static_cast<std::int32_t>(Little(bytes, 22, 4));
        if (signedWidth <= 0 || signedHeight == 0 || signedHeight == INT32_MIN)
            return Refused("its BMP header claims " + std::to_string(signedWidth) + " x " +
                           std::to_string(signedHeight) + " pixels");
        width = static_cast<std::uint64_t>(signedWidth);
        height = static_cast<std::uint64_t>(signedHeight < 0 ? -std::int64_t{signedHeight} : signedHeight);
        bits = Little(bytes, 28, 2);
        compression = Little(bytes, 30, 4);
        colours = Little(bytes, 46, 4);
    }
    if (width * height > kMaxPixels)
        return Sized(wxBITMAP_TYPE_BMP, width, height, kMaxPixelsPerByte); // refused by the caller
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refused("its BMP has " + std::to_string(bits) + " bits a pixel");
    const bool unpacked = compression == 0 || compression == 3;
    const std::uint64_t full = std::uint64_t{1} << bits, palette = colours ? colours : full;
    if (infoBytes != 12 && bits <= 8) {
        if (colours > full)
            return Refused("its BMP palette holds " + std::to_string(colours) + " colours where " +
                           std::to_string(bits) + " bits a pixel number " + std::to_string(full));
        // Decoders differ in where they read the palette and start the pixels of a bitmap whose offset points
        // inside its header or palette or past 2 GB; the checks below follow the pixels from the offset.
        const std::uint64_t paletteEnd = 14 + std::max<std::uint64_t>(infoBytes, 40) + palette * 4;
        if (offset < paletteEnd || offset > bytes.size())
            return Refused("its BMP pixels start at " + std::to_string(offset) + ", not between the end of its " +
                           "header and palette at " + std::to_string(paletteEnd) + " and the end of its " +
                           std::to_string(bytes.size()) + " bytes");
    }
    if (unpacked) {
        const std::uint64_t row = (width * bits + 31) / 32 * 4;
        if (offset + row * height > bytes.size())
            return Refused("its BMP pixels need " + std::to_string(offset + row * height) + " bytes and it has " +
                           std::to_string(bytes.size()));
        if (infoBytes != 12 && bits <= 8 && palette < full &&
            !BmpIndicesInPalette(bytes, offset, width, height, bits, palette))
            return Refused("its BMP pixels name colours past its palette of " + std::to_string(palette));
    }
    const bool runs = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (infoBytes != 12 && runs)
        if (std::string problem = BmpRunsProblem(bytes, offset, width, height, bits, palette); !problem.empty())
            return Refused(problem);
    // Unpacked rows were found whole above.
    return Sized(wxBITMAP_TYPE_BMP, width, height, unpacked ? kMaxPixelsPerByte : kBmpRunsPixelsPerByte);
}

// Skips a chain of data sub-blocks from `at`, counting their bytes; false when
// the file ends inside it.
bool SkipSubBlocks(Bytes bytes, std::size_t& at, std::uint64_t* data = nullptr) {
    while (at < bytes.size()) {
        const std::size_t length = Byte(bytes, at++);
        if (length == 0) return true;
        if (length > bytes.size() - at) return false;
        at += length;
        if (data) *data += length;
    }
    return false;
}

constexpr std::size_t kNowhere = std::string_view::npos;

// Where the decoder stops reading a frame's codes: at the end code, once the frame's
// pixels are all written (it reads no further codes then), or at the frame's closing
// empty block. Answers the position of the next byte it reads, which it takes for the
// next block of the file, or kNowhere for a code the table does not hold yet (the
// decoder would walk entries it never made). Only how many entries the table holds
// decides the codes' width, and only their strings' lengths how many pixels they write,
// so the codes are followed without decoding a pixel. The chain of sub-blocks from `at`
// is known to be whole.
std::size_t CodesStop(Bytes bytes, std::size_t at, unsigned codeBits, std::uint64_t pixels) {
    const unsigned clear = 1u << codeBits, end = clear + 1;
    std::array<std::uint32_t, 4096> lengths; // of the strings the codes stand for
    std::fill(lengths.begin(), lengths.begin() + clear, 1u);
    unsigned width = codeBits + 1, next = end + 1;
    int last = -1;        // no entry is made for the first code after a clear
    std::size_t left = 0; // bytes of the current sub-block not yet taken
    std::uint32_t pending = 0;
    unsigned pendingBits = 0;
    std::uint64_t written = 0;
    for (;;) {
        while (pendingBits < width) {
            if (left == 0 && (left = Byte(bytes, at++)) == 0) return at;
            pending |= std::uint32_t{Byte(bytes, at++)} << pendingBits;
            pendingBits += 8, --left;
        }
        const unsigned code = pending & ((1u << width) - 1);
        pending >>= width, pendingBits -= width;
        // The decoder holds a sub-block whole once it began it.
        if (code == end) return at + left;
        if (code == clear) {
            width = codeBits + 1, next = end + 1, last = -1;
            continue;
        }
        if (code > next || (code == next && last < 0)) return kNowhere;
        const std::uint64_t string = code == next ? lengths[last] + 1 : lengths[code];
        if (last >= 0 && next < lengths.size()) {
            lengths[next] = lengths[last] + 1;
            if (++next == (1u << width) && width < 12) ++width;
        }
        last = static_cast<int>(code);
        if ((written += string) >= pixels) return at + left;
    }
}

// Every block to the trailer: the decoder reads every frame, and each must lie
// inside the logical screen (the decoder refuses others only after it began).
Found ReadGif(Bytes bytes) {
    if (bytes.size() < 13) return Refused("its GIF header is cut short");
    const std::uint32_t screenWidth = Little(bytes, 6, 2), screenHeight = Little(bytes, 8, 2);
    const unsigned flags = Byte(bytes, 10);
    std::size_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u);
    Found first;
    std::uint64_t pixels = 0;
    for (;;) {
        if (at >= bytes.size()) return Refused("its GIF ends before its trailer");
        const unsigned block = Byte(bytes, at);
        if (block == 0x3B) break;
        if (block == 0x21) {
            at += 2;
            if (at > bytes.size() || !SkipSubBlocks(bytes, at)) return Refused("its GIF extension is cut short");
            continue;
        }
        if (block != 0x2C) return Refused("its GIF holds a block of unknown kind " + std::to_string(block));
        if (bytes.size() - at < 11) return Refused("its GIF image descriptor is cut short");
        const std::uint32_t width = Little(bytes, at + 5, 2), height = Little(bytes, at + 7, 2);
        const unsigned imageFlags = Byte(bytes, at + 9);
        at += 10 + ((imageFlags & 0x80) ? 3u << ((imageFlags & 7) + 1) : 0u);
        if (width == 0 || height == 0 || width > screenWidth || height > screenHeight)
            return Refused("its GIF frame of " + Sides(width, height) + " pixels does not fit its screen of " +
                           Sides(screenWidth, screenHeight));
        if (at >= bytes.size()) return Refused("its GIF frame is cut short");
        const unsigned codeBits = Byte(bytes, at++);
        if (codeBits < 2 || codeBits > 8)
            return Refused("its GIF frame starts with codes of " + std::to_string(codeBits) + " bits");
        std::uint64_t data = 0;
        const std::size_t codes = at;
        if (!SkipSubBlocks(bytes, at, &data)) return Refused("its GIF frame is cut short");
        const std::size_t stop = CodesStop(bytes, codes, codeBits, std::uint64_t{width} * height);
        if (stop == kNowhere) return Refused("its GIF frame holds a code its table does not");
        // What the decoder reads after the codes it stopped at up to the frame's closing
        // block, it takes for blocks of the file: one that begins a frame or an extension
        // there would be decoded from the rest of the data.
        if (std::any_of(bytes.begin() + stop, bytes.begin() + at, [](char b) { return b == 0x21 || b == 0x2C; }))
            return Refused("its GIF frame's data goes on past its codes");
        if (std::uint64_t{width} * height > data * kGifPixelsPerByte)
            return Refused("its GIF frame claims " + Sides(width, height) + " pixels in " + std::to_string(data) +
                           " bytes");
        pixels += std::uint64_t{width} * height;
        if (pixels > kMaxPixels)
            return Refused("its GIF frames hold more than " + std::to_string(kMaxPixels) + " pixels");
        if (first.header.type == wxBITMAP_TYPE_INVALID)
            first = Sized(wxBITMAP_TYPE_GIF, width, height, kGifPixelsPerByte);
    }
    if (first.header.type == wxBITMAP_TYPE_INVALID) return Refused("its GIF holds no frame");
    return first;
}

bool OneOf(unsigned value, std::initializer_list<unsigned> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Decoded bytes a byte of data gives at most in each coding, with a margin of about two: runs of 128 bytes in two
// (PackBits), strings that grow a byte a code of at most 12 bits (LZW: 1,280 over a table's life), deflate's 1,032,
// JPEG's 1,024 pixels of up to four bytes; the fax codings give each row a bit at least. Other codings are held to
// deflate's, beyond which no real file of them goes.
std::uint64_t TiffCodingRatio(std::uint64_t compression, std::uint64_t rowBytes) {
    switch (compression) {
    case 1:
        return 1;
    case 32773:
        return 128;
    case 5:
        return 2560;
    case 6:
    case 7:
        return 4096;
    case 2:
    case 3:
    case 4:
        return 8 * std::max<std::uint64_t>(rowBytes, 1);
    default:
        return 2064;
    }
}

// The first directory: the sides, and the samples, their coding and the strips or tiles that hold them, which must
// lie in the file and can give the bytes the sides and samples claim.
Found ReadTiff(Bytes bytes) {
    const bool little = bytes[0] == 'I';
    auto read = [&](std::size_t at, std::size_t count) {
        return little ? Little(bytes, at, count) : Big(bytes, at, count);
    };
    if (bytes.size() < 8) return Refused("its TIFF header is cut short");
    const std::uint64_t directory = read(4, 4);
    if (directory + 2 > bytes.size()) return Refused("its TIFF directory lies outside the file");
    const std::uint64_t entries = read(directory, 2);
    if (directory + 2 + entries * 12 > bytes.size()) return Refused("its TIFF directory is cut short");
    std::uint64_t width = 0, height = 0;
    bool given[2] = {};
    // The short or long values of the tags below, the first two once each.
    std::map<std::uint32_t, std::vector<std::uint64_t>> values;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * 12;
        const std::uint32_t tag = read(entry, 2), type = read(entry + 2, 2);
        const std::uint64_t count = read(entry + 4, 4);
        if (tag == 256 || tag == 257) {
            if (count != 1 || (type != 3 && type != 4)) return Refused("its TIFF gives a side in an unknown form");
            // The decoder may believe another of the two than this check would, and
            // allocate by it.
            if (std::exchange(given[tag - 256], true)) return Refused("its TIFF gives a side twice");
            (tag == 256 ? width : height) = type == 3 ? read(entry + 8, 2) : read(entry + 8, 4);
            continue;
        }
        if (!OneOf(tag, {258, 259, 277, 279, 322, 323, 325}) || (type != 3 && type != 4)) continue;
        const std::size_t size = type == 3 ? 2 : 4;
        const std::uint64_t at = count * size <= 4 ? entry + 8 : read(entry + 8, 4);
        if (count > bytes.size() / size || at + count * size > bytes.size())
            return Refused("its TIFF directory names values past its end");
        for (std::uint64_t k = 0; k < count; ++k) values[tag].push_back(read(at + k * size, size));
    }
    auto first = [&](std::uint32_t tag, std::uint64_t fallback) {
        return values[tag].empty() ? fallback : values[tag].front();
    };
    const std::uint64_t bits = first(258, 1), samples = first(277, 1), compression = first(259, 1);
    const bool tiled = !values[322].empty() || !values[323].empty();
    const std::uint64_t pieceWidth = tiled ? first(322, 0) : width, pieceHeight = tiled ? first(323, 0) : height;
    if (width == 0 || height == 0 || pieceWidth == 0 || pieceHeight == 0 || width > UINT16_MAX * 4 ||
        height > UINT16_MAX * 4 || pieceWidth > UINT16_MAX * 4 || pieceHeight > UINT16_MAX * 4 || bits > 64 ||
        samples > 16)
        return Sized(wxBITMAP_TYPE_TIFF, width, height, kTiffPixelsPerByte); // refused by its sides, or the caller
    const std::uint64_t rowBytes = (pieceWidth * bits * samples + 7) / 8;
    const std::uint64_t pieces =
        tiled ? ((width + pieceWidth - 1) / pieceWidth) * ((height + pieceHeight - 1) / pieceHeight) : 1;
    const std::uint64_t decoded = pieces * pieceHeight * rowBytes;
    std::uint64_t held = 0;
    for (const std::uint64_t count : values[tiled ? 325 : 279])
        held = std::min<std::uint64_t>(held + count, bytes.size());
    const std::uint64_t ratio = TiffCodingRatio(compression, rowBytes);
    if (held < decoded / ratio + (decoded % ratio != 0))
        return Refused("its TIFF claims " + Sides(width, height) + " pixels of " + std::to_string(bits * samples) +
                       " bits, " + std::to_string(decoded) + " bytes, in " + std::to_string(held) +
                       " bytes of data coded " + std::to_string(compression));
    return Sized(wxBITMAP_TYPE_TIFF, width, height, kTiffPixelsPerByte);
}

// No signature: known by a header of a kind of image and a map type the kind has.
bool LooksLikeTga(Bytes bytes) {
    if (bytes.size() < 18) return false;
    const unsigned imageType = Byte(bytes, 2) & ~8u; // 8: run-length packed
    return Byte(bytes, 1) <= 1 && imageType >= 1 && imageType <= 3;
}

// The pixel sizes each kind allows, and a colour map where one is given: the
// decoder sizes its map by the header and looks pixels up in it unchecked.
std::string TgaHeaderProblem(Bytes bytes) {
    const unsigned mapType = Byte(bytes, 1), imageType = Byte(bytes, 2) & ~8u, bits = Byte(bytes, 16);
    const std::uint32_t mapFirst = Little(bytes, 3, 2), mapLength = Little(bytes, 5, 2);
    const unsigned mapBits = Byte(bytes, 7);
    if (imageType == 1 && (mapType != 1 || bits != 8)) return "its colour-mapped TGA has no map of 8-bit entries";
    if (imageType == 2 && !OneOf(bits, {15, 16, 24, 32}))
        return "its true-colour TGA has " + std::to_string(bits) + " bits a pixel";
    if (imageType == 3 && !OneOf(bits, {8, 16})) return "its grey TGA has " + std::to_string(bits) + " bits a pixel";
    if (mapType == 1 && (mapFirst != 0 || mapLength == 0 || mapLength > 256 || !OneOf(mapBits, {15, 16, 24, 32})))
        return "its TGA colour map of " + std::to_string(mapLength) + " entries from " + std::to_string(mapFirst) +
               " at " + std::to_string(mapBits) + " bits is none the decoder can hold";
    return {};
}

Found ReadTga(Bytes bytes) {
    if (std::string problem = TgaHeaderProblem(bytes); !problem.empty()) return Refused(problem);
    const std::uint64_t width = Little(bytes, 12, 2), height = Little(bytes, 14, 2);
    const std::uint64_t pixelBytes = (Byte(bytes, 16) + 7) / 8;
    const std::uint64_t mapBytes = Byte(bytes, 1) ? Little(bytes, 5, 2) * ((Byte(bytes, 7) + 7) / 8) : 0;
    const std::uint64_t header = 18 + Byte(bytes, 0) + mapBytes;
    if (header > bytes.size()) return Refused("its TGA header is cut short");
    const std::uint64_t data = bytes.size() - header;
    // Run-length packets: a count byte and one pixel stand for at most 128 pixels.
    const bool packed = (Byte(bytes, 2) & 8u) != 0;
    const std::uint64_t room = packed ? data / (1 + pixelBytes) * 128 : data / pixelBytes;
    if (width * height > room)
        return Refused("its TGA claims " + Sides(width, height) + " pixels in " + std::to_string(data) + " bytes");
    // Counted above, packet by packet.
    return Sized(wxBITMAP_TYPE_TGA, width, height, kMaxPixelsPerByte);
}

Found Read(Bytes bytes) {
    auto starts = [&](Bytes signature) {
        return bytes.substr(0, signature.size()) == signature;
    };
    if (starts("\x89PNG\r\n\x1a\n")) return ReadPng(bytes);
    if (starts("\xFF\xD8")) return ReadJpeg(bytes);
    if (starts("BM")) return ReadBmp(bytes);
    if (starts("GIF87a") || starts("GIF89a")) return ReadGif(bytes);
    if (starts(Bytes("II*\0", 4)) || starts(Bytes("MM\0*", 4))) return ReadTiff(bytes);
    // An icon's first bytes would pass for a colour-mapped TGA's.
    if (starts(Bytes("\0\0\1\0", 4)))
        return Refused("it is an ICO picture, not a PNG, JPEG, BMP, GIF, TIFF or TGA one");
    if (LooksLikeTga(bytes)) return ReadTga(bytes);
    return Refused("it is no PNG, JPEG, BMP, GIF, TIFF or TGA picture");
}

} // namespace

std::string Problem(std::string_view bytes, Header* header) {
    if (bytes.size() > kMaxFileBytes) return "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    const Found found = Read(bytes);
    if (!found.problem.empty()) return found.problem;
    const std::uint64_t pixels = std::uint64_t{found.header.width} * found.header.height;
    if (pixels > kMaxPixels)
        return "its " + Sides(found.header.width, found.header.height) + " pixels are more than " +
               std::to_string(kMaxPixels);
    if (pixels > bytes.size() * found.pixelsPerByte)
        return "its " + Sides(found.header.width, found.header.height) + " pixels cannot lie in " +
               std::to_string(bytes.size()) + " bytes";
    if (header) *header = found.header;
    return {};
}

wxImage Decode(std::string_view bytes, std::string* problem) {
    Header header;
    std::string why = Problem(bytes, &header);
    wxImage image;
    if (why.empty()) {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxLogNull quiet; // the reason is given below, once
        if (!image.LoadFile(in, header.type) || !image.IsOk()) {
            image = wxImage();
            why = "the toolkit could not decode it";
        } else if (image.GetWidth() != static_cast<int>(header.width) ||
                   image.GetHeight() != static_cast<int>(header.height)) {
            why = "it decodes to " + Sides(image.GetWidth(), image.GetHeight()) + " pixels while its header says " +
                  Sides(header.width, header.height);
            image = wxImage();
        }
    }
    if (problem) *problem = why;
    return image;
}

namespace {

// The file's bytes, or why there are none.
std::string ReadBytes(const wxString& file, std::string& bytes) {
    const std::filesystem::path path(file.fn_str().data());
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return "it cannot be read";
    if (size > kMaxFileBytes) return "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    bytes.resize(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return "it cannot be read";
    return {};
}

} // namespace

wxImage Load(const wxString& file, std::string* problem) {
    std::string bytes;
    const std::string why = ReadBytes(file, bytes);
    if (why.empty()) return Decode(bytes, problem);
    if (problem) *problem = why;
    return {};
}

std::string Measure(const wxString& file, Header& header) {
    std::string bytes;
    const std::string why = ReadBytes(file, bytes);
    return why.empty() ? Problem(bytes, &header) : why;
}

} // namespace PictureFile

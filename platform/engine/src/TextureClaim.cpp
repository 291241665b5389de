#include "TextureClaim.h"

#include "ExrClaim.h"
#include "JpegHeader.h"
#include "TextureFile.h"
#include "TiffClaim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace kt {
namespace {

using Bytes = TextureFile;

// The densest real pictures are those of one flat colour: each bound below is the densest such picture measured
// (the library's writer, 4096 and 8192 pixels a side) or the coding's own limit, with a margin of about two.
constexpr std::uint64_t kMargin = 2;

// Sides far past any texture's, refused before a product of them could overflow.
bool Beyond(const Claim& claim) {
    constexpr std::uint64_t kFar = std::uint64_t{1} << 20;
    return claim.width > kFar || claim.height > kFar;
}

// Rows of bits a pixel as they are (a third of a pixel a byte at 24 bits, eight at one), or runs of at most 255
// pixels in two bytes (flat colour: 120 pixels a byte).
Unreadable BmpClaim(const TextureFile& file, Claim& claim) {
    unsigned char header[34] = {};
    if (!file.Read(0, header, 26)) return Unreadable::kCutShort;
    const std::uint32_t infoBytes = Bytes::Little(header + 14, 4);
    std::uint32_t bits = 0, compression = 0;
    if (infoBytes == 12) { // the oldest header: 16-bit sides, no compression
        claim.width = Bytes::Little(header + 18, 2);
        claim.height = Bytes::Little(header + 20, 2);
        bits = Bytes::Little(header + 24, 2);
    } else {
        if (infoBytes < 40) return Unreadable::kNotAPicture;
        if (!file.Read(0, header, sizeof header)) return Unreadable::kCutShort;
        const auto width = static_cast<std::int32_t>(Bytes::Little(header + 18, 4));
        const auto height = static_cast<std::int32_t>(Bytes::Little(header + 22, 4));
        claim.width = width > 0 ? std::uint64_t(width) : 0;
        claim.height = height == INT32_MIN ? 0 : std::uint64_t(height < 0 ? -std::int64_t(height) : height);
        bits = Bytes::Little(header + 28, 2);
        compression = Bytes::Little(header + 30, 4);
    }
    if (bits == 0) return Unreadable::kNotAPicture;
    // 0: pixels as they are; 3: the same with masks naming the channels.
    const bool asTheyAre = compression == 0 || compression == 3;
    claim.densest = asTheyAre ? Density{8 * kMargin, bits} : Density{128 * kMargin, 1};
    claim.sized = true;
    return Unreadable::kNone;
}

// The first frame, which the decoder allocates, past the extensions before it, held to its own data (a comment or
// any other block pads nothing); the logical screen too, which a player would allocate. Codes of at most 12 bits stand
// for strings that grow by a pixel a code: a flat colour gives 1,170-1,310 pixels a byte, as codes restart once their
// table is full.
Unreadable GifClaim(const TextureFile& file, Claim& claim) {
    unsigned char head[13];
    if (!file.Read(0, head, sizeof head)) return Unreadable::kCutShort;
    TextureFile::Cursor at(file, sizeof head);
    if ((head[10] & 0x80) && !at.Skip(3u << ((head[10] & 7) + 1))) return Unreadable::kCutShort;
    // Sub-blocks to an empty one, their bytes counted.
    auto subBlocks = [&at](std::uint64_t& data) {
        for (;;) {
            const int length = at.Next();
            if (length <= 0) return length == 0;
            if (!at.Skip(static_cast<std::uint64_t>(length))) return false;
            data += static_cast<std::uint64_t>(length);
        }
    };
    for (;;) {
        const int block = at.Next();
        if (block < 0) return Unreadable::kCutShort;
        if (block == 0x2C) break;
        std::uint64_t ignored = 0;
        if (block != 0x21) return Unreadable::kNotAPicture;
        if (at.Next() < 0 || !subBlocks(ignored)) return Unreadable::kCutShort;
    }
    unsigned char descriptor[9];
    for (unsigned char& b : descriptor) {
        const int c = at.Next();
        if (c < 0) return Unreadable::kCutShort;
        b = static_cast<unsigned char>(c);
    }
    if ((descriptor[8] & 0x80) && !at.Skip(3u << ((descriptor[8] & 7) + 1))) return Unreadable::kCutShort;
    std::uint64_t data = 0;
    if (at.Next() < 0 || !subBlocks(data)) return Unreadable::kCutShort;
    claim.width = std::max<std::uint64_t>(Bytes::Little(descriptor + 4, 2), Bytes::Little(head + 6, 2));
    claim.height = std::max<std::uint64_t>(Bytes::Little(descriptor + 6, 2), Bytes::Little(head + 8, 2));
    claim.densest = {2048, 1};
    claim.held = data;
    claim.sized = true;
    return Unreadable::kNone;
}

// Whether a TGA's bytes hold every pixel its header claims, walked before the library decodes it: its reader of a
// damaged one (an identification field or runs past the file's end) hands back a picture that is not one, and
// corrupts its heap on runs that cross a row's end or go past the last pixel. Run-length packets give at most 128
// pixels for two bytes.
Unreadable TgaClaim(const TextureFile& file, Claim& claim) {
    unsigned char header[18];
    if (!file.Read(0, header, sizeof header)) return Unreadable::kCutShort;
    const int type = header[2], depth = header[16];
    claim.width = Bytes::Little(header + 12, 2), claim.height = Bytes::Little(header + 14, 2);
    claim.densest = {128, 1};
    claim.sized = true;
    const std::uint64_t width = claim.width, pixels = claim.width * claim.height;
    const std::uint64_t mapBytes = Bytes::Little(header + 5, 2) * ((header[7] + 7) / 8);
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(depth + 7) / 8;
    if (pixelBytes == 0 || width == 0) return Unreadable::kNotAPicture;
    TextureFile::Cursor at(file, sizeof header);
    if (!at.Skip(header[0] + mapBytes)) return Unreadable::kCutShort;
    if (type < 9) return at.Skip(pixels * pixelBytes) ? Unreadable::kNone : Unreadable::kClaimsTooMuch;
    // Run-length packets: a count, then one pixel repeated or that many pixels.
    for (std::uint64_t seen = 0; seen < pixels;) {
        const int packet = at.Next();
        if (packet < 0) return Unreadable::kCutShort;
        const std::uint64_t count = static_cast<std::uint64_t>(packet & 0x7f) + 1;
        // The library's reader loses its place in a packet that goes on into the next row, and writes past its
        // picture a packet past the last pixel.
        if (seen % width + count > width) return Unreadable::kNotAPicture;
        if (!at.Skip((packet & 0x80) ? pixelBytes : count * pixelBytes)) return Unreadable::kCutShort;
        seen += count;
    }
    return Unreadable::kNone;
}

// The first picture of an icon file, which the library reads: a PNG, held to its own bytes, or a bitmap without its
// file header whose height counts its mask too, as it is: its colours, then its rows, then a one-bit mask.
Unreadable IcoClaim(const TextureFile& file, Claim& claim) {
    unsigned char head[22];
    if (!file.Read(0, head, sizeof head)) return Unreadable::kCutShort;
    if (Bytes::Little(head + 4, 2) == 0) return Unreadable::kNotAPicture;
    const std::uint64_t bytes = Bytes::Little(head + 14, 4), offset = Bytes::Little(head + 18, 4);
    unsigned char inner[40];
    if (!file.Holds(offset, bytes) || bytes < sizeof inner || !file.Read(offset, inner, sizeof inner))
        return Unreadable::kCutShort;
    claim.sized = true;
    claim.held = bytes;
    if (std::memcmp(inner, "\x89PNG\r\n\x1a\n", 8) == 0) {
        claim.width = Bytes::Big(inner + 16, 4), claim.height = Bytes::Big(inner + 20, 4);
        claim.densest = {16384, 1};
        return Unreadable::kNone;
    }
    const std::uint64_t infoBytes = Bytes::Little(inner, 4), bits = Bytes::Little(inner + 14, 2);
    const auto width = static_cast<std::int32_t>(Bytes::Little(inner + 4, 4));
    const auto height = static_cast<std::int32_t>(Bytes::Little(inner + 8, 4));
    if (infoBytes < 40 || width <= 0 || height <= 1 || Bytes::Little(inner + 16, 4) != 0 || bits == 0 || bits > 32)
        return Unreadable::kNotAPicture;
    claim.width = static_cast<std::uint64_t>(width), claim.height = static_cast<std::uint64_t>(height) / 2;
    claim.densest = kHeldAsRead;
    if (Beyond(claim)) return Unreadable::kClaimsTooMuch;
    const std::uint64_t used = Bytes::Little(inner + 32, 4);
    const std::uint64_t colours = bits > 8 ? 0 : 4 * (used > 0 && used < (1u << bits) ? used : 1u << bits);
    const std::uint64_t rows = (claim.width * bits + 31) / 32 * 4, mask = (claim.width + 31) / 32 * 4;
    return bytes >= infoBytes + colours + (rows + mask) * claim.height ? Unreadable::kNone : Unreadable::kClaimsTooMuch;
}

// A Photoshop file's merged picture, after the sections before it: every channel's rows as they are, in runs of at
// most 128 bytes in two after a table of their lengths, or deflated.
Unreadable PsdClaim(const TextureFile& file, Claim& claim) {
    unsigned char head[26];
    if (!file.Read(0, head, sizeof head)) return Unreadable::kCutShort;
    const std::uint64_t version = Bytes::Big(head + 4, 2), channels = Bytes::Big(head + 12, 2);
    const std::uint64_t depth = Bytes::Big(head + 22, 2);
    if ((version != 1 && version != 2) || channels == 0 || channels > 56 ||
        (depth != 1 && depth != 8 && depth != 16 && depth != 32))
        return Unreadable::kNotAPicture;
    claim.height = Bytes::Big(head + 14, 4), claim.width = Bytes::Big(head + 18, 4);
    claim.densest = kHeldAsRead;
    claim.sized = true;
    if (Beyond(claim)) return Unreadable::kClaimsTooMuch;
    // The colour mode's data, the resources, then the layers (of a length twice as long in a large document).
    std::uint64_t at = sizeof head;
    for (int section = 0; section < 3; ++section) {
        const int lengthBytes = section == 2 && version == 2 ? 8 : 4;
        unsigned char length[8];
        if (!file.Read(at, length, static_cast<std::size_t>(lengthBytes))) return Unreadable::kCutShort;
        const std::uint64_t bytes = lengthBytes == 8
                                        ? std::uint64_t{Bytes::Big(length, 4)} << 32 | Bytes::Big(length + 4, 4)
                                        : Bytes::Big(length, 4);
        at += static_cast<std::uint64_t>(lengthBytes);
        if (!file.Holds(at, bytes)) return Unreadable::kCutShort;
        at += bytes;
    }
    unsigned char coding[2];
    if (!file.Read(at, coding, 2)) return Unreadable::kCutShort;
    at += 2;
    const std::uint64_t rows = claim.height * channels, rowBytes = (claim.width * depth + 7) / 8;
    const std::uint64_t decoded = rows * rowBytes, compression = Bytes::Big(coding, 2);
    if (compression == 1) { // each row's length first
        const std::uint64_t table = rows * (version == 2 ? 4 : 2);
        if (!file.Holds(at, table)) return Unreadable::kCutShort;
        at += table;
    }
    if (compression > 3) return Unreadable::kNotAPicture;
    const Ratio ratio = compression == 0 ? Ratio{1} : compression == 1 ? Ratio{64 * kMargin} : Ratio{2064};
    return CanGive(file.Size() - at, ratio, decoded) ? Unreadable::kNone : Unreadable::kClaimsTooMuch;
}

// A portable any-map: its header's numbers as text, then its samples as text (a character at least, two apart from
// the last) or as they are (bits, bytes or pairs of bytes).
Unreadable PnmClaim(const TextureFile& file, Claim& claim) {
    TextureFile::Cursor at(file, 0);
    if (at.Next() != 'P') return Unreadable::kNotAPicture;
    const int kind = at.Next() - '0';
    if (kind < 1 || kind > 6) return Unreadable::kNotAPicture;
    int c = at.Next();
    // The next number, past blanks and comments; false at the file's end or anything else.
    auto number = [&](std::uint64_t& value) {
        for (;;) {
            while (c >= 0 && std::isspace(c)) c = at.Next();
            if (c != '#') break;
            while (c >= 0 && c != '\n' && c != '\r') c = at.Next();
        }
        if (c < '0' || c > '9') return false;
        for (value = 0; c >= '0' && c <= '9'; c = at.Next())
            if ((value = value * 10 + static_cast<std::uint64_t>(c - '0')) > UINT32_MAX) return false;
        return true;
    };
    std::uint64_t maximum = 1;
    const bool bits = kind == 1 || kind == 4;
    if (!number(claim.width) || !number(claim.height) || (!bits && !number(maximum)))
        return c < 0 ? Unreadable::kCutShort : Unreadable::kNotAPicture;
    if (maximum == 0 || maximum > 65535 || claim.width == 0 || claim.height == 0) return Unreadable::kNotAPicture;
    claim.densest = kHeldAsRead;
    claim.sized = true;
    if (Beyond(claim)) return Unreadable::kClaimsTooMuch;
    // One blank ends the header; the samples start after it (a text one's own blanks may follow).
    const std::uint64_t data = c < 0 ? 0 : file.Size() - at.At();
    const std::uint64_t samples = claim.width * claim.height * (kind == 3 || kind == 6 ? 3 : 1);
    std::uint64_t needed = 0;
    if (kind == 1)
        needed = samples;
    else if (kind <= 3)
        needed = samples * 2 - 1;
    else if (kind == 4)
        needed = (claim.width + 7) / 8 * claim.height;
    else
        needed = samples * (maximum > 255 ? 2 : 1);
    return data >= needed ? Unreadable::kNone : Unreadable::kClaimsTooMuch;
}

// A PCX's rows of planes, as they are or in runs of at most 63 bytes in two.
Unreadable PcxClaim(const TextureFile& file, Claim& claim) {
    unsigned char head[128];
    if (!file.Read(0, head, sizeof head)) return Unreadable::kCutShort;
    const std::uint64_t xMin = Bytes::Little(head + 4, 2), yMin = Bytes::Little(head + 6, 2);
    const std::uint64_t xMax = Bytes::Little(head + 8, 2), yMax = Bytes::Little(head + 10, 2);
    const std::uint64_t bits = head[3], planes = head[65], lineBytes = Bytes::Little(head + 66, 2);
    if (head[0] != 0x0A || xMax < xMin || yMax < yMin || bits == 0 || planes == 0) return Unreadable::kNotAPicture;
    claim.width = xMax - xMin + 1, claim.height = yMax - yMin + 1;
    claim.densest = kHeldAsRead;
    claim.sized = true;
    const std::uint64_t row = std::max(lineBytes * planes, (claim.width * bits * planes + 7) / 8);
    const Ratio ratio = head[2] == 1 ? Ratio{32 * kMargin} : Ratio{1};
    return CanGive(file.Size() - sizeof head, ratio, row * claim.height) ? Unreadable::kNone
                                                                         : Unreadable::kClaimsTooMuch;
}

// A Sun raster's rows, padded to 16 bits, after its colour map: as they are, or in runs of at most 256 bytes in three.
Unreadable RasClaim(const TextureFile& file, Claim& claim) {
    unsigned char head[32];
    if (!file.Read(0, head, sizeof head)) return Unreadable::kCutShort;
    const std::uint64_t depth = Bytes::Big(head + 12, 4), type = Bytes::Big(head + 20, 4);
    const std::uint64_t map = Bytes::Big(head + 28, 4);
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return Unreadable::kNotAPicture;
    claim.width = Bytes::Big(head + 4, 4), claim.height = Bytes::Big(head + 8, 4);
    claim.densest = kHeldAsRead;
    claim.sized = true;
    if (Beyond(claim)) return Unreadable::kClaimsTooMuch;
    if (!file.Holds(sizeof head, map)) return Unreadable::kCutShort;
    const std::uint64_t row = (claim.width * depth + 15) / 16 * 2;
    const Ratio ratio = type == 2 ? Ratio{86 * kMargin} : Ratio{1};
    return CanGive(file.Size() - sizeof head - map, ratio, row * claim.height) ? Unreadable::kNone
                                                                               : Unreadable::kClaimsTooMuch;
}

// A Radiance picture's lines of text to an empty one, its size as the library reads it ("-Y rows +X columns"), then
// its scan lines walked as the library reads them: each in runs of each channel, or, from the first that is not, the
// rest as four bytes a pixel. The library allocates the picture before it reads a pixel.
Unreadable HdrClaim(const TextureFile& file, Claim& claim) {
    TextureFile::Cursor at(file, 0);
    std::string line;
    auto readLine = [&] {
        line.clear();
        for (int c = at.Next(); c != '\n'; c = at.Next()) {
            if (c < 0) return false;
            if (line.size() < 256) line += static_cast<char>(c);
        }
        return true;
    };
    if (!readLine()) return Unreadable::kCutShort;
    if (line.rfind("#?", 0) != 0) return Unreadable::kNotAPicture;
    do {
        if (!readLine()) return Unreadable::kCutShort;
    } while (!line.empty());
    if (!readLine()) return Unreadable::kCutShort;
    long long rows = 0, columns = 0;
    if (std::sscanf(line.c_str(), "-Y %lld +X %lld", &rows, &columns) != 2 || rows <= 0 || columns <= 0)
        return Unreadable::kNotAPicture;
    claim.width = static_cast<std::uint64_t>(columns), claim.height = static_cast<std::uint64_t>(rows);
    // Runs of at most 127 values in two bytes, for each of four channels: flat colour gives 15.6.
    claim.densest = {16 * kMargin, 1};
    claim.sized = true;
    if (Beyond(claim)) return Unreadable::kClaimsTooMuch;
    if (!CanGive(file.Size(), {4 * 127}, claim.width * claim.height * 4)) return Unreadable::kClaimsTooMuch;
    const std::uint64_t width = claim.width;
    for (std::uint64_t y = 0; y < claim.height; ++y) {
        const std::uint64_t rest = (claim.height - y) * width * 4;
        if (width < 8 || width > 0x7fff) return at.Skip(rest) ? Unreadable::kNone : Unreadable::kCutShort;
        unsigned char start[4];
        for (unsigned char& b : start) {
            const int c = at.Next();
            if (c < 0) return Unreadable::kCutShort;
            b = static_cast<unsigned char>(c);
        }
        if (start[0] != 2 || start[1] != 2 || (start[2] & 0x80))
            return at.Skip(rest - 4) ? Unreadable::kNone : Unreadable::kCutShort;
        if ((std::uint64_t{start[2]} << 8 | start[3]) != width) return Unreadable::kNotAPicture;
        for (int channel = 0; channel < 4; ++channel)
            for (std::uint64_t x = 0; x < width;) {
                const int count = at.Next();
                if (count < 0) return Unreadable::kCutShort;
                const std::uint64_t n = static_cast<std::uint64_t>(count > 128 ? count - 128 : count);
                if (n == 0 || n > width - x) return Unreadable::kNotAPicture;
                if (!at.Skip(count > 128 ? 1 : n)) return Unreadable::kCutShort;
                x += n;
            }
    }
    return Unreadable::kNone;
}

// A WebP's chunks, each inside the file, and the size its picture chunk (or the extended header) gives. A lossless
// picture of one colour has no bound of its own: held to what the library's writer makes of flat colour (25,500
// pixels a byte at 8192 a side), with a margin; a lossy one to its flat colour's 560, with room.
Unreadable WebpClaim(const TextureFile& file, Claim& claim) {
    unsigned char head[12];
    if (!file.Read(0, head, sizeof head)) return Unreadable::kCutShort;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WEBP", 4) != 0) return Unreadable::kNotAPicture;
    const std::uint64_t end = 8 + std::uint64_t{Bytes::Little(head + 4, 4)};
    if (end > file.Size()) return Unreadable::kCutShort;
    bool picture = false;
    for (std::uint64_t at = sizeof head; at < end;) {
        unsigned char chunk[18] = {};
        if (at + 8 > end || !file.Read(at, chunk, 8)) return Unreadable::kCutShort;
        const std::uint64_t size = Bytes::Little(chunk + 4, 4);
        if (size > end - at - 8) return Unreadable::kCutShort;
        file.Read(at + 8, chunk + 8, static_cast<std::size_t>(std::min<std::uint64_t>(size, 10)));
        const unsigned char* data = chunk + 8;
        if (std::memcmp(chunk, "VP8X", 4) == 0 && size >= 10) {
            claim.width = (Bytes::Little(data + 4, 3)) + 1, claim.height = (Bytes::Little(data + 7, 3)) + 1;
        } else if (std::memcmp(chunk, "VP8 ", 4) == 0 && size >= 10 && !picture) {
            if (std::memcmp(data + 3, "\x9d\x01\x2a", 3) != 0) return Unreadable::kNotAPicture;
            if (claim.width == 0) claim.width = Bytes::Little(data + 6, 2) & 0x3fff;
            if (claim.height == 0) claim.height = Bytes::Little(data + 8, 2) & 0x3fff;
            picture = true;
            claim.densest = {1024 * kMargin, 1};
        } else if (std::memcmp(chunk, "VP8L", 4) == 0 && size >= 5 && !picture) {
            if (data[0] != 0x2f) return Unreadable::kNotAPicture;
            const std::uint32_t sides = Bytes::Little(data + 1, 4);
            if (claim.width == 0) claim.width = (sides & 0x3fff) + 1;
            if (claim.height == 0) claim.height = (sides >> 14 & 0x3fff) + 1;
            picture = true;
            claim.densest = {32768 * kMargin, 1};
        }
        at += 8 + size + (size & 1);
    }
    if (!picture) return Unreadable::kNotAPicture;
    claim.sized = true;
    return Unreadable::kNone;
}

// The most pixels a byte of a real picture of the format gives, for the formats whose header the library reads.
Density Densest(FREE_IMAGE_FORMAT format) {
    switch (format) {
    // Every 8x8 block of every component codes its DC in at least one bit, progressive or not:
    // no Huffman-coded picture passes 512 pixels a byte, flat colour reaches 170 (colour,
    // optimised or progressive) to 256 (grey, optimised). An arithmetic-coded one of flat
    // colour can go far past it, and is refused; textures are not made so.
    case FIF_JPEG:
        return {1024, 1};
    // Deflate gives at most 1032 bytes a byte, each of 8 one-bit pixels: flat one-bit reaches 8117.
    case FIF_PNG:
        return {16384, 1};
    // Pixels as text: at most a pixel a character.
    case FIF_XPM:
        return {kMargin, 1};
    // One float a pixel at least.
    case FIF_PFM:
        return {kMargin, 4};
    // The rest, a few thousand pixels a byte, as a one-bit picture deflated. Some codings have
    // no bound of their own on flat colour: flat pictures denser than this are refused.
    default:
        return {4096, 1};
    }
}

} // namespace

Unreadable ReadClaim(FREE_IMAGE_FORMAT format, const TextureFile& file, Claim& claim) {
    if (!file.IsOpen()) return Unreadable::kNotAPicture;
    switch (format) {
    case FIF_BMP:
        return BmpClaim(file, claim);
    case FIF_GIF:
        return GifClaim(file, claim);
    case FIF_TARGA:
        return TgaClaim(file, claim);
    case FIF_ICO:
        return IcoClaim(file, claim);
    case FIF_TIFF:
        return TiffClaim(file, claim);
    case FIF_EXR:
        return ExrClaim(file, claim);
    case FIF_HDR:
        return HdrClaim(file, claim);
    case FIF_WEBP:
        return WebpClaim(file, claim);
    case FIF_PSD:
        return PsdClaim(file, claim);
    case FIF_PCX:
        return PcxClaim(file, claim);
    case FIF_RAS:
        return RasClaim(file, claim);
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
        return PnmClaim(file, claim);
    case FIF_JPEG:
        claim.densest = Densest(format);
        // The library's JPEG reader decodes a progressive picture whole even when asked for its header.
        claim.sized = JpegHeader::Size(file.Path(), claim.width, claim.height);
        return claim.sized ? Unreadable::kNone : Unreadable::kNotAPicture;
    default:
        claim.densest = Densest(format);
        return Unreadable::kNone;
    }
}

} // namespace kt

#pragma once
// Pictures of one flat colour, the densest of their coding, and others whose headers claim more pixels than their
// bytes can hold in it: an uncompressed bitmap with a few rows of the many it claims, a run-length one whose runs
// end early, and a GIF's sides written over with larger ones. Decoders allocate what the header claims and decode
// the whole size.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace orvelle::testkit {

namespace hostile_detail {
inline std::string Little(std::uint32_t value, int bytes) {
    std::string out;
    // Wider fields than the value (a header's reserved bytes) are padded with zeros.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 4 ? value >> (8 * i) & 0xFF : 0);
    return out;
}
} // namespace hostile_detail

// A bitmap of `bits` a pixel (8: a grey palette) claiming width x height, `compression` 0 (rows as they are) or 1
// (runs of 8 bits), with `pixels` after its header.
inline std::string BitmapClaiming(std::uint32_t width, std::uint32_t height, int bits, int compression,
                                  const std::string& pixels) {
    using hostile_detail::Little;
    std::string palette;
    for (int i = 0; bits <= 8 && i < (1 << bits); ++i) palette += {char(i), char(i), char(i), '\0'};
    const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
    return "BM" + Little(offset + static_cast<std::uint32_t>(pixels.size()), 4) + Little(0, 4) + Little(offset, 4) +
           Little(40, 4) + Little(width, 4) + Little(height, 4) + Little(1, 2) + Little(bits, 2) +
           Little(compression, 4) + Little(static_cast<std::uint32_t>(pixels.size()), 4) + Little(0, 16) + palette +
           pixels;
}

// Rows of one flat colour in runs of 8 bits: `rows` rows of `width`, an end of line between two of them, then the
// picture's end (the toolkit's reader refuses an end of line before it, which its own writer puts there).
inline std::string FlatRuns(std::uint32_t width, std::uint32_t rows) {
    std::string row;
    for (std::uint32_t left = width; left > 0; left -= std::min<std::uint32_t>(left, 255))
        row += {static_cast<char>(std::min<std::uint32_t>(left, 255)), '\x89'};
    std::string runs;
    for (std::uint32_t y = 0; y < rows; ++y) runs += (y > 0 ? std::string("\0\0", 2) : std::string()) + row;
    return runs + std::string("\0\x01", 2);
}

// A GIF of width x height pixels of one grey as a usual encoder codes it: each code the longest string its table
// holds, the table started again once full (1,300 pixels a byte).
inline std::string FlatGif(std::uint16_t width, std::uint16_t height) {
    using hostile_detail::Little;
    constexpr unsigned kColour = 0x89, kClear = 256, kEnd = 257, kFull = 4095;
    std::string data;
    std::uint32_t pending = 0;
    unsigned pendingBits = 0, bits = 9, entries = kEnd + 1, longest = 1;
    auto emit = [&](unsigned code) {
        pending |= code << pendingBits;
        for (pendingBits += bits; pendingBits >= 8; pendingBits -= 8, pending >>= 8) data += char(pending & 0xFF);
        if (entries >= (1u << bits) && bits < 12) ++bits;
    };
    emit(kClear);
    for (std::uint64_t left = std::uint64_t{width} * height; left > 0;) {
        const unsigned take = static_cast<unsigned>(std::min<std::uint64_t>(longest, left));
        emit(take == 1 ? kColour : 256 + take); // entry 256 + k holds k pixels
        if ((left -= take) == 0) break;
        if (entries >= kFull) {
            emit(kClear);
            bits = 9, entries = kEnd + 1, longest = 1;
        } else {
            ++entries, ++longest;
        }
    }
    emit(kEnd);
    if (pendingBits > 0) data += char(pending & 0xFF);
    std::string gif = std::string("GIF89a") + Little(width, 2) + Little(height, 2) + std::string("\xF7\0\0", 3);
    for (int i = 0; i < 256; ++i) gif.append(3, static_cast<char>(i));
    gif.push_back('\x2C');
    gif += Little(0, 4) + Little(width, 2) + Little(height, 2) + std::string("\0\x08", 2);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        gif.push_back(static_cast<char>(length));
        gif.append(data, at, length);
    }
    return gif + std::string("\0\x3B", 2);
}

// The GIF with its logical screen and first frame claiming width x height; its frame's data as it was.
inline std::string GifClaiming(std::string gif, std::uint16_t width, std::uint16_t height) {
    using hostile_detail::Little;
    gif.replace(6, 4, Little(width, 2) + Little(height, 2));
    const unsigned flags = static_cast<unsigned char>(gif[10]);
    std::size_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u);
    while (at < gif.size() && gif[at] == 0x21) { // extensions before the frame
        at += 2;
        while (at < gif.size() && gif[at] != 0) at += 1 + static_cast<unsigned char>(gif[at]);
        ++at;
    }
    if (at + 9 <= gif.size()) gif.replace(at + 5, 4, Little(width, 2) + Little(height, 2));
    return gif;
}

// A little-endian TIFF of one directory. Each entry is (tag, type, values): one value of up to four bytes sits in
// its entry, more go into the data before the directory. `pixels` comes first, at offset 8.
struct TiffEntry {
    std::uint16_t tag, type;
    std::vector<std::uint32_t> values;
};
inline std::string Tiff(const std::string& pixels, const std::vector<TiffEntry>& entries) {
    std::string data = pixels, directory = hostile_detail::Little(static_cast<std::uint32_t>(entries.size()), 2);
    for (const TiffEntry& e : entries) {
        const int size = e.type == 3 ? 2 : 4;
        std::string values;
        for (std::uint32_t v : e.values) values += hostile_detail::Little(v, size);
        directory += hostile_detail::Little(e.tag, 2) + hostile_detail::Little(e.type, 2) +
                     hostile_detail::Little(static_cast<std::uint32_t>(e.values.size()), 4);
        if (values.size() <= 4) {
            directory += values + std::string(4 - values.size(), '\0');
        } else {
            directory += hostile_detail::Little(static_cast<std::uint32_t>(8 + data.size()), 4);
            data += values;
        }
    }
    return "II*" + std::string(1, '\0') + hostile_detail::Little(static_cast<std::uint32_t>(8 + data.size()), 4) +
           data + directory + hostile_detail::Little(0, 4);
}

// A deflated TIFF of one strip holding `data`, claiming width x height pixels of `samples` samples of `bits` bits.
inline std::string DeflatedTiff(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint32_t samples,
                                const std::string& data, std::uint32_t sampleFormat = 1) {
    return Tiff(data, {{256, 4, {width}},
                       {257, 4, {height}},
                       {258, 3, std::vector<std::uint32_t>(samples, bits)},
                       {259, 3, {8}},
                       {262, 3, {2}},
                       {273, 4, {8}},
                       {277, 3, {samples}},
                       {278, 4, {height}},
                       {279, 4, {static_cast<std::uint32_t>(data.size())}},
                       {339, 3, std::vector<std::uint32_t>(samples, sampleFormat)}});
}

// 1,000 bytes of a 16x16 24-bit TIFF whose one tile is 32768 x 32768.
inline std::string HugeTileTiff() {
    return Tiff(std::string(900, '\x78'), {{256, 4, {16}},
                                           {257, 4, {16}},
                                           {258, 3, {8, 8, 8}},
                                           {259, 3, {8}},
                                           {262, 3, {2}},
                                           {277, 3, {3}},
                                           {322, 4, {32768}},
                                           {323, 4, {32768}},
                                           {324, 4, {8}},
                                           {325, 4, {900}}});
}

} // namespace orvelle::testkit

#pragma once
// JPEG files made byte by byte, for pictures whose header claims any size.

#include <cstddef>
#include <string>

namespace orvelle::testkit {

// A grey JPEG of the size whose one scan codes every block as all zeros, one
// bit a coefficient run, so that its data may be cut anywhere: progressive,
// the first scan of the DC coefficients; baseline, DC and AC together. The
// markers take 136 bytes; zero data (blocks of grey) fills the file to `bytes`.
inline std::string GreyJpeg(unsigned width, unsigned height, bool progressive, std::size_t bytes) {
    auto word = [](unsigned value) {
        return std::string{char(value >> 8), char(value & 0xff)};
    };
    std::string out = "\xff\xd8";
    out += "\xff\xdb" + word(67) + '\0' + std::string(64, '\1');
    out += std::string(progressive ? "\xff\xc2" : "\xff\xc0") + word(11) + '\x08' + word(height) + word(width) +
           std::string("\x01\x01\x11\x00", 4);
    const std::string oneCode = std::string("\x01") + std::string(15, '\0') + '\0'; // one code, 1 bit: 0
    out += "\xff\xc4" + word(2 + 2 * 17 + 2) + '\x00' + oneCode + '\x10' + oneCode;
    out += "\xff\xda" + word(8) + std::string("\x01\x01\x00\x00", 4) + (progressive ? '\0' : '\x3f') + '\0';
    out += std::string(bytes > out.size() + 2 ? bytes - out.size() - 2 : 1, '\0');
    return out + "\xff\xd9";
}

} // namespace orvelle::testkit

// The size a JPEG file's frame header gives, read from the markers alone. The
// decoder's own header read starts decompressing, and a progressive picture is
// then decoded whole, into memory for every block the header claims, before
// its size can be asked: a few kilobytes may claim gigabytes.
#pragma once
#include <cstdint>
#include <string>

namespace kt {

class JpegHeader {
public:
    // False when the file is no JPEG, ends or reaches its scan data before a
    // frame header, or the frame leaves its height to a later marker.
    static bool Size(const std::string& path, std::uint64_t& width, std::uint64_t& height);
};

} // namespace kt

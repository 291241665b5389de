#include "JpegHeader.h"

#include <cstdio>
#include <memory>

namespace kt {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Frame headers: every SOFn but DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool IsFrameHeader(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length after them.
bool StandsAlone(int marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

bool ReadWord(std::FILE* file, unsigned& value) {
    const int high = std::fgetc(file), low = std::fgetc(file);
    if (high == EOF || low == EOF) return false;
    value = static_cast<unsigned>(high) << 8 | static_cast<unsigned>(low);
    return true;
}

// The next marker's code; fill bytes (0xFF repeated) before it are skipped.
int NextMarker(std::FILE* file) {
    if (std::fgetc(file) != 0xFF) return EOF;
    int code = 0xFF;
    while (code == 0xFF) code = std::fgetc(file);
    return code;
}

} // namespace

bool JpegHeader::Size(const std::string& path, std::uint64_t& width, std::uint64_t& height) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file || NextMarker(file.get()) != 0xD8) return false;
    for (;;) {
        const int marker = NextMarker(file.get());
        if (marker == EOF || marker == 0xD9 || marker == 0xDA) return false;
        if (StandsAlone(marker)) continue;
        unsigned length = 0;
        if (!ReadWord(file.get(), length) || length < 2) return false;
        if (!IsFrameHeader(marker)) {
            if (std::fseek(file.get(), static_cast<long>(length) - 2, SEEK_CUR) != 0) return false;
            continue;
        }
        unsigned rows = 0, columns = 0;
        if (length < 7 || std::fgetc(file.get()) == EOF || !ReadWord(file.get(), rows) ||
            !ReadWord(file.get(), columns))
            return false;
        height = rows;
        width = columns;
        return rows > 0 && columns > 0;
    }
}

} // namespace kt

// Build-time tool: writes a Windows icon file holding the given PNG pictures,
// in the order given.
//
//   orvelle_ico_writer <output.ico> <picture.png>...
//
// Each picture is stored as a 32-bit device-independent bitmap with its alpha
// and a one-bit transparency mask, not as embedded PNG: the form icon readers
// have always understood, older Windows and the toolkit's loader included.

#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    int size = 0;
    std::vector<std::uint8_t> rgba; // top row first, as decoded
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffffu);
    Put16(out, v >> 16);
}

bool Read(const char* path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "orvelle_ico_writer: cannot read %s\n", path);
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "orvelle_ico_writer: %s is no PNG picture (%s)\n", path, stbi_failure_reason());
        return false;
    }
    picture.size = width;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    // A directory entry holds width and height in one byte each, 0 meaning 256;
    // the toolkit's window icons are square.
    if (width != height || width < 1 || width > 256) {
        std::fprintf(stderr, "orvelle_ico_writer: %s is %dx%d; icon pictures must be square, 1 to 256 pixels\n", path,
                     width, height);
        return false;
    }
    return true;
}

// Header, colour rows and mask rows, both bottom row first as bitmaps store them.
std::vector<std::uint8_t> Bitmap(const Picture& picture) {
    const std::uint32_t n = static_cast<std::uint32_t>(picture.size);
    std::vector<std::uint8_t> out;
    Put32(out, 40);    // header size
    Put32(out, n);     // width
    Put32(out, 2 * n); // height of colour and mask together
    Put16(out, 1);     // planes
    Put16(out, 32);    // bits per pixel
    Put32(out, 0);     // uncompressed
    const std::uint32_t maskRow = (n + 31) / 32 * 4;
    Put32(out, n * n * 4 + maskRow * n);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (std::uint32_t row = 0; row < n; ++row) {
        const std::uint32_t y = n - 1 - row;
        for (std::uint32_t x = 0; x < n; ++x) {
            const std::uint8_t* p = &picture.rgba[(y * n + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (std::uint32_t row = 0; row < n; ++row) {
        const std::uint32_t y = n - 1 - row;
        std::vector<std::uint8_t> mask(maskRow, 0);
        for (std::uint32_t x = 0; x < n; ++x) {
            if (picture.rgba[(y * n + x) * 4 + 3] == 0) mask[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvelle_ico_writer <output.ico> <picture.png>...\n");
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> bitmaps;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        Picture picture;
        if (!Read(argv[i], picture)) return 1;
        sizes.push_back(picture.size);
        bitmaps.push_back(Bitmap(picture));
    }

    std::vector<std::uint8_t> file;
    Put16(file, 0); // reserved
    Put16(file, 1); // icon, not cursor
    Put16(file, static_cast<std::uint32_t>(bitmaps.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(bitmaps.size());
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const std::uint8_t side = static_cast<std::uint8_t>(sizes[i] == 256 ? 0 : sizes[i]);
        file.insert(file.end(), {side, side, 0, 0}); // no palette, reserved
        Put16(file, 1);                              // planes
        Put16(file, 32);                             // bits per pixel
        Put32(file, static_cast<std::uint32_t>(bitmaps[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(bitmaps[i].size());
    }
    for (const auto& bitmap : bitmaps) file.insert(file.end(), bitmap.begin(), bitmap.end());

    // Written under a temporary name first, so a failed run leaves no half file
    // that the build would take as up to date.
    const std::string target = argv[1];
    const std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out) {
            std::fprintf(stderr, "orvelle_ico_writer: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "orvelle_ico_writer: cannot rename %s to %s\n", partial.c_str(), target.c_str());
        return 1;
    }
    return 0;
}

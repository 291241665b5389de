// Texture pictures whose header claims more pixels than the file can hold are refused
// before the decoder allocates for them; sound pictures still load.
#include "BitmapImage.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// An uncompressed 32-bit TGA header of the size, with `pixels` blue pixels after it.
std::string Tga(unsigned width, unsigned height, std::size_t pixels) {
    std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (unsigned side : {width, height}) bytes += {char(side & 0xff), char(side >> 8)};
    bytes += {32, 8};
    for (std::size_t i = 0; i < pixels; ++i) bytes += {char(255), 0, 0, char(255)};
    return bytes;
}

TEST(TextureDecoding, AHeaderClaimingMorePixelsThanItsFileHoldsIsRefused) {
    const orvelle::testkit::TemporaryFolder folder("kt_textures");
    struct Case {
        const char* name;
        std::string bytes;
        const char* extension;
        int width; // 0: refused
    } cases[] = {
        {"a sound 4x4 picture", Tga(4, 4, 16), ".tga", 4},
        {"a bare header of 65535x65535", Tga(65535, 65535, 0), ".tga", 0},
        {"a bare header of 2000x2000 (decodes to 4 million pixels of nothing)", Tga(2000, 2000, 0), ".tga", 0},
        {"2000x2000 with a few pixels", Tga(2000, 2000, 16), ".tga", 0},
        {"a GIF screen of 65535x65535", std::string("GIF89a\xff\xff\xff\xff\0\0\0", 13) + std::string(20, '\0'), ".gif",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / (std::string("texture") + c.extension)).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        const auto image = kt::BitmapImage::Load(path);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr);
        } else {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->Width(), c.width);
            EXPECT_GT(image->Colour(0.5f, 0.5f).z, 0.9f) << "blue";
        }
    }
}

} // namespace

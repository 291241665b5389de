// The thumbnails file of a material library, from honest and broken files.
#include "PreviewsFile.h"
#include "TemporaryFolder.h"
#include "ZipFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Encodes value as four bytes, low byte first: Word(3) gives the bytes 3, 0, 0, 0, the form the
// header's count, width and height take here.
std::string Word(std::uint32_t value) {
    return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
            static_cast<char>((value >> 16) & 0xff), static_cast<char>(value >> 24)};
}

// Pixel p of image i is (i, p, 200, 255).
std::string Pixels(int images, int pixels) {
    // Each pixel takes four bytes, so Pixels(3, 6) gives 72 bytes: three 2x3 images back to back,
    // with the red byte carrying the image index and green the pixel index.
    std::string bytes;
    for (int i = 0; i < images; ++i)
        for (int p = 0; p < pixels; ++p) bytes += {static_cast<char>(i), static_cast<char>(p), '\xc8', '\xff'};
    return bytes;
}

const std::string kMagic = "100K";

// One file's bytes, paired with the number of whole images the reader must return from them.
struct Case {
    std::string label;
    std::string bytes;
    std::size_t images; // read whole
};

TEST(PreviewsFile, OnlyWholeImagesWithinTheFileAndTheLimitsAreRead) {
    const std::uint32_t huge = 0xffffffffu;
    // Each header is magic, count, width and height, in that order. Only the first case holds
    // every image its count claims; for example, a count of 40 followed by two images' pixels
    // yields 2.
    const std::vector<Case> cases = {
        {"three 2x3 images", kMagic + Word(3) + Word(2) + Word(3) + Pixels(3, 6), 3},
        {"a count larger than the file holds", kMagic + Word(40) + Word(2) + Word(3) + Pixels(2, 6), 2},
        {"a file ending inside an image", kMagic + Word(3) + Word(2) + Word(3) + Pixels(2, 6) + "\1\2\3", 2},
        {"the largest count with the largest side", kMagic + Word(huge) + Word(1024) + Word(1024) + Pixels(1, 6), 0},
        {"a side past the cap", kMagic + Word(1) + Word(1025) + Word(1) + Pixels(1, 1025), 0},
        {"a side that wraps 32 bits when squared", kMagic + Word(1) + Word(huge) + Word(huge) + Pixels(1, 4), 0},
        {"a zero width", kMagic + Word(1) + Word(0) + Word(3) + Pixels(1, 3), 0},
        {"a header ending before the sizes", kMagic + Word(2), 0},
        {"the sizes defaulting to 96 with no pixels", kMagic + Word(1) + Word(96), 0},
        {"a wrong magic", "K001" + Word(1) + Word(1) + Word(1) + Pixels(1, 1), 0},
        {"an empty file", "", 0},
    };
    orvelle::testkit::TemporaryFolder folder("ov_previews");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The same path is rewritten for every case, so no case reads an earlier one's bytes.
        const auto path = folder / "Lib.previews";
        zip_fixtures::WriteBytes(path, c.bytes);
        const std::vector<wxImage> images = ReadPreviewsFile(wxString(path.string()));
        ASSERT_EQ(images.size(), c.images);
        for (std::size_t i = 0; i < images.size(); ++i) {
            ASSERT_EQ(images[i].GetWidth(), 2);
            ASSERT_EQ(images[i].GetHeight(), 3);
            // The last pixel of the bottom row: rows top first, red, green, blue in order.
            EXPECT_EQ(images[i].GetRed(1, 2), static_cast<unsigned char>(i));
            // Green 5 is the index of the sixth and last pixel, which sits at (1, 2) in a 2-wide
            // image whose rows run top first.
            EXPECT_EQ(images[i].GetGreen(1, 2), 5);
            EXPECT_EQ(images[i].GetBlue(1, 2), 200);
        }
    }
    // A path with no file behind it yields an empty vector, not an error.
    EXPECT_TRUE(ReadPreviewsFile(wxString((folder / "missing.previews").string())).empty());
}

TEST(PreviewsFile, TheByteBudgetEndsTheReadingBeforeTheCount) {
    orvelle::testkit::TemporaryFolder folder("ov_previews");
    const auto path = folder / "Lib.previews";
    zip_fixtures::WriteBytes(path, kMagic + Word(4) + Word(2) + Word(3) + Pixels(4, 6));
    PreviewsLimits limits;
    // The budget counts three bytes per pixel, 2 images × 6 pixels × 3 = 36, although the file
    // stores four. A third image would pass that budget, so reading stops at 2 of the 4 counted.
    limits.bytes = 2 * 2 * 3 * 3; // two images of RGB
    EXPECT_EQ(ReadPreviewsFile(wxString(path.string()), limits).size(), 2u);
}

} // namespace

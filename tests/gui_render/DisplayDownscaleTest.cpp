// The display bytes of super-sampled pictures, against FreeImage's Catmull-Rom
// rescale of the same bytes (what the window showed and saved before): every
// byte, over sizes and factors that reach the clamped edges, the odd remainders
// and the rows spread over threads.

#include "DisplayDownscale.h"
#include "FreeImageModule.h"
#include "TestEnvironment.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"

#include <gtest/gtest.h>
#include <wx/image.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows.
#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// FreeImage_Rescale of packed rows, returned packed.
std::vector<std::uint8_t> Rescaled(const std::vector<std::uint8_t>& bytes, int width, int height, int shownWidth,
                                   int shownHeight) {
    GetFreeImageModule();
    FIBITMAP* full = FreeImage_Allocate(width, height, 24);
    for (int y = 0; y < height; ++y)
        std::memcpy(FreeImage_GetScanLine(full, y), bytes.data() + std::size_t(y) * width * 3, std::size_t(width) * 3);
    FIBITMAP* shown = FreeImage_Rescale(full, shownWidth, shownHeight, FILTER_CATMULLROM);
    std::vector<std::uint8_t> out(std::size_t(shownWidth) * shownHeight * 3);
    for (int y = 0; y < shownHeight; ++y)
        std::memcpy(out.data() + std::size_t(y) * shownWidth * 3, FreeImage_GetScanLine(shown, y),
                    std::size_t(shownWidth) * 3);
    FreeImage_Unload(shown);
    FreeImage_Unload(full);
    return out;
}

struct Shrink {
    int width, height, shownWidth, shownHeight;
};

// Noise (the filter's negative lobes take sums below 0 and above 255 at
// every edge between dark and bright), with flat runs of black and white.
std::vector<std::uint8_t> Noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned r = random();
        bytes[i] = (r >> 24) < 32 ? 0 : (r >> 24) < 64 ? 255 : static_cast<std::uint8_t>(r);
    }
    return bytes;
}

} // namespace

TEST(DisplayDownscale, GivesFreeImagesCatmullRomBytes) {
    const Shrink cases[] = {
        {8, 6, 4, 3}, {1001, 601, 500, 300}, {1000, 600, 333, 600}, {640, 7, 640, 3},       {9, 9, 3, 3},
        {5, 4, 1, 1}, {2, 2, 1, 1},          {3, 17, 1, 4},         {1920, 1080, 960, 540}, {1283, 2, 641, 1},
    };
    DisplayDownscale kept; // one object over every size, as the window keeps it
    for (const Shrink& c : cases) {
        const std::vector<std::uint8_t> bytes = Noise(std::size_t(c.width) * c.height * 3, c.width * 7 + c.height);
        std::uint8_t* full = kept.FullSize(c.width, c.height);
        std::memcpy(full, bytes.data(), bytes.size());
        std::vector<std::uint8_t> shown(std::size_t(c.shownWidth) * c.shownHeight * 3, 0xAB);
        kept.Shrink(c.width, c.height, shown.data(), c.shownWidth, c.shownHeight);
        const std::vector<std::uint8_t> expected = Rescaled(bytes, c.width, c.height, c.shownWidth, c.shownHeight);
        std::size_t differ = 0, first = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != expected[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << c.width << "x" << c.height << " to " << c.shownWidth << "x" << c.shownHeight
                              << ": first at byte " << first;
    }
}

// The whole conversion of a super-sampled picture, tone map and downscale,
// against the tone map's bytes rescaled by FreeImage. The buffer keeps its
// display image for the next picture: one its caller still holds keeps its
// bytes, and a filter the conversion does not know shows black, not the
// picture before.
TEST(DisplayDownscale, SuperSampledPicturesShowTheRescaledToneMap) {
    const int w = 803, h = 407;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-0.05f, 1.6f);
    std::vector<float> pixels(std::size_t(w) * h * 3);
    for (float& v : pixels) v = value(random);
    ToneMapSettings linear;
    linear.filter = 2;
    linear.bloom = linear.vignette = true;
    ToneMapSettings unknown = linear;
    unknown.filter = 7;

    RecordingRenderImage source(7, w, h, pixels);
    UltraLightImageProcessor buffer(7);
    buffer.SetWidth(w);
    buffer.SetHeight(h);
    std::vector<std::uint8_t> toneMapped(pixels.size());
    ASSERT_TRUE(buffer.ToneMap(pixels.data(), toneMapped.data(), linear));

    struct Step {
        int x, y;
        const ToneMapSettings& settings;
        bool hold; // the caller keeps the image until the next step
    };
    const Step steps[] = {
        {2, 2, linear, true},  {2, 2, linear, false}, {2, 2, unknown, false},
        {3, 1, linear, false}, {1, 2, linear, false}, {1, 1, unknown, false},
    };
    wxImage held;
    std::vector<std::uint8_t> heldBytes;
    for (const Step& step : steps) {
        source.superSamplingX = step.x;
        source.superSamplingY = step.y;
        wxImage image;
        ASSERT_TRUE(buffer.GetImage(&source, image, step.settings));
        const int shownWidth = w / step.x, shownHeight = h / step.y;
        ASSERT_EQ(image.GetWidth(), shownWidth);
        ASSERT_EQ(image.GetHeight(), shownHeight);
        const std::size_t size = std::size_t(shownWidth) * shownHeight * 3;
        const std::vector<std::uint8_t> expected = step.settings.filter == 2
                                                       ? Rescaled(toneMapped, w, h, shownWidth, shownHeight)
                                                       : std::vector<std::uint8_t>(size, 0);
        EXPECT_EQ(std::memcmp(image.GetData(), expected.data(), size), 0)
            << step.x << "x" << step.y << " filter " << step.settings.filter;
        if (held.IsOk()) {
            EXPECT_EQ(std::memcmp(held.GetData(), heldBytes.data(), heldBytes.size()), 0);
        }
        held = step.hold ? image : wxImage();
        heldBytes.assign(image.GetData(), image.GetData() + (step.hold ? size : 0));
    }
}

// The image view's shrink: each output pixel the mean of the area it covers.

#include "AreaShrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The plainest area mean, in doubles: every source pixel weighted by the area
// of it the output pixel covers.
std::vector<double> AreaMean(const std::vector<std::uint8_t>& in, int width, int height, int w, int h) {
    std::vector<double> out(std::size_t(w) * h * 3, 0.0);
    const double sx = double(width) / w, sy = double(height) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int j = int(y * sy); j < std::min(height, int(std::ceil((y + 1) * sy))); ++j) {
                const double cy = std::min((y + 1) * sy, j + 1.0) - std::max(y * sy, double(j));
                for (int i = int(x * sx); i < std::min(width, int(std::ceil((x + 1) * sx))); ++i) {
                    const double cx = std::min((x + 1) * sx, i + 1.0) - std::max(x * sx, double(i));
                    for (int c = 0; c < 3; ++c)
                        out[(std::size_t(y) * w + x) * 3 + c] +=
                            cx * cy * in[(std::size_t(j) * width + i) * 3 + c] / (sx * sy);
                }
            }
    return out;
}

} // namespace

TEST(AreaShrink, EachPixelIsTheMeanOfTheAreaItCoversAndAFlatPictureKeepsItsColour) {
    struct Case {
        int width, height, w, h;
    };
    // Whole and uneven ratios, one axis alone, the same size, a large shrink,
    // and pictures large enough to be spread over threads.
    const Case cases[] = {{8, 6, 4, 3},   {7, 5, 3, 2},          {300, 200, 299, 200},   {10, 10, 10, 10},
                          {999, 3, 4, 2}, {1000, 700, 333, 250}, {1920, 1080, 1000, 562}};
    AreaShrink shrink; // one object over every size, as the view keeps it
    std::uint32_t seed = 7;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> in(std::size_t(c.width) * c.height * 3);
        for (auto& v : in) {
            seed = static_cast<std::uint32_t>((std::uint64_t{seed} * 1664525u + 1013904223u) & 0xFFFFFFFFu);
            v = static_cast<std::uint8_t>(seed >> 24);
        }
        std::vector<std::uint8_t> out(std::size_t(c.w) * c.h * 3, 0xEE);
        shrink.Shrink(in.data(), c.width, c.height, out.data(), c.w, c.h);
        const std::vector<double> mean = AreaMean(in, c.width, c.height, c.w, c.h);
        double worst = 0;
        for (std::size_t k = 0; k < out.size(); ++k) worst = std::max(worst, std::abs(out[k] - mean[k]));
        EXPECT_LT(worst, 1.0) << c.width << "x" << c.height << " to " << c.w << "x" << c.h;
        if (c.width == c.w && c.height == c.h) {
            EXPECT_EQ(out, in) << "the same size is a copy";
        }

        std::fill(in.begin(), in.end(), 0);
        for (std::size_t k = 0; k < in.size(); k += 3) in[k] = 201, in[k + 1] = 255, in[k + 2] = 3;
        shrink.Shrink(in.data(), c.width, c.height, out.data(), c.w, c.h);
        for (std::size_t k = 0; k < out.size(); k += 3)
            ASSERT_TRUE(out[k] == 201 && out[k + 1] == 255 && out[k + 2] == 3)
                << c.width << "x" << c.height << " to " << c.w << "x" << c.h << " at " << k / 3;
    }
    // Three to two: two thirds of one pixel and a third of the next.
    const std::vector<std::uint8_t> row = {0, 0, 0, 90, 90, 90, 180, 180, 180};
    std::vector<std::uint8_t> two(6);
    shrink.Shrink(row.data(), 3, 1, two.data(), 2, 1);
    EXPECT_EQ(two, (std::vector<std::uint8_t>{30, 30, 30, 150, 150, 150}));
}

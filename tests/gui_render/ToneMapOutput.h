#pragma once
// The display bytes an image buffer makes of a float frame, for the tone-map tests. The output starts as 0xAB so that
// a pixel the conversion skipped shows.

#include "ToneMapSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

template <class Buffer>
std::vector<std::uint8_t> Map(const std::vector<float>& pixels, int width, int height, const ToneMapSettings& s,
                              float scale = 1.0f) {
    Buffer buffer(7);
    buffer.SetWidth(width);
    buffer.SetHeight(height);
    buffer.SetIntensityScale(scale);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3, 0xAB);
    EXPECT_TRUE(buffer.ToneMap(pixels.data(), out.data(), s));
    return out;
}

#pragma once
// For the tone-map tests: settings of a filter, and the display bytes an image buffer makes of a float frame. The
// output starts as 0xAB so that a pixel the conversion skipped shows.

#include "ToneMapSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The settings of a filter with its curve's values, the rest at their defaults.
inline ToneMapSettings Filter(int filter, float exposure = 1.0f, float gamma = 1.0f, float light = 1.0f,
                              float dark = 1.0f) {
    ToneMapSettings s;
    s.filter = filter;
    s.exposure = exposure;
    s.gamma = gamma;
    s.light = light;
    s.dark = dark;
    return s;
}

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

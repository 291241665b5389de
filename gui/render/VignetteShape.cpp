/*
 * Builds one picture's vignette geometry, then finds a single pixel's factor from its index in
 * stored order.
 */
#include "VignetteShape.h"

// Half sizes truncate: a width of 5 gives halfWidth 2, so column 2 is the centre.
VignetteShape::VignetteShape(std::size_t width, std::size_t height, float hotspot, float falloff)
    : halfWidth(static_cast<long long>(width / 2)),
      halfHeight(static_cast<long long>(height / 2)),
      halfWidthSquared(static_cast<float>(halfWidth) * static_cast<float>(halfWidth)),
      halfHeightSquared(static_cast<float>(halfHeight) * static_cast<float>(halfHeight)),
      hotspot(hotspot),
      span(falloff - hotspot) {}

float VignetteFactor(std::size_t width, std::size_t height, std::size_t i, float hotspot, float falloff) {
    // A zero width would divide by zero below.
    if (width == 0) return 0.0f;
    // Index 9 at width 4 gives row 2, column 1.
    const std::size_t row = i / width;
    return VignetteShape(width, height, hotspot, falloff).FactorAt(i - row * width, row);
}

#pragma once
// The vignette effect's geometry: how strongly each pixel takes the vignette's
// colour, from its distance to the picture's centre.

#include <cmath>
#include <cstddef>

// The vignette's geometry for one picture, so that the per-pixel factor needs no
// division by the picture width.
struct VignetteShape {
    VignetteShape(std::size_t width, std::size_t height, float hotspot, float falloff);

    // The horizontal term of a column's factor, the same in every row. A
    // picture one pixel wide (or high) has no extent on that axis: its pixels
    // lie on the centre line instead of dividing by zero.
    float AcrossAt(std::size_t column) const {
        const float dx = static_cast<float>(static_cast<long long>(column) - halfWidth);
        return halfWidth > 0 ? dx * dx / halfWidthSquared : 0.0f;
    }
    // The vertical term of a row's factors.
    float DownAt(std::size_t row) const {
        const float dy = static_cast<float>(static_cast<long long>(row) - halfHeight);
        return halfHeight > 0 ? dy * dy / halfHeightSquared : 0.0f;
    }

    // Mixing factor in [0, 1] of the pixel at column, row.
    float FactorAt(std::size_t column, std::size_t row) const {
        float beyond = std::sqrt(AcrossAt(column) + DownAt(row)) - hotspot;
        if (!(beyond > 0.0f)) return 0.0f;
        // A fall-off at (or inside) the hot spot is a hard edge, the limit of a
        // fall-off closing in on it, instead of a division by zero.
        const float f = span > 0.0f ? beyond / span : 1.0f;
        return f < 1.0f ? f : 1.0f;
    }

    long long halfWidth;
    long long halfHeight;
    float halfWidthSquared;
    float halfHeightSquared;
    float hotspot;
    float span; // fall-off minus hot spot
};

// The factor of the pixel with index i in stored order (0 is the top left).
float VignetteFactor(std::size_t width, std::size_t height, std::size_t i, float hotspot, float falloff);

#pragma once
// The render window's post effects: bloom (a blurred brightness mask blended on
// top), colour temperature and vignette. Single precision throughout, like the
// tone map itself.

#include <cmath>
#include <cstddef>
#include <vector>

struct ColourFactors {
    float red;
    float green;
    float blue;
};

// One float a pixel: a logistic step around a luminance of 0.5, steeper with
// the sharpness and as high as the brightness. A pixel without a number
// (NaN luminance) gets no bloom. wideVectors false keeps to the scalar loop
// (the same values).
void BloomMask(const float* pixels, float* mask, float brightness, float sharpness, float scale, std::size_t width,
               std::size_t height, bool wideVectors = true);

// Whether a blur of this size has usable weights: the size must be a positive
// number whose kernel radius fits in memory.
bool BlurSizeUsable(float size);

// The Gaussian blur's weights for one size (kernel cut at three sigma, not
// renormalised) and its two passes one row at a time, so that rows can be
// spread over threads and the passes joined to what uses them. Every output
// adds weight 0 times its own sample, then the samples before it, then those
// after it, in that order; a sample beyond the edge repeats the centre one.
class BlurKernel {
public:
    // For a size that BlurSizeUsable accepts; wideVectors false holds the
    // passes to 128-bit vectors (the same sums).
    explicit BlurKernel(float size, bool wideVectors = true);

    // Row y of the vertical pass over a width x height picture.
    void Column(const float* values, std::size_t width, std::size_t height, std::size_t y, float* target) const;
    // Rows y .. y + count - 1 of the vertical pass, one after the other in
    // targets; the same values as Column row by row, faster for count >= RowsAtOnce().
    void Columns(const float* values, std::size_t width, std::size_t height, std::size_t y, std::size_t count,
                 float* targets) const;
    static std::size_t RowsAtOnce();
    // How many rows (or columns) away the farthest tap lies.
    std::size_t Radius() const { return weights.size() - 1; }
    // The horizontal pass over one row; target must not overlap the row.
    void Row(const float* row, std::size_t width, float* target) const;
    // The horizontal pass over count rows, one after the other, into targets
    // (which must not overlap them); the same values as Row row by row, faster
    // for count == RowsAcross().
    void Rows(const float* rows, std::size_t width, std::size_t count, float* targets) const;
    static std::size_t RowsAcross();

private:
    float RowAt(const float* row, std::size_t width, std::size_t x) const;
    float ColumnAt(const float* values, std::size_t width, std::size_t height, std::size_t y, std::size_t x) const;

    std::vector<float> weights;
    bool wide;
};

// Separable Gaussian blur in place, vertical pass first. Does nothing for a
// size that BlurSizeUsable refuses.
void GaussianBlur(float* values, std::size_t width, std::size_t height, float size);

// Colour of a black body of temperature T (clamped to 1000..12000 K), as factors.
ColourFactors KelvinToRgb(float kelvin);
// Factors that move a picture lit at `from` to look lit at `to`; (1, 1, 1) when
// either temperature is not a number.
ColourFactors WhiteBalanceFactors(float from, float to);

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

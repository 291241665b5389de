#pragma once
// The render window's post effects: bloom (a blurred brightness mask blended on
// top) with its blur here, colour temperature (ColourFactors.h) and vignette
// (VignetteShape.h). Single precision throughout, like the tone map itself.

#include "ColourFactors.h"
#include "VignetteShape.h"

#include <cstddef>
#include <vector>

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

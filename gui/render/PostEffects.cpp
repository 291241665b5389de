/*
 * Computes the bloom mask and a separable Gaussian blur on single-precision planes. Each routine
 * lets the wide_tone_map code handle a leading run and continues from the index it returns, using
 * SSE2 blocks for the blur and scalar loops for the rest. GaussianBlur runs the vertical pass into
 * a scratch plane and then the horizontal pass back into the input, spreading both over row bands.
 */
#include "PostEffects.h"

#include "RowBands.h"
#include "WideToneMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void BloomMask(const float* pixels, float* mask, float brightness, float sharpness, float scale, std::size_t width,
               std::size_t height, bool wideVectors) {
    // k is negative, so the mask rises with luminance. With sharpness 0, k = -2: luminance 0.5
    // gives brightness × 0.5, and 1.5 gives about brightness × 0.88.
    const float k = -(sharpness * 20.0f + 2.0f);
    const std::size_t count = width * height;
    // The wide routine returns how many pixels it mapped, and the scalar loop carries on from
    // there.
    std::size_t i = wideVectors && wide_tone_map::Available()
                        ? wide_tone_map::MapBloomMask(pixels, mask, brightness, k, scale, count)
                        : 0;
    for (; i < count; ++i) {
        const float* p = pixels + i * 3;
        const float luminance = 0.3f * (p[0] * scale) + 0.59f * (p[1] * scale) + 0.11f * (p[2] * scale);
        if (luminance != luminance) {
            mask[i] = 0.0f;
            continue;
        }
        mask[i] = brightness * (1.0f / (std::exp((luminance - 0.5f) * k) + 1.0f));
    }
}

namespace {

// Sizes whose three-sigma radius reaches 2^24 are refused; below that bound every integer is exact
// in a float.
constexpr float kMaxBlurRadius = 1 << 24;

std::vector<float> BlurWeights(float size) {
    // Example: size 1 gives sigma ≈ 0.841, radius floor(2.52) = 2 and weights ≈ 0.474, 0.234 and
    // 0.028, so the full kernel sums to ≈ 0.998.
    const float sigma = size * 0.8408964f;
    const float twoSigmaSquared = sigma * sigma * 2.0f;
    const auto radius = static_cast<std::size_t>(sigma * 3.0f);
    const float norm = 1.0f / (std::sqrt(6.2831850f) * sigma);
    // Not renormalised to sum to 1: the bloom's strength depends on that.
    std::vector<float> weights(radius + 1);
    for (std::size_t k = 0; k <= radius; ++k) {
        // k*k is unsigned, so it goes through a signed 64-bit value; negating it then gives -k²
        // instead of wrapping to a huge positive number.
        const auto square = static_cast<float>(-static_cast<std::int64_t>(k * k));
        weights[k] = std::exp(square / twoSigmaSquared) * norm;
    }
    return weights;
}

#if defined(__SSE2__)
// 32 outputs side by side kept in registers over all the taps: each tap is
// one load, multiply and add a vector, where a pass over a whole row would
// load and store the sums again at every tap.
constexpr std::size_t kVectors = 8;
constexpr std::size_t kBlock = kVectors * 4;

// Outputs x0 .. x0 + 31 of the vertical pass; before(k) and after(k) give
// the rows of the taps k samples away, already clamped to the picture.
template <class Before, class After>
inline void VerticalBlock(const float* centre, const float* w, std::size_t radius, Before before, After after,
                          float* target) {
    // Each of the 8 registers holds 4 adjacent outputs, and every sum adds weight 0 times the
    // centre, then all taps before it, then all taps after it.
    __m128 sum[kVectors];
    const __m128 w0 = _mm_set1_ps(w[0]);
    for (std::size_t j = 0; j < kVectors; ++j) sum[j] = _mm_mul_ps(w0, _mm_loadu_ps(centre + 4 * j));
    for (std::size_t k = 1; k <= radius; ++k) {
        const __m128 wk = _mm_set1_ps(w[k]);
        const float* s = before(k);
        for (std::size_t j = 0; j < kVectors; ++j) sum[j] = _mm_add_ps(sum[j], _mm_mul_ps(wk, _mm_loadu_ps(s + 4 * j)));
    }
    for (std::size_t k = 1; k <= radius; ++k) {
        const __m128 wk = _mm_set1_ps(w[k]);
        const float* s = after(k);
        for (std::size_t j = 0; j < kVectors; ++j) sum[j] = _mm_add_ps(sum[j], _mm_mul_ps(wk, _mm_loadu_ps(s + 4 * j)));
    }
    for (std::size_t j = 0; j < kVectors; ++j) _mm_storeu_ps(target + 4 * j, sum[j]);
}
#else
constexpr std::size_t kBlock = 1;
#endif

} // namespace

bool BlurSizeUsable(float size) {
    // A NaN size fails the first test and an infinite one fails the second, so both are refused.
    return size > 0.0f && size * 0.8408964f * 3.0f < kMaxBlurRadius;
}

BlurKernel::BlurKernel(float size, bool wideVectors)
    : weights(BlurWeights(size)), wide(wideVectors && wide_tone_map::Available()) {}

void BlurKernel::Column(const float* values, std::size_t width, std::size_t height, std::size_t y,
                        float* target) const {
    const std::size_t radius = weights.size() - 1;
    const float* w = weights.data();
    const float* centre = values + y * width;
    // The wide routine returns the first column it left; blocks of 32 columns follow, then
    // ColumnAt for the rest.
    std::size_t x = wide ? wide_tone_map::BlurColumn(values, width, height, y, w, radius, target) : 0;
#if defined(__SSE2__)
    for (; x + kBlock <= width; x += kBlock) {
        const float* c = centre + x;
        // A tap above row 0 or below the last row reads the centre sample, not the edge row: at y
        // = 1 with radius 2, tap 1 above reads row 0 and tap 2 above reads row 1.
        VerticalBlock(
            c, w, radius, [&](std::size_t k) { return k <= y ? c - k * width : c; },
            [&](std::size_t k) { return y + k < height ? c + k * width : c; }, target + x);
    }
#endif
    for (; x < width; ++x) target[x] = ColumnAt(values, width, height, y, x);
}

float BlurKernel::ColumnAt(const float* values, std::size_t width, std::size_t height, std::size_t y,
                           std::size_t x) const {
    const std::size_t radius = weights.size() - 1;
    const float* w = weights.data();
    const float* c = values + y * width + x;
    float sum = w[0] * *c;
    for (std::size_t k = 1; k <= radius; ++k) sum += w[k] * (k <= y ? c[-static_cast<std::ptrdiff_t>(k * width)] : *c);
    for (std::size_t k = 1; k <= radius; ++k) sum += w[k] * (y + k < height ? c[k * width] : *c);
    return sum;
}

std::size_t BlurKernel::RowsAtOnce() {
    return wide_tone_map::kBlurRows;
}

void BlurKernel::Columns(const float* values, std::size_t width, std::size_t height, std::size_t y, std::size_t count,
                         float* targets) const {
    const std::size_t radius = weights.size() - 1;
    const std::size_t rows = wide_tone_map::kBlurRows;
    for (std::size_t done = 0; done < count;) {
        const std::size_t at = y + done;
        float* target = targets + done * width;
        // Blocks whose taps all lie inside the picture; the rows near the top
        // and bottom edges repeat their centre samples and go one at a time.
        if (wide && count - done >= rows && at >= radius && at + rows - 1 + radius < height) {
            // All taps of this block lie inside the picture. The wide routine does every row of
            // the block up to the column it returns, and ColumnAt fills the rest.
            const std::size_t x = wide_tone_map::BlurColumns(values, width, at, weights.data(), radius, target);
            for (std::size_t j = 0; j < rows; ++j)
                for (std::size_t i = x; i < width; ++i)
                    target[j * width + i] = ColumnAt(values, width, height, at + j, i);
            done += rows;
        } else {
            // Edge rows, a leftover shorter than a block, and the case without wide vectors go one
            // row at a time.
            Column(values, width, height, at, target);
            ++done;
        }
    }
}

float BlurKernel::RowAt(const float* row, std::size_t width, std::size_t x) const {
    const std::size_t radius = weights.size() - 1;
    float sum = weights[0] * row[x];
    for (std::size_t k = 1; k <= radius; ++k) sum += weights[k] * (x >= k ? row[x - k] : row[x]);
    for (std::size_t k = 1; k <= radius; ++k) sum += weights[k] * (x + k < width ? row[x + k] : row[x]);
    return sum;
}

void BlurKernel::Row(const float* row, std::size_t width, float* target) const {
    const std::size_t radius = weights.size() - 1;
    // Outputs whose taps all lie inside the row need no clamping.
    const std::size_t inner = std::min(radius, width);
    // Example: with width 100 and radius 2, outputs 0–1 clamp on the left, 98–99 clamp on the
    // right, and 2–97 need no clamping.
    const std::size_t innerEnd = width > radius ? width - radius : 0;
    std::size_t x = 0;
    // The left edge, interior and right edge are done in turn, each call starting where the
    // previous one stopped.
    if (wide && width >= wide_tone_map::kBlurEdgeGroup) {
        const float* w = weights.data();
        x = wide_tone_map::BlurRowEdge(row, width, 0, inner, w, radius, target);
        x = wide_tone_map::BlurRow(row, x, innerEnd, w, radius, target);
        wide_tone_map::BlurRowEdge(row, width, x, width, w, radius, target);
        return;
    }
    for (; x < inner; ++x) target[x] = RowAt(row, width, x);
#if defined(__SSE2__)
    // In the example, blocks start at 2, 34 and 66, the last ending at 97, so only 98 and 99 reach
    // the tail loop.
    for (; x + kBlock <= innerEnd; x += kBlock) {
        const float* c = row + x;
        // The same block serves the horizontal pass, with taps stepping by k floats instead of k
        // rows, unclamped inside the interior.
        VerticalBlock(
            c, weights.data(), radius, [c](std::size_t k) { return c - k; }, [c](std::size_t k) { return c + k; },
            target + x);
    }
#endif
    for (; x < width; ++x) target[x] = RowAt(row, width, x);
}

std::size_t BlurKernel::RowsAcross() {
    return wide_tone_map::kBlurRowsAcross;
}

void BlurKernel::Rows(const float* rows, std::size_t width, std::size_t count, float* targets) const {
    const std::size_t radius = weights.size() - 1;
    // width > 2 × radius keeps the left edge [0, radius) apart from the right edge [width -
    // radius, width); any other count, or a narrower row, goes row by row.
    if (wide && count == wide_tone_map::kBlurRowsAcross && width > 2 * radius &&
        width >= wide_tone_map::kBlurEdgeGroup) {
        const float* w = weights.data();
        wide_tone_map::BlurRowsAcross(rows, width, w, radius, targets);
        for (std::size_t j = 0; j < count; ++j) {
            const float* row = rows + j * width;
            float* target = targets + j * width;
            wide_tone_map::BlurRowEdge(row, width, 0, radius, w, radius, target);
            wide_tone_map::BlurRowEdge(row, width, width - radius, width, w, radius, target);
        }
        return;
    }
    for (std::size_t j = 0; j < count; ++j) Row(rows + j * width, width, targets + j * width);
}

void GaussianBlur(float* values, std::size_t width, std::size_t height, float size) {
    // An empty picture or a refused size leaves values untouched.
    if (!BlurSizeUsable(size) || width == 0 || height == 0) return;
    const BlurKernel kernel(size);
    // The vertical pass writes here rather than in place because later rows still read earlier
    // rows' original samples.
    std::vector<float> columns(width * height);
    const std::size_t bands = RowBandCount(height, width);
    ForEachRowBand(bands, height, [&](std::size_t, std::size_t first, std::size_t end) {
        kernel.Columns(values, width, height, first, end - first, columns.data() + first * width);
    });
    // The horizontal pass deals out blocks of the rows it takes at once.
    const std::size_t across = BlurKernel::RowsAcross();
    // Bands here count groups of `across` rows. Example: with height 10 and across 4 there are 3
    // groups, and the last covers rows 8–9, so Rows gets count 2 and goes row by row.
    ForEachRowBand(bands, (height + across - 1) / across, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t y = first * across; y < std::min(height, end * across); y += across) {
            const std::size_t rows = std::min(across, height - y);
            kernel.Rows(columns.data() + y * width, width, rows, values + y * width);
        }
    });
}

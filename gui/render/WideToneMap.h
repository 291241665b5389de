#pragma once
// The render window's conversion in 512-bit vectors, for processors that have
// them: sixteen pixels a step where the 128-bit passes take four. Same bytes
// as the scalar helpers (WindowPixels.h), which every pass here falls back to
// for a group holding a value its shortcuts do not cover.

#include <cstddef>
#include <cstdint>

namespace window_pixels {
struct EffectPass;
}

namespace wide_tone_map {

// Whether this processor (and its operating system) runs the passes below.
bool Available();

// Values of filter None (simple false) or Simple in groups of 48; returns
// where it stopped. Only for exponents FastPowStaysInRange accepts.
std::size_t MapValues(bool simple, const float* in, std::uint8_t* out, std::size_t count, float scale, float exponent,
                      float exposure);

// Pixels of filter Linear in groups of 16; returns where it stopped.
std::size_t MapLinearPixels(const float* in, std::uint8_t* out, std::size_t count, float scale, float light,
                            float dark);

// Pixels of row y with the post effects turned on (filter 1 Simple, 2 Linear)
// in groups of 16; bloomRow is the row's blurred mask where bloom is on.
// Returns where it stopped.
std::size_t MapEffectPixels(int filter, bool bloom, bool kelvin, bool vignette, const window_pixels::EffectPass& pass,
                            const float* in, std::uint8_t* out, std::size_t width, std::size_t y,
                            const float* bloomRow);

// BloomMask over count pixels in groups of 16, k its exponent's factor;
// returns where it stopped.
std::size_t MapBloomMask(const float* pixels, float* mask, float brightness, float k, float scale, std::size_t count);

// std::exp of count floats in groups of 16, the same bits as the library's
// (on this library's build for processors with fused multiply-add); returns
// where it stopped.
std::size_t MapExp(const float* in, float* out, std::size_t count);

// The bloom's blur (BlurKernel) in blocks of 128 and then 16 outputs, summed
// in the kernel's order. BlurColumn gives outputs of row y of the vertical
// pass from column 0, BlurRow those of the horizontal pass from x while the
// block ends by `end` (its taps must lie inside the row); both return where
// they stopped.
std::size_t BlurColumn(const float* values, std::size_t width, std::size_t height, std::size_t y, const float* weights,
                       std::size_t radius, float* target);
std::size_t BlurRow(const float* row, std::size_t x, std::size_t end, const float* weights, std::size_t radius,
                    float* target);

// Outputs x .. end - 1 of the horizontal pass near the row's ends, where taps
// beyond the row repeat the centre sample, in groups of kBlurEdgeGroup (the
// row must be at least that wide); a group that would pass the row's end is
// moved back to end there. Returns where the last group ended.
constexpr std::size_t kBlurEdgeGroup = 16;
std::size_t BlurRowEdge(const float* row, std::size_t width, std::size_t x, std::size_t end, const float* weights,
                        std::size_t radius, float* target);

// Rows the vertical pass gives at once in BlurColumns.
constexpr std::size_t kBlurRows = 8;

// Rows y .. y + kBlurRows - 1 of the vertical pass into targets (one row of
// width after the other), every output summed in the kernel's order; all taps
// must lie inside the picture (radius <= y, y + kBlurRows - 1 + radius below
// its height). Gives the columns from 0 in groups of 16; returns where it stopped.
std::size_t BlurColumns(const float* values, std::size_t width, std::size_t y, const float* weights, std::size_t radius,
                        float* targets);

// Rows the horizontal pass gives at once in BlurRowsAcross.
constexpr std::size_t kBlurRowsAcross = 16;

// Outputs radius .. width - radius - 1 of the horizontal pass over
// kBlurRowsAcross rows (one after the other, each width long) into targets
// (laid out alike), every output summed in the kernel's order; the outputs
// nearer the row ends are left to BlurRowEdge. Nothing for rows no wider than
// twice the radius.
void BlurRowsAcross(const float* rows, std::size_t width, const float* weights, std::size_t radius, float* targets);

} // namespace wide_tone_map

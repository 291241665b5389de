#pragma once
// The render window's conversion in 512-bit vectors, for processors that have
// them: sixteen pixels a step where the 128-bit passes take four. Same bytes
// as the scalar helpers (WindowPixels.h), which every pass here falls back to
// for a group holding a value its shortcuts do not cover.

#include <cstddef>
#include <cstdint>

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

} // namespace wide_tone_map

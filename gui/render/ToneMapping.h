#pragma once
// Per-value arithmetic shared by both image buffers. Everything is single
// precision and must stay so (no contraction into fused multiply-adds): the
// bytes are compared exactly between builds.

#include <bit>
#include <cstdint>

// 1/2.2 and 2.2 as single-precision constants.
inline constexpr float kInverseGamma = 0.45454543828964233f;
inline constexpr float kGamma = 2.2f;
inline constexpr float kThird = 0.33333f;

// x where keep holds, else +0. A mask instead of a branch: behind a branch the
// compiler moves the conversions that follow (which may trap, so cannot be run
// speculatively) into one arm, and the pixel loops no longer vectorise.
inline float KeepOrZero(bool keep, float x) {
    const auto mask = std::uint32_t{0} - static_cast<std::uint32_t>(keep);
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & mask);
}

namespace fast_pow_detail {
inline constexpr std::int32_t kOne = 1072632447;

// Wraps instead of overflowing for negative a, whose results no caller keeps.
inline double Sum(float a, float b) {
    const double wide = a;
    const auto high = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(wide) >> 32);
    const auto offset = static_cast<std::int32_t>(high - static_cast<std::uint32_t>(kOne));
    const float product = static_cast<float>(offset) * b;
    return product + 1072632447.0;
}

inline double FromHighWord(double bounded) {
    const auto t = static_cast<std::int32_t>(bounded);
    return std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(t)) << 32);
}
} // namespace fast_pow_detail

// a to the power b from the exponent bits of a: one multiply instead of pow.
// Meant for a > 0. The result is kept a finite, non-negative double: where the
// exponent arithmetic would leave the range of a double (or of an int, which
// would be undefined), it saturates to 0 or to the largest double.
inline double FastPow(float a, float b) {
    constexpr double kLargestHigh = 2146435071.0; // 0x7FEFFFFF: below infinity
    const double sum = fast_pow_detail::Sum(a, b);
    double bounded = sum > 0.0 ? sum : 0.0; // also turns NaN into 0
    bounded = bounded < kLargestHigh ? bounded : kLargestHigh;
    return fast_pow_detail::FromHighWord(bounded);
}

// Exponents for which FastPowInRange equals FastPow for every a. The offset
// of the high word lies within +-2^31, so with |b| <= 0.49 the sum stays
// within 1072632447 +- 1.06e9: above 0, below the largest high word and
// inside an int, and the bounds of FastPow never take effect.
inline bool FastPowStaysInRange(float b) {
    return b >= -0.49f && b <= 0.49f; // false for NaN
}

// FastPow without its bounds, for exponents FastPowStaysInRange accepts. The
// bounds are branches that would keep the pixel loops from vectorising.
inline double FastPowInRange(float a, float b) {
    return fast_pow_detail::FromHighWord(fast_pow_detail::Sum(a, b));
}

// 0 at or below 0 (and for NaN), 1 at or above 1.
inline float Clamp01(float x) {
    const float low = KeepOrZero(x > 0.0f, x);
    const auto below = static_cast<std::uint32_t>(low < 1.0f);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(low) & (std::uint32_t{0} - below)) |
                                (std::bit_cast<std::uint32_t>(1.0f) & (below - 1u)));
}

// Truncates, never rounds: 255 x 0.7569 is 193.
inline std::uint8_t ToDisplayByte(float c) {
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * Clamp01(c)));
}

// The exponent of the Simple filter. A gamma that is not a positive number
// (0 would divide by zero) or that drives the exponent to infinity counts as 1.
inline float SimpleExponent(float gamma) {
    constexpr float kFallback = 1.0f / (1.0f * kGamma);
    if (!(gamma > 0.0f)) return kFallback;
    const float exponent = 1.0f / (gamma * kGamma);
    return exponent < 3.0e38f ? exponent : kFallback;
}

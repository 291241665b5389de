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

// a to the power b from the exponent bits of a: one multiply instead of pow.
// Meant for a > 0. The result is kept a finite, non-negative double: where the
// exponent arithmetic would leave the range of a double (or of an int, which
// would be undefined), it saturates to 0 or to the largest double.
inline double FastPow(float a, float b) {
    constexpr std::int32_t kOne = 1072632447;
    constexpr double kLargestHigh = 2146435071.0; // 0x7FEFFFFF: below infinity
    const double wide = a;
    const auto high = static_cast<std::int32_t>(std::bit_cast<std::uint64_t>(wide) >> 32);
    const float product = static_cast<float>(high - kOne) * b;
    const double sum = product + 1072632447.0;
    // Written as selects rather than branches so that loops over pixels vectorise.
    double bounded = sum > 0.0 ? sum : 0.0; // also turns NaN into 0
    bounded = bounded < kLargestHigh ? bounded : kLargestHigh;
    const auto t = static_cast<std::int32_t>(bounded);
    return std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(t)) << 32);
}

// 0 at or below 0 (and for NaN), 1 at or above 1.
inline float Clamp01(float x) {
    const float low = x > 0.0f ? x : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

// Truncates, never rounds: 255 x 0.7569 is 193.
inline std::uint8_t ToDisplayByte(float c) {
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * Clamp01(c)));
}

// The exponent of the Simple filter. A gamma that is not a positive number
// (0 would divide by zero) or that drives the exponent to infinity counts as 1.
inline float SimpleExponent(float gamma) {
    const float exponent = 1.0f / (gamma * kGamma);
    if (!(gamma > 0.0f) || !(exponent < 3.0e38f)) return 1.0f / (1.0f * kGamma);
    return exponent;
}

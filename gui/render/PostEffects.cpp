#include "PostEffects.h"

#include <algorithm>
#include <cstdint>
#include <vector>

void BloomMask(const float* pixels, float* mask, float brightness, float sharpness, float scale, std::size_t width,
               std::size_t height) {
    const float k = -(sharpness * 20.0f + 2.0f);
    const std::size_t count = width * height;
    for (std::size_t i = 0; i < count; ++i) {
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

constexpr float kMaxBlurRadius = 1 << 24;

std::vector<float> BlurWeights(float size) {
    const float sigma = size * 0.8408964f;
    const float twoSigmaSquared = sigma * sigma * 2.0f;
    const auto radius = static_cast<std::size_t>(sigma * 3.0f);
    const float norm = 1.0f / (std::sqrt(6.2831850f) * sigma);
    // Not renormalised to sum to 1: the bloom's strength depends on that.
    std::vector<float> weights(radius + 1);
    for (std::size_t k = 0; k <= radius; ++k) {
        const auto square = static_cast<float>(-static_cast<std::int64_t>(k * k));
        weights[k] = std::exp(square / twoSigmaSquared) * norm;
    }
    return weights;
}

// Each output sum adds weight 0, then the samples before it, then those after
// it, in that order. Rows are swept whole so the inner loops run over
// contiguous memory; every column still sums in exactly that order.
void BlurColumns(const float* source, float* target, std::size_t width, std::size_t height,
                 const std::vector<float>& weights) {
    const std::size_t radius = weights.size() - 1;
    for (std::size_t y = 0; y < height; ++y) {
        float* sum = target + y * width;
        const float* centre = source + y * width;
        for (std::size_t x = 0; x < width; ++x) sum[x] = weights[0] * centre[x];
        for (std::size_t k = 1; k <= radius; ++k) {
            const float* sample = k <= y ? source + (y - k) * width : centre;
            const float w = weights[k];
            for (std::size_t x = 0; x < width; ++x) sum[x] += w * sample[x];
        }
        for (std::size_t k = 1; k <= radius; ++k) {
            const float* sample = y + k < height ? source + (y + k) * width : centre;
            const float w = weights[k];
            for (std::size_t x = 0; x < width; ++x) sum[x] += w * sample[x];
        }
    }
}

void BlurRow(const float* row, float* sum, std::size_t width, const std::vector<float>& weights) {
    const std::size_t radius = weights.size() - 1;
    for (std::size_t x = 0; x < width; ++x) sum[x] = weights[0] * row[x];
    for (std::size_t k = 1; k <= radius; ++k) {
        const float w = weights[k];
        const std::size_t edge = std::min(k, width); // columns whose x - k lies left of 0
        for (std::size_t x = 0; x < edge; ++x) sum[x] += w * row[x];
        for (std::size_t x = edge; x < width; ++x) sum[x] += w * row[x - k];
    }
    for (std::size_t k = 1; k <= radius; ++k) {
        const float w = weights[k];
        const std::size_t edge = width > k ? width - k : 0; // first column whose x + k lies beyond
        for (std::size_t x = 0; x < edge; ++x) sum[x] += w * row[x + k];
        for (std::size_t x = edge; x < width; ++x) sum[x] += w * row[x];
    }
}

} // namespace

bool BlurSizeUsable(float size) {
    return size > 0.0f && size * 0.8408964f * 3.0f < kMaxBlurRadius;
}

void GaussianBlur(float* values, std::size_t width, std::size_t height, float size) {
    if (!BlurSizeUsable(size) || width == 0 || height == 0) return;
    const std::vector<float> weights = BlurWeights(size);
    std::vector<float> columns(width * height);
    BlurColumns(values, columns.data(), width, height, weights);
    std::vector<float> sum(width);
    for (std::size_t y = 0; y < height; ++y) {
        BlurRow(columns.data() + y * width, sum.data(), width, weights);
        std::copy(sum.begin(), sum.end(), values + y * width);
    }
}

namespace {

// Rational fits of the black-body colour, highest power first: numerator
// T^5..T^0, then denominator T^5..T^0, for red, green and blue.
constexpr double kKelvinFit[3][12] = {
    {0.6938992356355217, 2771.938810097467, 20999316.76110429, -4888943416.220841, -11899785.506796783,
     -47418.4276860992, 1.0, 3543.439433854626, -561593.5337912779, 273694671.37870544, 162958149.12940913,
     439750.72422421846},
    {0.9541742614121093, 2204.104328709886, -3014233.2673634286, -3511.198636768112, -5.703096952535426,
     0.6181092690996202, 1.0, 1372.8609973644, 1309918.498757616, -2175.740445881632, -2.389245629251031,
     0.8107901240129325},
    {-71151622540.8562, 3.3728185802339764e+16, -7.939618733886854e+19, 2.9699115135330123e+22, -9.752039922173423e+22,
     -2.9250107732225114e+20, 1.0, 1.3888666482167408e+16, 2.389976514091455e+19, 1.4583606312383295e+23,
     1.9766018324502894e+22, 2.939506847801619e+18},
};

float Horner(const double* coefficients, float t) {
    float value = static_cast<float>(coefficients[0]);
    for (int i = 1; i < 6; ++i) value = value * t + static_cast<float>(coefficients[i]);
    return value;
}

float FitChannel(const double* fit, float t) {
    return Horner(fit, t) / Horner(fit + 6, t);
}

} // namespace

ColourFactors KelvinToRgb(float kelvin) {
    const float t = std::clamp(kelvin, 1000.0f, 12000.0f);
    return {FitChannel(kKelvinFit[0], t), FitChannel(kKelvinFit[1], t), FitChannel(kKelvinFit[2], t)};
}

ColourFactors WhiteBalanceFactors(float from, float to) {
    if (from != from || to != to) return {1.0f, 1.0f, 1.0f};
    const ColourFactors a = KelvinToRgb(from);
    const ColourFactors b = KelvinToRgb(to);
    return {a.red / b.red, a.green / b.green, a.blue / b.blue};
}

VignetteShape::VignetteShape(std::size_t width, std::size_t height, float hotspot, float falloff)
    : halfWidth(static_cast<long long>(width / 2)),
      halfHeight(static_cast<long long>(height / 2)),
      halfWidthSquared(static_cast<float>(halfWidth) * static_cast<float>(halfWidth)),
      halfHeightSquared(static_cast<float>(halfHeight) * static_cast<float>(halfHeight)),
      hotspot(hotspot),
      span(falloff - hotspot) {}

float VignetteFactor(std::size_t width, std::size_t height, std::size_t i, float hotspot, float falloff) {
    if (width == 0) return 0.0f;
    const std::size_t row = i / width;
    return VignetteShape(width, height, hotspot, falloff).FactorAt(i - row * width, row);
}

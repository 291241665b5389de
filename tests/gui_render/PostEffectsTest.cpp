// The render window's post effects: each effect on a small fixture, against a
// plain model written from the effect formulas (index arithmetic per pixel, the
// blur column by column) and against bytes derived by hand.

#include "PostEffects.h"
#include "TestEnvironment.h"
#include "ToneMapOutput.h"
#include "ToneMapSettings.h"
#include "ToneMapping.h"
#include "UltraLightImageProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// ---- the plain model ------------------------------------------------------

std::vector<float> ModelBlur(std::vector<float> a, int w, int h, float size) {
    const float sigma = size * 0.8408964f;
    const float tss = sigma * sigma * 2.0f;
    const int r = static_cast<int>(sigma * 3.0f);
    const float norm = 1.0f / (std::sqrt(6.2831850f) * sigma);
    std::vector<float> wt(r + 1);
    for (int k = 0; k <= r; ++k) wt[k] = std::exp(static_cast<float>(-(k * k)) / tss) * norm;
    std::vector<float> column(h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            float sum = 0.0f;
            for (int k = 0; k <= r; ++k) sum += wt[k] * a[(y - k >= 0 ? y - k : y) * w + x];
            for (int k = 1; k <= r; ++k) sum += wt[k] * a[(y + k < h ? y + k : y) * w + x];
            column[y] = sum;
        }
        for (int y = 0; y < h; ++y) a[y * w + x] = column[y];
    }
    std::vector<float> row(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = 0; k <= r; ++k) sum += wt[k] * a[y * w + (x - k >= 0 ? x - k : x)];
            for (int k = 1; k <= r; ++k) sum += wt[k] * a[y * w + (x + k < w ? x + k : x)];
            row[x] = sum;
        }
        for (int x = 0; x < w; ++x) a[y * w + x] = row[x];
    }
    return a;
}

float ModelVignette(unsigned w, unsigned h, unsigned i, float hot, float fall) {
    const unsigned row = i / w, column = i - row * w;
    const unsigned hw = w / 2, hh = h / 2;
    const float dx = static_cast<float>(static_cast<int>(column) - static_cast<int>(hw));
    const float dy = static_cast<float>(static_cast<int>(row) - static_cast<int>(hh));
    const float fhw = static_cast<float>(hw), fhh = static_cast<float>(hh);
    const float r = std::sqrt(dx * dx / (fhw * fhw) + dy * dy / (fhh * fhh));
    const float f = std::max(0.0f, r - hot) / (fall - hot);
    return std::min(f, 1.0f);
}

std::vector<std::uint8_t> ModelWindow(const std::vector<float>& px, int w, int h, float scale,
                                      const ToneMapSettings& s) {
    std::vector<float> mask;
    if (s.bloom) {
        const float k = -(s.blm_sharp * 20.0f + 2.0f);
        for (int i = 0; i < w * h; ++i) {
            const float l =
                0.3f * (px[3 * i] * scale) + 0.59f * (px[3 * i + 1] * scale) + 0.11f * (px[3 * i + 2] * scale);
            mask.push_back(s.blm_bright * (1.0f / (std::exp((l - 0.5f) * k) + 1.0f)));
        }
        mask = ModelBlur(mask, w, h, s.blm_size);
    }
    ColourFactors white{1, 1, 1};
    if (s.kelvin) white = WhiteBalanceFactors(s.orig_tmp, s.new_tmp);
    const float e = s.filter == 1 ? 1.0f / (s.gamma * 2.2f) : kInverseGamma;
    std::vector<std::uint8_t> out;
    for (int i = 0; i < w * h; ++i) {
        float c[3];
        for (int ch = 0; ch < 3; ++ch) {
            const float v = px[3 * i + ch] * scale;
            c[ch] = v > 0 ? static_cast<float>(FastPow(v, e)) : 0.0f;
            if (s.filter == 1) c[ch] = s.exposure * c[ch];
        }
        if (s.filter == 2) {
            const float m = (c[0] + c[1] + c[2]) * 0.33333f;
            const float f = s.light * m + s.dark * std::max(0.0f, 1.0f - m);
            for (float& v : c) v = v * f;
        }
        const float wb[3] = {white.red, white.green, white.blue};
        const float vc[3] = {s.vig_r, s.vig_g, s.vig_b};
        for (int ch = 0; ch < 3; ++ch) {
            if (s.bloom) c[ch] = 1.0f - (1.0f - c[ch]) * (1.0f - mask[i]);
            c[ch] = c[ch] * wb[ch];
            if (s.vignette) {
                const float a = s.vig_alpha * ModelVignette(w, h, i, s.vig_htspt, s.vig_fall);
                c[ch] = c[ch] * (1.0f - a) + vc[ch] * a;
            }
            out.push_back(static_cast<std::uint8_t>(static_cast<int>(255.0f * std::clamp(c[ch], 0.0f, 1.0f))));
        }
    }
    return out;
}

// ---- the fixture ----------------------------------------------------------

constexpr int kW = 7, kH = 5;

std::vector<float> Fixture() {
    std::vector<float> px;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            px.insert(px.end(), {0.05f + 0.13f * x, 0.9f - 0.15f * y, (x == 3 && y == 2) ? 6.0f : 0.3f});
    return px;
}

std::vector<std::uint8_t> Window(const std::vector<float>& px, int w, int h, const ToneMapSettings& s,
                                 float scale = 1.0f) {
    return Map<UltraLightImageProcessor>(px, w, h, s, scale);
}

ToneMapSettings Simple() {
    ToneMapSettings s;
    s.filter = 1;
    return s;
}

} // namespace

TEST(PostEffects, KelvinToRgbAt6500AndItsClamp) {
    const ColourFactors k = KelvinToRgb(6500.0f);
    EXPECT_NEAR(k.red, 1.0435f, 5e-4f);
    EXPECT_NEAR(k.green, 0.9837f, 5e-4f);
    EXPECT_NEAR(k.blue, 1.0350f, 5e-4f);
    const auto same = [](ColourFactors a, ColourFactors b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    EXPECT_TRUE(same(KelvinToRgb(200.0f), KelvinToRgb(1000.0f)));
    EXPECT_TRUE(same(KelvinToRgb(40000.0f), KelvinToRgb(12000.0f)));
    EXPECT_FALSE(same(KelvinToRgb(3000.0f), KelvinToRgb(9000.0f)));
    for (float t : {1000.0f, 1500.0f, 2000.0f, 4000.0f, 9000.0f, 12000.0f}) {
        const ColourFactors f = KelvinToRgb(t);
        EXPECT_TRUE(std::isfinite(f.red) && std::isfinite(f.green) && std::isfinite(f.blue)) << t;
    }
}

TEST(PostEffects, WhiteBalanceOfOneTemperatureIsNeutral) {
    for (float t : {800.0f, 3200.0f, 6500.0f, 11000.0f}) {
        const ColourFactors f = WhiteBalanceFactors(t, t);
        EXPECT_EQ(f.red, 1.0f);
        EXPECT_EQ(f.green, 1.0f);
        EXPECT_EQ(f.blue, 1.0f);
    }
    const ColourFactors nan = WhiteBalanceFactors(std::numeric_limits<float>::quiet_NaN(), 5000.0f);
    EXPECT_EQ(nan.red, 1.0f);
    // Warm to cool: a lower source temperature boosts blue less than red.
    const ColourFactors warm = WhiteBalanceFactors(6500.0f, 3000.0f);
    EXPECT_GT(warm.blue, warm.red);
}

TEST(PostEffects, VignetteFactorCentreCornerAndEdges) {
    // 101 x 61: hw 50, hh 30; the centre pixel is column 50, row 30.
    EXPECT_EQ(VignetteFactor(101, 61, 30 * 101 + 50, 0.2f, 1.5f), 0.0f);
    // Top-left corner: r = sqrt(1 + 1) = 1.41421; (1.41421 - 0.2) / 1.3 = 0.93401.
    EXPECT_NEAR(VignetteFactor(101, 61, 0, 0.2f, 1.5f), 0.93401f, 1e-5f);
    // Middle of the left edge: r = 1 -> (1 - 0.2) / 1.3 = 0.61538.
    EXPECT_NEAR(VignetteFactor(101, 61, 30 * 101, 0.2f, 1.5f), 0.61538f, 1e-5f);
    // Beyond the fall-off the factor is limited to 1.
    EXPECT_EQ(VignetteFactor(101, 61, 0, 0.2f, 0.9f), 1.0f);
    for (unsigned i : {0u, 7u, 30u * 101u + 50u, 61u * 101u - 1u})
        EXPECT_EQ(VignetteFactor(101, 61, i, 0.3f, 1.1f), ModelVignette(101, 61, i, 0.3f, 1.1f)) << i;
}

TEST(PostEffects, VignetteWithoutAUsableSpanOrExtentIsDefined) {
    // Fall-off equal to the hot spot: a hard edge.
    EXPECT_EQ(VignetteFactor(101, 61, 30 * 101 + 50, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(VignetteFactor(101, 61, 0, 0.5f, 0.5f), 1.0f);
    EXPECT_EQ(VignetteFactor(101, 61, 0, 0.5f, 0.2f), 1.0f);
    // One pixel wide, one pixel high, one pixel.
    EXPECT_EQ(VignetteFactor(1, 1, 0, 0.2f, 1.5f), 0.0f);
    EXPECT_NEAR(VignetteFactor(1, 9, 0, 0.2f, 1.5f), (1.0f - 0.2f) / 1.3f, 1e-6f);
    EXPECT_NEAR(VignetteFactor(9, 1, 8, 0.2f, 1.5f), (1.0f - 0.2f) / 1.3f, 1e-6f);
    EXPECT_EQ(VignetteFactor(101, 61, 0, std::numeric_limits<float>::quiet_NaN(), 1.5f), 0.0f);
}

TEST(PostEffects, BlurUsesEveryWeightAtEveryEdge) {
    // size 1: sigma 0.8409, R = 2. One row, so the vertical pass scales every value by
    // w0 + 2 w1 + 2 w2 (every sample outside is the centre one).
    const float sigma = 0.8408964f;
    const double norm = 1.0 / (std::sqrt(2.0 * M_PI) * sigma);
    const double w0 = norm, w1 = std::exp(-1.0 / (2.0 * sigma * sigma)) * norm,
                 w2 = std::exp(-4.0 / (2.0 * sigma * sigma)) * norm;
    const double vertical = w0 + 2 * w1 + 2 * w2;
    std::vector<float> row = {0, 0, 0, 10};
    GaussianBlur(row.data(), 4, 1, 1.0f);
    // Right edge: w0 x 10 + w1 x 0 + w2 x 0 (left samples), then w1 x 10 + w2 x 10 (centre repeated).
    EXPECT_NEAR(row[3], vertical * (w0 * 10 + w1 * 10 + w2 * 10), 1e-4);
    EXPECT_NEAR(row[2], vertical * (w1 * 10 + w2 * 0), 1e-4);
    EXPECT_NEAR(row[1], vertical * (w2 * 10), 1e-4);
    EXPECT_NEAR(row[0], 0.0, 1e-7);
    // The same on a column: the transposed picture gives the same numbers.
    std::vector<float> column = {10, 0, 0, 0};
    GaussianBlur(column.data(), 1, 4, 1.0f);
    EXPECT_NEAR(column[0], vertical * (w0 * 10 + w1 * 10 + w2 * 10), 1e-4);
    EXPECT_NEAR(column[2], vertical * (w2 * 10), 1e-4);
}

TEST(PostEffects, BlurMatchesTheColumnByColumnModelExactly) {
    std::vector<float> values(13 * 9);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>((i * 37) % 11) / 7.0f;
    for (float size : {0.5f, 1.0f, 2.7f, 10.0f}) {
        std::vector<float> blurred = values;
        GaussianBlur(blurred.data(), 13, 9, size);
        EXPECT_EQ(blurred, ModelBlur(values, 13, 9, size)) << size;
    }
    // Wide enough for the vector blocks of both passes and for rows spread over threads.
    const int w = 709, h = 203;
    std::vector<float> large(w * h);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<float>((i * 7919) % 1000) / 999.0f;
    for (float size : {1.0f, 10.0f}) {
        std::vector<float> blurred = large;
        GaussianBlur(blurred.data(), w, h, size);
        EXPECT_EQ(blurred, ModelBlur(large, w, h, size)) << size;
    }
}

TEST(PostEffects, BlurOfAnUnusableSizeChangesNothing) {
    std::vector<float> values = {1, 2, 3, 4, 5, 6};
    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::vector<float> copy = values;
        GaussianBlur(copy.data(), 3, 2, size);
        EXPECT_EQ(copy, values) << size;
    }
}

TEST(PostEffects, BloomMaskIsALogisticStep) {
    // Luminance exactly 0.5 (grey 0.5): exp(0) = 1, so the mask is half the brightness.
    const std::vector<float> px = {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0, 0};
    float mask[3];
    BloomMask(px.data(), mask, 0.8f, 0.5f, 1.0f, 3, 1);
    EXPECT_FLOAT_EQ(mask[0], 0.4f);
    // Black: k = -(0.5 x 20 + 2) = -12; 0.8 / (exp(6) + 1) = 0.0019778.
    EXPECT_NEAR(mask[1], 0.0019778f, 1e-6f);
    EXPECT_EQ(mask[2], 0.0f);
}

TEST(PostEffects, EachEffectMatchesTheModelOnTheFixture) {
    const auto px = Fixture();
    struct Case {
        const char* what;
        ToneMapSettings s;
    };
    std::vector<Case> cases;
    ToneMapSettings s = Simple();
    cases.push_back({"plain Simple", s});
    s.bloom = true;
    s.blm_bright = 0.9f;
    s.blm_sharp = 0.3f;
    s.blm_size = 1.5f;
    cases.push_back({"bloom", s});
    s = Simple();
    s.kelvin = true;
    s.orig_tmp = 6500.0f;
    s.new_tmp = 3500.0f;
    cases.push_back({"colour temperature", s});
    s = Simple();
    s.vignette = true;
    s.vig_r = 0.1f, s.vig_g = 0.0f, s.vig_b = 0.6f;
    cases.push_back({"vignette", s});
    s.bloom = true;
    s.kelvin = true;
    s.new_tmp = 9000.0f;
    s.filter = 2;
    s.light = 1.4f;
    s.dark = 0.6f;
    cases.push_back({"all effects, Linear", s});
    for (const auto& c : cases) {
        EXPECT_EQ(Window(px, kW, kH, c.s, 0.8f), ModelWindow(px, kW, kH, 0.8f, c.s)) << c.what;
    }
}

TEST(PostEffects, GoldenBytesOfEachEffect) {
    // One grey pixel 0.5 among blacks is awkward for bloom; use a uniform 3 x 3 of 0.5.
    const auto grey = Uniform(3, 3, 0.5f, 0.5f, 0.5f);
    ToneMapSettings s = Simple();
    // Simple: 0.75691 -> 193 everywhere.
    EXPECT_EQ(Window(grey, 3, 3, s)[13], 193);
    // Colour temperature 6500 -> 6500 changes nothing.
    s.kelvin = true;
    EXPECT_EQ(Window(grey, 3, 3, s), Window(grey, 3, 3, Simple()));
    // 5000 -> 6500: the factors are KelvinToRgb(5000) / KelvinToRgb(6500), so red (redder at
    // 5000 K) goes up and blue down against 193; the exact bytes are checked against the model.
    s.orig_tmp = 5000.0f;
    const auto warm = Window(grey, 3, 3, s);
    EXPECT_GT(warm[0], 193);
    EXPECT_LT(warm[2], 193);
    // Vignette 0.2 / 1.5 / alpha 0.5, colour black, 3 x 3: hw = hh = 1.
    //   centre: r = 0 -> unchanged 193;
    //   corner: r = 1.41421, f = 0.93401, a = 0.46701; 0.75691 x 0.53299 = 0.40343 -> 102;
    //   edge middle: r = 1, f = 0.61538, a = 0.30769; 0.75691 x 0.69231 = 0.52401 -> 133.
    s = Simple();
    s.vignette = true;
    const auto v = Window(grey, 3, 3, s);
    EXPECT_EQ(v[4 * 3], 193);
    EXPECT_EQ(v[0], 102);
    EXPECT_EQ(v[1 * 3], 133);
    EXPECT_EQ(v[8 * 3 + 2], 102);
    // Bloom alone with a mask of at least 1 everywhere makes every pixel white.
    s = Simple();
    s.bloom = true;
    s.blm_bright = 50.0f;
    s.blm_size = 1.0f;
    for (std::uint8_t byte : Window(grey, 3, 3, s)) EXPECT_EQ(byte, 255);
}

TEST(PostEffects, BloomWithoutBrightnessOrSizeLeavesColours) {
    const auto px = Fixture();
    const auto plain = Window(px, kW, kH, Simple());
    ToneMapSettings s = Simple();
    s.bloom = true;
    s.blm_bright = 0.0f;
    EXPECT_EQ(Window(px, kW, kH, s), plain);
    s.blm_bright = 1.0f;
    for (float size : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        s.blm_size = size;
        EXPECT_EQ(Window(px, kW, kH, s), plain) << size;
    }
}

TEST(PostEffects, OnePixelPicturesAndNonFiniteInputGiveDefinedBytes) {
    ToneMapSettings all = Simple();
    all.bloom = all.kelvin = all.vignette = true;
    all.vig_fall = all.vig_htspt;
    all.vig_r = 1.0f;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 6}, std::pair{6, 1}}) {
        const auto bytes = Window(Uniform(w, h, 0.5f, 0.5f, 0.5f), w, h, all);
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(w * h * 3));
    }
    // A NaN pixel counts as black, also for the bloom's blur: it spreads no NaN to its
    // neighbours, and the picture is the one with a black pixel in its place.
    auto px = Uniform(5, 5, 0.6f, 0.6f, 0.6f);
    auto black = px;
    black[12 * 3] = black[12 * 3 + 1] = black[12 * 3 + 2] = 0.0f;
    px[12 * 3] = px[12 * 3 + 1] = px[12 * 3 + 2] = std::numeric_limits<float>::quiet_NaN();
    ToneMapSettings bloom = Simple();
    bloom.bloom = true;
    bloom.blm_size = 2.0f;
    const auto bytes = Window(px, 5, 5, bloom);
    EXPECT_EQ(bytes, Window(black, 5, 5, bloom));
    EXPECT_GT(bytes[11 * 3], 193);
}

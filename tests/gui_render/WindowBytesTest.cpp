// The render window's bytes over many values and settings, against two references:
//  - the per-value formulas (ToneMapping.h) over a sweep of float bit patterns, which reaches the
//    subnormals, infinities and NaNs that the vector passes hand to their scalar fallbacks;
//  - digests of the bytes the conversion gave before its passes were vectorised and spread over
//    threads, for random frames with special values, every filter and the post effects.
// Both run through the render window's buffer (the widest vectors the processor has) and again
// held to the 128-bit passes, which the processors without wider vectors use.

#include "TestEnvironment.h"
#include "ToneMapOutput.h"
#include "ToneMapSettings.h"
#include "ToneMapping.h"
#include "UltraLightImageProcessor.h"
#include "WideToneMap.h"
#include "WindowToneMap.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Whether the conversion may use the widest vectors the processor has.
class WindowBytes : public ::testing::TestWithParam<bool> {
protected:
    std::vector<std::uint8_t> Window(const std::vector<float>& pixels, int width, int height, const ToneMapSettings& s,
                                     float scale = 1.0f) const {
        if (GetParam()) return Map<UltraLightImageProcessor>(pixels, width, height, s, scale);
        std::vector<std::uint8_t> out(pixels.size(), 0xAB);
        WindowFrame frame{pixels.data(), out.data(), std::size_t(width), std::size_t(height), 0, scale};
        frame.wideVectors = false;
        EXPECT_TRUE(ToneMapWindow(frame, s));
        return out;
    }
};

// ---- the per-value formulas -------------------------------------------------

float Curve(float v, float exponent) {
    return v > 0.0f ? static_cast<float>(FastPow(v, exponent)) : 0.0f;
}

std::uint8_t NoneByte(float v) {
    return v >= 1.0f ? 255 : ToDisplayByte(Curve(v, kInverseGamma));
}

std::uint8_t SimpleByte(float v, const ToneMapSettings& s) {
    return ToDisplayByte(s.exposure * Curve(v, SimpleExponent(s.gamma)));
}

void LinearBytes(const float* v, std::uint8_t* out, const ToneMapSettings& s) {
    const float c[3] = {Curve(v[0], kInverseGamma), Curve(v[1], kInverseGamma), Curve(v[2], kInverseGamma)};
    const float m = (c[0] + c[1] + c[2]) * kThird;
    const float f = s.light * m + s.dark * (1.0f - m > 0.0f ? 1.0f - m : 0.0f);
    for (int ch = 0; ch < 3; ++ch) out[ch] = ToDisplayByte(c[ch] * f);
}

// Every 4099th bit pattern (both signs, every exponent), then the special values.
std::vector<float> PatternSweep() {
    std::vector<float> values;
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              0x1.fffffcp-127f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    values.insert(values.end(), std::begin(specials), std::end(specials));
    values.resize(values.size() / 48 * 48 + 7 * 3); // whole pixels, and a row end that is no group of 16
    return values;
}

TEST_P(WindowBytes, EveryFilterFollowsItsPerValueFormulaAcrossTheBitPatterns) {
    const std::vector<float> values = PatternSweep();
    const int width = static_cast<int>(values.size() / 3);
    struct Case {
        const char* what;
        ToneMapSettings s;
    };
    const Case cases[] = {
        {"None", Filter(0)},
        {"Simple", Filter(1)},
        {"Simple, exposure 0.6, gamma 1.7", Filter(1, 0.6f, 1.7f)},
        {"Simple, gamma 0.8 (exponent beyond the vector range)", Filter(1, 1.3f, 0.8f)},
        {"Linear", Filter(2, 1.0f, 1.0f, 1.2f, 0.8f)},
        {"Linear, light 3, dark 0", Filter(2, 1.0f, 1.0f, 3.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        const auto bytes = Window(values, width, 1, c.s);
        std::vector<std::uint8_t> expected(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (c.s.filter == 0) expected[i] = NoneByte(values[i]);
            if (c.s.filter == 1) expected[i] = SimpleByte(values[i], c.s);
            if (c.s.filter == 2 && i % 3 == 0) LinearBytes(&values[i], &expected[i], c.s);
        }
        std::size_t wrong = 0, first = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] != expected[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << c.what << ": first at value " << values[first] << " (bits " << std::hex
                             << std::bit_cast<std::uint32_t>(values[first]) << std::dec << "): " << int(bytes[first])
                             << " instead of " << int(expected[first]);
    }
}

// The bloom mask's exponential in wide vectors must give the library's bits for every input, or
// the mask (and the bytes) would differ from the scalar pass's by processor.
TEST(WideExponential, GivesTheLibrarysBitsAcrossTheBitPatterns) {
    if (!wide_tone_map::Available()) GTEST_SKIP() << "no 512-bit vectors on this processor";
    std::vector<float> values = PatternSweep();
    // Around where the library's overflow and underflow handling takes over.
    const float inf = std::numeric_limits<float>::infinity();
    for (float edge : {88.0f, -88.0f, 0x1.62e42ep6f, -0x1.9d1d9ep6f, -0x1.9fe368p6f}) {
        float v = edge;
        for (int i = 0; i < 40; ++i) v = std::nextafter(v, -inf);
        for (int i = 0; i < 80; ++i, v = std::nextafter(v, inf)) values.push_back(v);
    }
    std::vector<float> e(values.size());
    const std::size_t done = wide_tone_map::MapExp(values.data(), e.data(), values.size());
    ASSERT_EQ(done, values.size() / 16 * 16);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < done; ++i) {
        const float expected = std::exp(values[i]);
        if (std::bit_cast<std::uint32_t>(e[i]) != std::bit_cast<std::uint32_t>(expected) &&
            !(expected != expected && e[i] != e[i]) && wrong++ < 5)
            ADD_FAILURE() << std::hexfloat << values[i] << ": " << e[i] << " instead of " << expected;
    }
    EXPECT_EQ(wrong, 0u);
}

// ---- the recorded bytes ---------------------------------------------------

// Mostly render-like values, some of any size and sign, some special, some black pixels.
std::vector<float> RandomFrame(int width, int height, std::uint32_t seed) {
    const float specials[] = {0.0f,
                              -0.0f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              1.0f};
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * 3);
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        const std::uint32_t kind = next() % 100;
        for (std::size_t ch = 0; ch < 3; ++ch) {
            float& v = pixels[i + ch];
            const std::uint32_t r = next();
            if (kind < 80)
                v = static_cast<float>(r >> 8) / 16777216.0f * 1.6f - 0.05f;
            else if (kind < 90)
                v = std::bit_cast<float>(r);
            else if (kind < 95)
                v = specials[r % std::size(specials)];
            else
                v = 0.0f;
            if (v != v && kind < 90) v = 0.5f; // random NaN patterns only where the specials put them
        }
    }
    return pixels;
}

std::uint64_t Digest(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST_P(WindowBytes, RandomFramesGiveTheRecordedBytes) {
    ToneMapSettings bloom = Filter(2, 1.0f, 1.0f, 1.2f, 0.8f);
    bloom.bloom = true;
    bloom.blm_bright = 0.7f;
    bloom.blm_sharp = 0.4f;
    bloom.blm_size = 10.0f;
    ToneMapSettings all = bloom;
    all.kelvin = all.vignette = true;
    all.new_tmp = 4500.0f;
    all.vig_r = 0.3f, all.vig_g = 0.1f, all.vig_b = 0.9f, all.vig_alpha = 0.8f;
    ToneMapSettings allSimple = all;
    allSimple.filter = 1;
    allSimple.exposure = 1.4f;
    ToneMapSettings outOfRange = allSimple;
    outOfRange.gamma = 0.8f;
    ToneMapSettings wideBlur = Filter(1);
    wideBlur.bloom = true;
    wideBlur.blm_size = 90.0f; // a radius beyond the frame's height
    ToneMapSettings narrowBlur = wideBlur;
    narrowBlur.blm_size = 0.6f; // a radius of 1
    ToneMapSettings kelvin = Filter(2, 1.0f, 1.0f, 0.9f, 1.1f);
    kelvin.kelvin = true;
    kelvin.orig_tmp = 5200.0f;
    kelvin.new_tmp = 8000.0f;
    ToneMapSettings vignette = Filter(1, 0.8f, 1.3f);
    vignette.vignette = true;
    vignette.vig_htspt = 0.1f, vignette.vig_fall = 1.2f, vignette.vig_g = 0.5f;
    ToneMapSettings hardVignette = vignette;
    hardVignette.vig_fall = hardVignette.vig_htspt;

    struct Case {
        const char* what;
        ToneMapSettings s;
        float scale;
        std::uint64_t small; // 263 x 157
        std::uint64_t large; // 1031 x 577
    };
    const Case cases[] = {
        {"None", Filter(0), 1.0f, 7357414097456436565u, 14986392247049583120u},
        {"None, scale 3.7", Filter(0), 3.7f, 3875579521706099891u, 16784046978234881147u},
        {"Simple", Filter(1), 1.0f, 12762431798248321246u, 4342623936861526568u},
        {"Simple, exposure 1.7, gamma 2.5", Filter(1, 1.7f, 2.5f), 1.0f, 10222361623918984532u, 5238006839949838722u},
        {"Simple, gamma 0.8", Filter(1, 1.0f, 0.8f), 0.9f, 2217328854081709030u, 11994919242572017490u},
        {"Linear", Filter(2, 1.0f, 1.0f, 1.2f, 0.8f), 1.0f, 6761732244234878426u, 12325538990449185795u},
        {"Linear, light 0, dark 2", Filter(2, 1.0f, 1.0f, 0.0f, 2.0f), 0.5f, 9865031060327086552u,
         14384853323006984661u},
        {"Linear, bloom", bloom, 1.0f, 5313888125325795313u, 6679359424827030929u},
        {"Linear, all effects", all, 1.0f, 16096415996011528340u, 3302770395550414168u},
        {"Simple, all effects", allSimple, 1.2f, 16677257933199466454u, 9115556704897321217u},
        {"Simple, gamma 0.8, all effects", outOfRange, 1.0f, 10224240277136684741u, 1844005334103938912u},
        {"Simple, blur wider than the frame", wideBlur, 1.0f, 11625607942978661473u, 14841704473389919643u},
        {"Simple, blur of radius 1", narrowBlur, 1.0f, 4506867885935050103u, 13508373881140406690u},
        {"Linear, colour temperature", kelvin, 1.0f, 4038333470310641724u, 8961415037257355911u},
        {"Simple, vignette", vignette, 1.0f, 13843229392822221745u, 13614722605252438835u},
        {"Simple, vignette with a hard edge", hardVignette, 1.0f, 645456278808451791u, 18248293705793773075u},
    };
    const auto small = RandomFrame(263, 157, 2463534242u);
    const auto large = RandomFrame(1031, 577, 88172645u);
    for (const auto& c : cases) {
        EXPECT_EQ(Digest(Window(small, 263, 157, c.s, c.scale)), c.small) << c.what << " small";
        EXPECT_EQ(Digest(Window(large, 1031, 577, c.s, c.scale)), c.large) << c.what << " large";
    }
}

// The bloom pass deals out bands of rows, each making the mask its blur reaches: the bytes must not
// depend on how many threads share the rows (so on the processor count), including bands no taller
// than the blur's reach.
TEST_P(WindowBytes, BloomBytesDoNotDependOnTheThreads) {
    ToneMapSettings all = Filter(2, 1.0f, 1.0f, 1.2f, 0.8f);
    all.bloom = all.kelvin = all.vignette = true;
    all.blm_bright = 0.7f, all.blm_sharp = 0.4f, all.blm_size = 10.0f;
    all.new_tmp = 4500.0f;
    all.vig_r = 0.3f, all.vig_g = 0.1f, all.vig_b = 0.9f, all.vig_alpha = 0.8f;
    ToneMapSettings wideBlur = Filter(1);
    wideBlur.bloom = true;
    wideBlur.blm_size = 90.0f;
    const struct {
        const char* what;
        ToneMapSettings s;
        std::uint64_t digest; // of RandomFramesGiveTheRecordedBytes's large frame
    } cases[] = {{"Linear, all effects", all, 3302770395550414168u},
                 {"Simple, blur wider than a band", wideBlur, 14841704473389919643u}};
    const auto large = RandomFrame(1031, 577, 88172645u);
    for (const auto& c : cases) {
        for (std::size_t threads : {1, 2, 3, 7, 64}) {
            std::vector<std::uint8_t> out(large.size(), 0xAB);
            WindowFrame frame{large.data(), out.data(), 1031, 577, 0, 1.0f, threads};
            frame.wideVectors = GetParam();
            EXPECT_TRUE(ToneMapWindow(frame, c.s));
            EXPECT_EQ(Digest(out), c.digest) << c.what << ", " << threads << " threads";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, WindowBytes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Widest" : "Narrow"; });

} // namespace

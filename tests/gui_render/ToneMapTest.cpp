// Bytes of the two tone maps, derived from the conversion's formulas.
//
// Hand derivations of the render window's approximate power (FastPow):
//   0.5  -> double high word 0x3FE00000 = 1071644672; minus 1072632447 = -987775;
//           x 0.45454544 = -448988.6; + 1072632447 = 1072183458 = 0x3FE8B6A2
//           -> 0.5 x (1 + 0x8B6A2 / 2^20) = 0.75691 -> trunc(255 x 0.75691) = 193.
//   0.25 -> high word 1070596096; minus 1072632447 = -2036351; x 0.45454544 = -925614;
//           + 1072632447 = 1071706833 = 0x3FE0F2D1 -> 0.5 x 1.059281 = 0.52964 -> 135.
//   1.0  -> high word 0x3FF00000 = 1072693248; minus 1072632447 = 60801; x 0.45454544 = 27636.8;
//           sum 1072660083.8 -> 0x3FEFE7F3 -> 0.5 x 1.968739 = 0.98437 -> 250.
// The preview uses pow: 0.5^(1/2.2) = 0.72974 -> 186; 0.25^(1/2.2) = 0.53252 -> 135.

#include "AdvancedImageProcessor.h"
#include "TestEnvironment.h"
#include "ToneMapOutput.h"
#include "ToneMapSettings.h"
#include "ToneMapping.h"
#include "UltraLightImageProcessor.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Tone-maps one grey pixel with the window's processor and returns its red byte. The three
// channels are equal and Filter leaves white balance and vignette at their defaults, so red stands
// for the pixel.
int WindowByte(float value, const ToneMapSettings& s, float scale = 1.0f) {
    return Map<UltraLightImageProcessor>({value, value, value}, 1, 1, s, scale)[0];
}
// The same for the preview's processor, which, as the header notes, uses pow instead of FastPow.
int PreviewByte(float value, const ToneMapSettings& s, float scale = 1.0f) {
    return Map<AdvancedImageProcessor>({value, value, value}, 1, 1, s, scale)[0];
}

} // namespace

TEST(ToneMapFastPow, MatchesTheWorkedValues) {
    EXPECT_NEAR(FastPow(0.5f, kInverseGamma), 0.7569, 5e-5);
    EXPECT_NEAR(FastPow(1.0f, kInverseGamma), 0.9842, 5e-5);
    EXPECT_NEAR(FastPow(0.25f, kInverseGamma), 0.52964, 5e-5);
    // With gamma 1, Simple's exponent 1 / (gamma x kGamma) equals kInverseGamma exactly, so None
    // and Simple give the same 193 at 0.5.
    EXPECT_EQ(1.0f / (1.0f * kGamma), kInverseGamma);
}

// FastPow works on the high word of a double, so tiny, huge, infinite, negative and NaN bases and
// exponents must still give a finite, non-negative result.
TEST(ToneMapFastPow, StaysFiniteAndNonNegativeWhereTheBitsWouldOverflow) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float a : {1e-38f, 1e-30f, 0.5f, 3.0f, 1e30f, 3e38f, inf})
        for (float b : {0.0f, 0.4545f, 4.5f, 100.0f, -3.0f, 1e30f, inf, nan}) {
            const double r = FastPow(a, b);
            EXPECT_TRUE(std::isfinite(r) && r >= 0.0) << a << "^" << b << " = " << r;
        }
}

// Expected red bytes for one grey pixel in the window and in the preview.
struct WorkedValue {
    const char* what;
    ToneMapSettings settings;
    float value;
    int window;
    int preview;
};

TEST(ToneMapBytes, WorkedValuesInTheWindowAndThePreview) {
    // At 1.0, None gives 255 in both, but Simple gives 250 in the window (FastPow(1) = 0.98437)
    // and 255 in the preview. So None handles values of 1 and above without the power, while
    // Simple sends 1.0 through FastPow.
    const WorkedValue cases[] = {
        {"None 0.5", Filter(0), 0.5f, 193, 186},
        {"None 0.25", Filter(0), 0.25f, 135, 135},
        {"None 1.0 skips the power", Filter(0), 1.0f, 255, 255},
        {"None above 1", Filter(0), 7.0f, 255, 255},
        {"None 0", Filter(0), 0.0f, 0, 0},
        {"None negative", Filter(0), -0.5f, 0, 0},
        {"Simple 1.0", Filter(1), 1.0f, 250, 255},
        {"Simple 0.5", Filter(1), 0.5f, 193, 186},
        // 0.5 x 0.52964 = 0.26482 -> 67; preview 0.5 x 0.53252 = 0.26626 -> 67.
        {"Simple exposure 0.5 of 0.25", Filter(1, 0.5f), 0.25f, 67, 67},
        // E = 1 / (2 x 2.2) = 0.2272727; FastPow(0.5, E) = 0.86396 -> 220; 0.5^E = 0.85424 -> 217.
        {"Simple gamma 2 of 0.5", Filter(1, 1.0f, 2.0f), 0.5f, 220, 217},
        {"Simple negative", Filter(1), -1.0f, 0, 0},
        // light 1, dark 0: F = m = 0.7569 (grey) -> 0.7569 x 0.7569 = 0.5729 -> 146;
        // preview 0.72974 x 0.72972 = 0.5325 -> 135.
        {"Linear light only", Filter(2, 1.0f, 1.0f, 1.0f, 0.0f), 0.5f, 146, 135},
        {"Linear negative", Filter(2), -2.0f, 0, 0},
    };
    // Every case is checked in both processors.
    for (const auto& c : cases) {
        EXPECT_EQ(WindowByte(c.value, c.settings), c.window) << c.what;
        EXPECT_EQ(PreviewByte(c.value, c.settings), c.preview) << c.what;
    }
}

TEST(ToneMapBytes, UnknownFilterWritesNothingAndTheFrameStaysBlack) {
    for (int filter : {3, -1, 100}) {
        // The routine writes nothing (the 0xAB fill stays) yet reports success.
        EXPECT_EQ(WindowByte(0.5f, Filter(filter)), 0xAB) << filter;
        EXPECT_EQ(PreviewByte(0.5f, Filter(filter)), 0xAB) << filter;
        RecordingRenderImage source(7, 2, 2, Uniform(2, 2, 0.5f, 0.5f, 0.5f));
        UltraLightImageProcessor buffer(7);
        wxImage image;
        // GetImage also reports success for an unknown filter. The 2 x 2 image holds 12 bytes, and
        // each must be 0, so the image is black.
        EXPECT_TRUE(buffer.GetImage(&source, image, Filter(filter))) << filter;
        ASSERT_TRUE(image.IsOk());
        for (int i = 0; i < 12; ++i) EXPECT_EQ(image.GetData()[i], 0) << filter;
    }
}

TEST(ToneMapBytes, IntensityScaleAppliesBeforeTheCurve) {
    // The scale multiplies first: 0.25 x 2 = 0.5 gives None 0.5's 193 and 186, and 0.5 x 2 = 1.0
    // under Simple gives Simple 1.0's 250.
    EXPECT_EQ(WindowByte(0.25f, Filter(0), 2.0f), 193);
    EXPECT_EQ(PreviewByte(0.25f, Filter(0), 2.0f), 186);
    EXPECT_EQ(WindowByte(0.5f, Filter(1), 2.0f), 250);
}

// Linear's factor is light x m + dark x max(0, 1 - m). With both at 1 and a mean m of at most 1,
// it comes to m + (1 - m), leaving colours as Simple leaves them. All channel values here lie in
// [0, 1].
TEST(ToneMapBytes, LinearWithUnitMultipliersEqualsSimpleWithUnitSettings) {
    std::vector<float> pixels;
    // One row of 61 pixels: red rises from 0 to 1, green falls from 0.667 to 0, and blue stays at
    // 0.3.
    for (int i = 0; i <= 60; ++i) pixels.insert(pixels.end(), {i / 60.0f, (60 - i) / 90.0f, 0.3f});
    const int width = 61;
    EXPECT_EQ(Map<UltraLightImageProcessor>(pixels, width, 1, Filter(2)),
              Map<UltraLightImageProcessor>(pixels, width, 1, Filter(1)));
    EXPECT_EQ(Map<AdvancedImageProcessor>(pixels, width, 1, Filter(2)),
              Map<AdvancedImageProcessor>(pixels, width, 1, Filter(1)));
}

TEST(ToneMapBytes, NonFiniteInputGivesDefinedBytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int filter : {0, 1, 2}) {
        // For every filter, NaN of either sign and -inf map to 0, and +inf maps to 255.
        EXPECT_EQ(WindowByte(nan, Filter(filter)), 0) << filter;
        EXPECT_EQ(PreviewByte(nan, Filter(filter)), 0) << filter;
        EXPECT_EQ(WindowByte(-nan, Filter(filter)), 0) << filter;
        EXPECT_EQ(WindowByte(inf, Filter(filter)), 255) << filter;
        EXPECT_EQ(PreviewByte(inf, Filter(filter)), 255) << filter;
        EXPECT_EQ(WindowByte(-inf, Filter(filter)), 0) << filter;
        EXPECT_EQ(PreviewByte(-inf, Filter(filter)), 0) << filter;
    }
    // A NaN exposure or multiplier makes the channel black, never undefined.
    EXPECT_EQ(WindowByte(0.5f, Filter(1, nan)), 0);
    EXPECT_EQ(PreviewByte(0.5f, Filter(2, 1.0f, 1.0f, nan)), 0);
}

TEST(ToneMapBytes, GammaWithoutAUsableValueCountsAsOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative zero, a negative value, NaN and a denormal gamma all give gamma 1's bytes
    // (193 and 186). For 1e-45 the exponent 1 / (gamma x 2.2) would overflow.
    for (float gamma : {0.0f, -0.0f, -2.0f, nan, 1e-45f}) {
        EXPECT_EQ(WindowByte(0.5f, Filter(1, 1.0f, gamma)), 193) << gamma;
        EXPECT_EQ(PreviewByte(0.5f, Filter(1, 1.0f, gamma)), 186) << gamma;
    }
}

TEST(ToneMapBytes, PaddedRowsCarryTheSameBytesAsPackedOnes) {
    // 3 x 2 pixels: 9 bytes a row, padded to a pitch of 12.
    std::vector<float> pixels;
    for (int i = 0; i < 6; ++i) pixels.insert(pixels.end(), {0.1f * i, 0.5f, 1.5f - 0.2f * i});
    // Linear with uneven multipliers, plus vignette and white balance, so the effects also run on
    // the padded path.
    ToneMapSettings s = Filter(2, 1.0f, 1.0f, 1.3f, 0.7f);
    s.vignette = true;
    s.vig_r = 0.2f;
    s.kelvin = true;
    s.new_tmp = 4000.0f;
    for (int filter : {0, 1, 2}) {
        s.filter = filter;
        UltraLightImageProcessor window(7);
        AdvancedImageProcessor preview(13);
        for (orvelle::iface::RenderData* b :
             {static_cast<orvelle::iface::RenderData*>(&window), static_cast<orvelle::iface::RenderData*>(&preview)}) {
            b->SetWidth(3);
            b->SetHeight(2);
        }
        // expected holds the packed rows at offsets 0 and 12. The three bytes after each row must
        // keep 0xEE, so ToneMapPadded writes nothing into the padding.
        std::vector<std::uint8_t> packed(18), padded(24, 0xEE), expected(24, 0xEE);
        ASSERT_TRUE(window.ToneMap(pixels.data(), packed.data(), s));
        ASSERT_TRUE(window.ToneMapPadded(pixels.data(), padded.data(), s, 3, 9));
        std::copy_n(packed.begin(), 9, expected.begin());
        std::copy_n(packed.begin() + 9, 9, expected.begin() + 12);
        EXPECT_EQ(padded, expected) << "window, filter " << filter;

        ASSERT_TRUE(preview.ToneMap(pixels.data(), packed.data(), s));
        // The window's run wrote into padded and expected, so both are refilled with 0xEE before
        // the preview is checked; packed is overwritten by the preview's ToneMap.
        std::fill(padded.begin(), padded.end(), 0xEE);
        ASSERT_TRUE(preview.ToneMapPadded(pixels.data(), padded.data(), s, 3, 9));
        std::fill(expected.begin(), expected.end(), 0xEE);
        std::copy_n(packed.begin(), 9, expected.begin());
        std::copy_n(packed.begin() + 9, 9, expected.begin() + 12);
        EXPECT_EQ(padded, expected) << "preview, filter " << filter;
    }
}

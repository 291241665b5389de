// The thin-film texture's noise and colours against a table recorded from the texture before its noise was made
// faster (thin_film_values.txt, one line per case of ThinFilmCases: the fractal noise, then red, green, blue).
// Every value must stay within 1e-6 of the recorded one.

#include "IridescentTexture.h"
#include "ThinFilmCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using orvelle::textures::IridescentTexture;

TEST(ThinFilmValueTable, NoiseAndColoursStayWithinAMillionthOfTheRecordedOnes) {
    std::ifstream table(ORVELLE_SOURCE_DIR "/tests/plugins/thin_film_values.txt");
    ASSERT_TRUE(table) << "missing value table";
    int compared = 0;
    for (const ThinFilmCase& c : ThinFilmCases()) {
        double noise = 0.0;
        float recorded[3] = {};
        ASSERT_TRUE(table >> noise >> recorded[0] >> recorded[1] >> recorded[2]) << "table ends at case " << compared;
        IridescentTexture texture;
        ASSERT_TRUE(texture.SetIntegerParameter(1, c.octaves));
        ASSERT_TRUE(texture.SetRealParameter(2, c.omega));
        ASSERT_TRUE(texture.SetRealParameter(3, c.variation));
        ASSERT_TRUE(texture.SetIntegerParameter(4, c.seed));
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(texture.SetRealParameter(5 + k, c.film[k]));
        float colour[3] = {-1.0f, -1.0f, -1.0f};
        const TheaPlugin::TextureEvaluationContext context{c.direction, nullptr, c.point, colour};
        texture.Evaluate(&context);
        EXPECT_NEAR(texture.FractalNoise(c.point[0], c.point[1], c.point[2]), noise, 1e-6) << "case " << compared;
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(colour[ch], recorded[ch], 1e-6) << "case " << compared << " " << ch;
        ++compared;
    }
    EXPECT_EQ(compared, 600);
}

} // namespace

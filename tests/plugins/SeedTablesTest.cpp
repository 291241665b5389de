// The thin-film texture's frozen seed tables and the noise built on them, tested inside the library's code.

#include "BaseTexture.h"
#include "IridescentTexture.h"
#include "SeedTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

using orvelle::textures::BaseTexture;
using orvelle::textures::IridescentTexture;
using orvelle::textures::kSeedPermutation;
using orvelle::textures::kSeedRows;
using orvelle::textures::SeedConstants;

TEST(SeedTables, PermutationHoldsEveryNumberOnce) {
    // A set keeps only distinct values, so a size of 256 means no entry of the table repeats; the
    // three spot values pin where known numbers sit.
    const std::set<int> numbers(std::begin(kSeedPermutation), std::end(kSeedPermutation));
    EXPECT_EQ(numbers.size(), 256u);
    EXPECT_EQ(kSeedPermutation[0], 162);
    EXPECT_EQ(kSeedPermutation[118], 215);
    EXPECT_EQ(kSeedPermutation[255], 93);
}

TEST(SeedTables, FixedRowsAreFrozenAsDefinedAndTheRestLieStrictlyBetweenZeroAndOne) {
    struct FixedRow {
        int index;
        std::array<double, 3> row;
    };
    // Rows 162 and 215 are the values the permutation holds at indices 0 and 118, as checked in
    // the test above.
    const FixedRow fixed[] = {
        {0, {0.536902, 0.020915, 0.501445}},   {1, {0.216316, 0.517036, 0.822466}},
        {2, {0.965315, 0.377313, 0.678764}},   {3, {0.744545, 0.097731, 0.396357}},
        {160, {0.988899, 0.384919, 0.735655}}, {162, {0.660611, 0.593507, 0.621118}},
        {215, {0.540733, 0.1491, 0.423152}},   {255, {0.71387, 0.555261, 0.951333}},
    };
    for (const FixedRow& f : fixed)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(kSeedRows[f.index][i], f.row[i]) << "row " << f.index;
    for (const auto& row : kSeedRows)
        for (double r : row) {
            EXPECT_GT(r, 0.0);
            EXPECT_LT(r, 1.0);
            // Rounding to six decimals and back must return the same double, so each entry is
            // exactly the double nearest a six-decimal literal.
            EXPECT_EQ(std::round(r * 1e6) / 1e6, r) << "six decimals";
        }
}

TEST(SeedConstants, FromTheSeedsLowEightBits) {
    const SeedConstants seed_118{5866, 248950, 1423152000};
    const SeedConstants seed_0{6945, 692913, 1621118000};
    // Only the seed's low eight bits count: 118 + 1792 and 118 - 256 both reduce to 118, and
    // INT_MIN has a low byte of 0, so it matches seed 0.
    EXPECT_EQ(BaseTexture::MakeSeedConstants(118), seed_118);
    EXPECT_EQ(BaseTexture::MakeSeedConstants(118 + 256 * 7), seed_118);
    EXPECT_EQ(BaseTexture::MakeSeedConstants(118 - 256), seed_118);
    EXPECT_EQ(BaseTexture::MakeSeedConstants(0), seed_0);
    EXPECT_EQ(BaseTexture::MakeSeedConstants(-2147483647 - 1), seed_0);
    // A default-built texture already holds the constants of seed 118.
    EXPECT_EQ(BaseTexture().Constants(), seed_118);
    // Every seed gives constants that fit the 32-bit hash without a sign.
    for (int seed = 0; seed < 256; ++seed) {
        const SeedConstants c = BaseTexture::MakeSeedConstants(seed);
        EXPECT_TRUE(c.c0 >= 1000 && c.c0 < 10000 && c.c1 >= 100000 && c.c1 < 1099000 && c.c2 >= 1000000000 &&
                    c.c2 < 2000000000)
            << seed;
    }
}

TEST(SeedConstants, FollowTheSeedParameter) {
    IridescentTexture texture;
    ASSERT_TRUE(texture.SetIntegerParameter(4, 0));
    EXPECT_EQ(texture.Constants(), BaseTexture::MakeSeedConstants(0));
    // Setting the same seed a second time must leave the constants exactly as they were.
    ASSERT_TRUE(texture.SetIntegerParameter(4, 0));
    EXPECT_EQ(texture.Constants(), BaseTexture::MakeSeedConstants(0));
    ASSERT_TRUE(texture.SetIntegerParameter(4, 118));
    EXPECT_EQ(texture.Constants(), BaseTexture::MakeSeedConstants(118));
}

TEST(LatticeNoise, BlendsTowardsTheNeighbourOnThePointsSide) {
    BaseTexture texture;
    const double at_0 = texture.LatticeNoise(0, 0, 0);
    const double at_minus_1 = texture.LatticeNoise(-1, 0, 0);
    // At the lattice origin one noise value is 1 minus the seed's third constant over 2^30; for
    // seed 118 that is 1 - 1423152000 / 1073741824, about -0.325.
    EXPECT_DOUBLE_EQ(at_0, 1.0 - 1423152000.0 / 1073741824.0);
    // w is the cosine weight of a quarter-cell offset, written with the constant 3.141596 that the
    // expectations use; -0.25 mixes cell 0 with cell -1, and +0.25 mixes it with cell 1.
    const double w = (1 - std::cos(0.25 * 3.141596)) / 2;
    EXPECT_DOUBLE_EQ(texture.LatticeNoise(-0.25, 0, 0), at_0 * (1 - w) + w * at_minus_1);
    EXPECT_DOUBLE_EQ(texture.LatticeNoise(0.25, 0, 0), at_0 * (1 - w) + w * texture.LatticeNoise(1, 0, 0));
}

TEST(LatticeNoise, CellsWrapAtThirtyTwoBitsInsteadOfOverflowing) {
    BaseTexture texture;
    const double wrap = 4294967296.0;
    // Adding 2^32 to x, or 3·2^32 to y, lands on the same cells, so lattice indices wrap modulo
    // 2^32.
    EXPECT_EQ(texture.LatticeNoise(wrap + 0.25, 0.5, 0.75), texture.LatticeNoise(0.25, 0.5, 0.75));
    EXPECT_EQ(texture.LatticeNoise(-0.25, -wrap * 3 - 0.5, 0.75), texture.LatticeNoise(-0.25, -0.5, 0.75));
    for (double far : {1e300, -1e300, 9.3e18, -2.2e10}) {
        const double v = texture.LatticeNoise(far, far / 3, 1.5);
        // Even at coordinates far beyond any integer range the value stays within (-1, 1].
        EXPECT_TRUE(v > -1.0 && v <= 1.0) << far;
    }
    // NaN and infinite coordinates all give the same value as the origin.
    EXPECT_EQ(texture.LatticeNoise(NAN, INFINITY, -INFINITY), texture.LatticeNoise(0, 0, 0));
}

TEST(FractalNoise, SumsBoundedOctavesFromOmega) {
    IridescentTexture texture;
    ASSERT_TRUE(texture.SetIntegerParameter(1, 2));
    ASSERT_TRUE(texture.SetRealParameter(2, 0.5f));
    ASSERT_TRUE(texture.SetRealParameter(3, 4.0f));
    // Two octaves with omega 0.5 and parameter 3 at 4: the first octave samples at half the point,
    // and the second samples at the point itself with a quarter of the weight.
    EXPECT_DOUBLE_EQ(texture.FractalNoise(1.3, -0.7, 2.1),
                     texture.LatticeNoise(0.65, -0.35, 1.05) + texture.LatticeNoise(1.3, -0.7, 2.1) / 4);
    ASSERT_TRUE(texture.SetIntegerParameter(1, 0));
    // Zero octaves sum nothing, so the noise is exactly 0.
    EXPECT_EQ(texture.FractalNoise(1.3, -0.7, 2.1), 0.0);
    // Counts past the bound sum the bounded number of octaves.
    ASSERT_TRUE(texture.SetIntegerParameter(1, BaseTexture::kMaxOctaves));
    const double bounded = texture.FractalNoise(1.3, -0.7, 2.1);
    ASSERT_TRUE(texture.SetIntegerParameter(1, 2000000000));
    // A count far above kMaxOctaves gives exactly the sum for kMaxOctaves.
    EXPECT_EQ(texture.FractalNoise(1.3, -0.7, 2.1), bounded);
}

} // namespace

// The thin-film texture through the built Sheentex library: colours at points worked out by hand from the
// texture's definition (thin_film_reference.py prints them), the seed rules and degenerate input.

#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <limits>

namespace {

using plugin_test::PluginLibrary;

// Parameter indices in the order the texture numbers them, from kTurbulence at 0 to kVariance at
// 8.
enum Parameter { kTurbulence, kOctaves, kOmega, kVariation, kSeed, kLayerIor, kSurfaceIor, kThickness, kVariance };

class ThinFilm : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test before its body can run against a missing library or
        // texture.
        ASSERT_TRUE(library_.Loaded()) << dlerror();
        ASSERT_NE(texture_, nullptr);
    }

    std::array<float, 3> Colour(std::array<float, 3> direction, std::array<float, 3> point,
                                const TheaPlugin::Texture* texture = nullptr) const {
        // -1 in every channel marks what Evaluate left unwritten, since every written channel is
        // expected to lie in [0, 1].
        std::array<float, 3> colour{-1, -1, -1};
        // No hit record is passed, so only the shading point and the direction reach the texture.
        const TheaPlugin::TextureEvaluationContext context{direction.data(), nullptr, point.data(), colour.data()};
        (texture != nullptr ? texture : texture_.get())->Evaluate(&context);
        return colour;
    }

    // library_ is declared before texture_, so it is loaded first and closed only after the
    // texture has gone back through its DeleteObject.
    PluginLibrary library_{"Sheentex.so"};
    plugin_test::OwnedTexture texture_ = library_.NewTexture();
};

// One table row: only octaves, omega, seed and surface IOR are set, and the other parameters keep
// the texture's defaults.
struct ThinFilmCase {
    const char* what;
    int octaves;
    float omega;
    int seed;
    float surface_ior;
    std::array<float, 3> direction;
    std::array<float, 3> point;
    std::array<float, 3> expected;
};

// Seed 118 selects the constants 5866, 248950, 1423152000 and seed 0 the constants 6945, 692913, 1621118000; at a
// lattice point one octave is the hash of that point alone, so the colours there pin the constants down.
const ThinFilmCase kCases[] = {
    {"no octaves: film is thickness - variance",
     0,
     0.15f,
     118,
     1.0f,
     {0, 0, 1},
     {0.3f, 0.4f, 0.5f},
     {0.2789179f, 0.4225824f, 0.0042651f}},
    {"surface denser than layer: no half-wave shift",
     0,
     0.15f,
     118,
     1.5f,
     {0, 0, 1},
     {0.3f, 0.4f, 0.5f},
     {0.7210809f, 0.5774189f, 0.9957351f}},
    {"45 degrees, direction not normalised",
     0,
     0.15f,
     118,
     1.0f,
     {2, 0, 2},
     {0, 0, 0},
     {0.2217773f, 0.7941242f, 0.9946717f}},
    {"lattice origin, seed 118", 1, 1.0f, 118, 1.0f, {0, 0, 1}, {0, 0, 0}, {0.2789716f, 0.7221473f, 0.9996973f}},
    {"lattice origin, seed 0", 1, 1.0f, 0, 1.0f, {0, 0, 1}, {0, 0, 0}, {0.8597647f, 0.0442762f, 0.4057656f}},
    {"lattice origin, seed 256 equals seed 0",
     1,
     1.0f,
     256,
     1.0f,
     {0, 0, 1},
     {0, 0, 0},
     {0.8597647f, 0.0442762f, 0.4057656f}},
    {"lattice origin, seed -138 equals seed 118",
     1,
     1.0f,
     -138,
     1.0f,
     {0, 0, 1},
     {0, 0, 0},
     {0.2789716f, 0.7221473f, 0.9996973f}},
    {"lattice point (1, 2, 3)", 1, 1.0f, 118, 1.0f, {0, 0, 1}, {1, 2, 3}, {0.0201485f, 0.4506046f, 0.0183273f}},
    {"x = -0.25 blends lattice cells 0 and -1",
     1,
     1.0f,
     118,
     1.0f,
     {0, 0, 1},
     {-0.25f, 0, 0},
     {0.3525892f, 0.6276810f, 0.9842252f}},
    {"defaults at a general point",
     8,
     0.15f,
     118,
     1.0f,
     {0.2f, -0.3f, 0.9f},
     {0.7f, -1.3f, 2.9f},
     {0.2562574f, 0.4549564f, 0.0100431f}},
    {"eight octaves, seed 0, negative point",
     8,
     0.15f,
     0,
     1.0f,
     {0, 0.5f, 1},
     {-3.1f, -0.4f, -7.6f},
     {0.7019018f, 0.0226016f, 0.2576842f}},
};

// Prints a case by its description in gtest's failure output.
void PrintTo(const ThinFilmCase& c, std::ostream* out) {
    *out << c.what;
}

// Adds a parameter to the fixture, so each case gets its own library handle and a texture at its
// defaults.
class ThinFilmValues : public ThinFilm, public ::testing::WithParamInterface<ThinFilmCase> {};

TEST_P(ThinFilmValues, MatchTheWorkedOutColours) {
    const ThinFilmCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Each setter must accept its value; a false return ends the case before any colour is read.
    ASSERT_TRUE(texture_->SetIntegerParameter(kOctaves, c.octaves));
    ASSERT_TRUE(texture_->SetRealParameter(kOmega, c.omega));
    ASSERT_TRUE(texture_->SetIntegerParameter(kSeed, c.seed));
    ASSERT_TRUE(texture_->SetRealParameter(kSurfaceIor, c.surface_ior));
    const auto colour = Colour(c.direction, c.point);
    // The tolerance is 1e-5 absolute per channel. The first two cases differ only in surface IOR,
    // 1.0 against 1.5, and each channel of one is about 1 minus the other, for example 0.2789179 +
    // 0.7210809 ≈ 1.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(colour[i], c.expected[i], 1e-5) << "channel " << i;
}

// Names use the index because the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(Points, ThinFilmValues, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST_F(ThinFilm, SeedIsStoredAsGivenAndOctavesWithoutLimit) {
    // The getter gives back the raw seed, INT_MIN and INT_MAX included, even though only its low
    // byte changes the colour, as the table's seed 256 and -138 rows show.
    for (int seed : {0, 255, 256, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        int stored = 0;
        ASSERT_TRUE(texture_->SetIntegerParameter(kSeed, seed));
        ASSERT_TRUE(texture_->GetIntegerParameter(kSeed, &stored));
        EXPECT_EQ(stored, seed);
    }
    // Octave counts come back exactly as set, whether negative or huge.
    for (int octaves : {0, -5, 1000000}) {
        int stored = 0;
        ASSERT_TRUE(texture_->SetIntegerParameter(kOctaves, octaves));
        ASSERT_TRUE(texture_->GetIntegerParameter(kOctaves, &stored));
        EXPECT_EQ(stored, octaves);
    }
}

TEST_F(ThinFilm, NegativeOctavesMeanNoNoise) {
    texture_->SetIntegerParameter(kOctaves, -3);
    // Equal colours at two unrelated points show that no noise reaches the film.
    EXPECT_EQ(Colour({0, 0, 1}, {0.3f, 0.4f, 0.5f}), Colour({0, 0, 1}, {-8, 17, 2.5f}));
    const auto colour = Colour({0, 0, 1}, {0.3f, 0.4f, 0.5f});
    // 0.2789179 is the red channel of the table's zero-octave case, so a negative count acts like
    // zero.
    EXPECT_NEAR(colour[0], 0.2789179f, 1e-5);
}

TEST_F(ThinFilm, TurbulenceIsStoredButChangesNothing) {
    const auto before = Colour({0.1f, 0.2f, 0.9f}, {1.7f, 0.2f, -0.6f});
    // The value reads back as set, yet the colour at the same point and direction stays exactly
    // the same.
    ASSERT_TRUE(texture_->SetRealParameter(kTurbulence, 5.0f));
    float turbulence = 0;
    ASSERT_TRUE(texture_->GetRealParameter(kTurbulence, &turbulence));
    EXPECT_EQ(turbulence, 5.0f);
    EXPECT_EQ(Colour({0.1f, 0.2f, 0.9f}, {1.7f, 0.2f, -0.6f}), before);
}

TEST_F(ThinFilm, HugeOctaveCountsAndFarPointsStayBoundedAndFinite) {
    // Far-away points at high octaves push the lattice coordinates past the 32-bit range.
    ASSERT_TRUE(texture_->SetIntegerParameter(kOctaves, std::numeric_limits<int>::max()));
    for (const std::array<float, 3>& point :
         {std::array<float, 3>{1e30f, -1e30f, 3e38f}, std::array<float, 3>{-2.5e9f, 7.1e9f, 0.5f}}) {
        for (float c : Colour({0, 0, 1}, point)) EXPECT_TRUE(c >= 0.0f && c <= 1.0f) << c;
    }
}

TEST_F(ThinFilm, DegenerateInputGivesAFiniteColour) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // A NaN channel fails both comparisons and so counts as out of range.
    auto in_range = [](const std::array<float, 3>& colour) {
        for (float c : colour)
            if (!(c >= 0.0f && c <= 1.0f)) return false;
        return true;
    };
    // A zero or broken direction counts as normal incidence.
    const auto normal = Colour({0, 0, 1}, {0.3f, 0.4f, 0.5f});
    // Zero, NaN and infinite directions must give exactly the normal-incidence colour, not just a
    // nearby one.
    EXPECT_EQ(Colour({0, 0, 0}, {0.3f, 0.4f, 0.5f}), normal);
    EXPECT_EQ(Colour({kNaN, 0, 1}, {0.3f, 0.4f, 0.5f}), normal);
    EXPECT_EQ(Colour({kInf, 0, 0}, {0.3f, 0.4f, 0.5f}), normal);
    // A direction barely behind the surface, and one near float overflow, need only stay in range.
    EXPECT_TRUE(in_range(Colour({0, 0, -1e-30f}, {0.3f, 0.4f, 0.5f})));
    EXPECT_TRUE(in_range(Colour({1e30f, 1e30f, 1e30f}, {0.3f, 0.4f, 0.5f})));
    EXPECT_TRUE(in_range(Colour({0, 0, 1}, {kNaN, kInf, -kInf})));

    struct Setting {
        Parameter parameter;
        float value;
    };
    // Each setting is tried alone: a layer IOR of zero, below zero, below the surface's or NaN; a
    // variation of zero or nearly zero; infinite variance or omega; NaN thickness.
    for (const Setting setting : {Setting{kLayerIor, 0.0f}, Setting{kLayerIor, -1.0f}, Setting{kLayerIor, 0.5f},
                                  Setting{kLayerIor, kNaN}, Setting{kVariation, 0.0f}, Setting{kVariation, 1e-6f},
                                  Setting{kVariance, kInf}, Setting{kThickness, kNaN}, Setting{kOmega, kInf}}) {
        // A clone per setting, owned so that it goes back through DeleteObject, keeps one broken
        // value from carrying into the next.
        auto texture = PluginLibrary::Own(texture_->Clone());
        ASSERT_TRUE(texture->SetRealParameter(setting.parameter, setting.value));
        // Each setting is tried at normal incidence and at a slanted, unnormalised direction.
        for (const std::array<float, 3>& direction : {std::array<float, 3>{0, 0, 1}, std::array<float, 3>{1, 0, 0.2f}})
            EXPECT_TRUE(in_range(Colour(direction, {0.31f, 0.42f, 0.53f}, texture.get())))
                << "parameter " << setting.parameter << " = " << setting.value;
    }

    auto without_index = PluginLibrary::Own(texture_->Clone());
    // Layer IOR 0 must give exact black at both angles, a stronger check than the range test it
    // also passed above.
    ASSERT_TRUE(without_index->SetRealParameter(kLayerIor, 0.0f));
    for (const std::array<float, 3>& direction : {std::array<float, 3>{0, 0, 1}, std::array<float, 3>{1, 0, 0.2f}})
        EXPECT_EQ(Colour(direction, {0.31f, 0.42f, 0.53f}, without_index.get()), (std::array<float, 3>{0, 0, 0}))
            << "a layer without an index is black at every angle";

    std::array<float, 3> colour{0.5f, 0.5f, 0.5f};
    // With no point, only the range of the colour is checked, not any particular value.
    const TheaPlugin::TextureEvaluationContext no_point{nullptr, nullptr, nullptr, colour.data()};
    texture_->Evaluate(&no_point);
    EXPECT_TRUE(in_range(colour));
    // A null context must return without touching anything.
    texture_->Evaluate(nullptr);
}

} // namespace

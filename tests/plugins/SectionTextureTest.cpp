// The section texture through the built Slicetex library: which side of the plane a point falls on.

#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <cstring>
#include <limits>
#include <optional>

namespace {

using plugin_test::PluginLibrary;

// NaN and infinity feed the last two cases: a NaN coefficient, and x = +inf with y = -inf, whose
// sum A·x + B·y is inf - inf and so NaN.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One row of the table. Taken together, the cases fit white (1) when A·x + B·y + C·z + D is zero
// or more and black (0) otherwise, so a point on the plane is white and a NaN sum is black.
// Example: plane {0, 0, 1, 2} at z = -2.5 gives -2.5 + 2 = -0.5, black.
struct SectionCase {
    const char* what;
    std::array<float, 4> plane; // A, B, C, D
    std::array<float, 3> point;
    std::optional<std::array<float, 3>> hit_point; // placed in an engine hit record when present
    float expected;                                // every channel
};

const SectionCase kCases[] = {
    {"default plane, y = 0 lies on it", {0, 1, 0, 0}, {5, 0, -3}, std::nullopt, 1},
    {"default plane, y = -0.001 below", {0, 1, 0, 0}, {0, -0.001f, 0}, std::nullopt, 0},
    {"default plane, y = 0.001 above", {0, 1, 0, 0}, {0, 0.001f, 0}, std::nullopt, 1},
    {"all zero: every point white", {0, 0, 0, 0}, {-1e6f, -1e6f, -1e6f}, std::nullopt, 1},
    {"exactly on a tilted plane", {1, 1, 0, -2}, {1.5f, 0.5f, 9}, std::nullopt, 1},
    {"offset D moves the plane", {0, 0, 1, 2}, {0, 0, -2.5f}, std::nullopt, 0},
    {"negative A flips the sides", {-1, 0, 0, 0}, {0.5f, 0, 0}, std::nullopt, 0},
    {"hit record wins over the shading point", {0, 1, 0, 0}, {0, 10, 0}, std::array<float, 3>{0, -10, 0}, 0},
    {"hit record below, shading point above", {0, 1, 0, 0}, {0, -10, 0}, std::array<float, 3>{0, 10, 0}, 1},
    {"NaN plane value is black", {kNaN, 1, 0, 0}, {1, 1, 1}, std::nullopt, 0},
    {"inf - inf is black", {1, 1, 0, 0}, {kInf, -kInf, 0}, std::nullopt, 0},
};

// Lets gtest print a failing case by its description rather than as the raw bytes of the struct.
void PrintTo(const SectionCase& c, std::ostream* out) {
    *out << c.what;
}

class SectionTexture : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionTexture, ColoursBySide) {
    // Each case loads the library and makes its own texture, so the plane set by one case never
    // reaches the next.
    PluginLibrary library("Slicetex.so");
    ASSERT_TRUE(library.Loaded()) << dlerror();
    auto texture = library.NewTexture();
    ASSERT_NE(texture, nullptr);
    const SectionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Parameters 0 to 3 take the plane's A, B, C and D in that order.
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(texture->SetRealParameter(n, c.plane[n]));

    // The record is deliberately misaligned by one byte: the engine's layout owes the texture no alignment.
    alignas(16) unsigned char storage[TheaPlugin::kHitRecordMinimumSize + 1] = {};
    unsigned char* record = storage + 1;
    // Only the three point floats are copied in, at kHitRecordPointOffset; every other byte of the
    // zero-filled record stays zero.
    if (c.hit_point) std::memcpy(record + TheaPlugin::kHitRecordPointOffset, c.hit_point->data(), 3 * sizeof(float));
    const float direction[3] = {0, 0, 1};
    // Grey start value: a texture that wrote nothing would match neither 0 nor 1.
    float colour[3] = {0.5f, 0.5f, 0.5f};
    // Without a hit point the record pointer is null, so the side must come from the shading point
    // alone.
    const TheaPlugin::TextureEvaluationContext context{direction, c.hit_point ? record : nullptr, c.point.data(),
                                                       colour};
    texture->Evaluate(&context);
    EXPECT_EQ(colour[0], c.expected);
    EXPECT_EQ(colour[1], c.expected);
    EXPECT_EQ(colour[2], c.expected);
}

// Test names use the case index because the descriptions contain spaces, which gtest does not
// allow in names.
INSTANTIATE_TEST_SUITE_P(Cases, SectionTexture, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(SectionTextureDegenerate, MissingPointsGiveBlackAndMissingOutputIsLeftAlone) {
    PluginLibrary library("Slicetex.so");
    ASSERT_TRUE(library.Loaded()) << dlerror();
    auto texture = library.NewTexture();
    ASSERT_NE(texture, nullptr);
    float colour[3] = {0.5f, 0.5f, 0.5f};
    const TheaPlugin::TextureEvaluationContext no_point{nullptr, nullptr, nullptr, colour};
    // With every point null the texture must still write, and what it writes is black.
    texture->Evaluate(&no_point);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 0.0f);
    const float point[3] = {0, 1, 0};
    // A null output pointer and then a null context must both return without writing; the only
    // check is that the process survives.
    const TheaPlugin::TextureEvaluationContext no_output{nullptr, nullptr, point, nullptr};
    texture->Evaluate(&no_output);
    texture->Evaluate(nullptr);
}

} // namespace

// The engine's IES reader and the add-on's read by the same rules: one table of
// files, each loaded or refused by both, with the same candela values where
// both load; and no angle, however odd, makes the engine read outside its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "IES.h"
#include "IesProfile.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    bool loads;
    float straightDown; // candela at 0 degrees when it loads
};

// Lamp data: lamps, lumens, multiplier, vertical count, horizontal count, type, units, width, length, height.
const std::string kPlain = "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n";

const Case kCases[] = {
    {"plain", "IESNA:LM-63-2002\nTILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", true, 100},
    {"candela multiplier", "TILT=NONE\n1 1000 2.5 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", true, 250},
    {"CRLF line ends", "TILT=NONE\r\n1 1000 1 3 1 1 2 0 0 0\r\n1 1 10\r\n0 45 90\r\n0\r\n100 50 0\r\n", true, 100},
    {"one value too many in a list", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90 120\n0\n100 50 0\n", true,
     100},
    {"lists over several lines", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0\n45\n90\n0\n100\n50 0\n", true, 100},
    {"a non-number in the lamp data", "TILT=NONE\n1 n/a 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", true, 100},
    {"a non-number as multiplier", "TILT=NONE\n1 1000 x 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", true, 100},
    {"lamp data over two lines", "TILT=NONE\n1 1000 1 3 1\n1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", true, 100},
    {"TILT=INCLUDE with its table",
     "TILT=INCLUDE\n1\n3\n0 45 90\n1 0.9 0.8\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", true, 100},
    {"NaN among the angles", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 nan 45 90\n0\n100 50 0\n", true, 100},
    {"infinity among the angles", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 inf 45 90\n0\n100 50 0\n", true, 100},
    {"two horizontal planes", "TILT=NONE\n1 1000 1 2 2 1 2 0 0 0\n1 1 10\n0 90\n0 90\n100 0\n80 0\n", true, 100},
    {"no TILT line", "IESNA:LM-63-2002\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", false, 0},
    {"too few candela values", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50\n", false, 0},
    {"one vertical angle", "TILT=NONE\n1 1000 1 1 1 1 2 0 0 0\n1 1 10\n0\n0\n100\n", false, 0},
    {"no horizontal angle", "TILT=NONE\n1 1000 1 3 0 1 2 0 0 0\n1 1 10\n0 45 90\n\n100 50 0\n", false, 0},
    {"falling angles", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 90 45\n0\n100 50 0\n", false, 0},
    {"an angle count that is not a number", "TILT=NONE\n1 1000 1 three 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n",
     false, 0},
    {"counts past the limit", "TILT=NONE\n1 1000 1 1e20 -3e18 1 2 0 0 0\n1 1 100\n0\n0\n1000\n", false, 0},
    {"a fractional tilt pair count",
     "TILT=INCLUDE\n1\n2.5\n0 45\n1 1\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0\n", false, 0},
    {"no line end at the end", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 10\n0 45 90\n0\n100 50 0", true, 100},
    {"a header line too long", "[TEST] " + std::string(1100, 'x') + "\n" + kPlain, false, 0},
    {"no ballast line", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0", false, 0},
};

TEST(IesRules, TheEngineAndTheAddOnLoadTheSameFiles) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::istringstream forEngine(c.text), forAddOn(c.text);
        auto engine = kt::IesProfile::Read(forEngine);
        const reference_pointer<IES> held(IES::Read(forAddOn));
        IES* addOn = held.get();
        EXPECT_EQ(engine != nullptr, c.loads);
        EXPECT_EQ(addOn != nullptr, c.loads);
        if (engine && c.loads) {
            EXPECT_FLOAT_EQ(engine->Intensity(0, 0), c.straightDown);
        }
        // The add-on keeps the values as written; the engine applies the file's candela multiplier.
        if (engine && addOn && addOn->GetIntensity(0, 0) > 0) {
            const float multiplier = c.straightDown / addOn->GetIntensity(0, 0);
            for (float v : {20.0f, 45.0f, 60.0f, 90.0f})
                EXPECT_FLOAT_EQ(engine->Intensity(v, 0), addOn->GetIntensity(v, 0) * multiplier) << v;
        }
    }
}

// The web the light editor draws and the light a render shines: at every direction the
// editor draws and more, the engine's candela are the editor's times the file's candela
// multiplier, and no light where the editor's extrapolation falls below zero.
TEST(IesRules, TheEditorsCandelaAndTheEnginesAgreeInEveryDirection) {
    const struct {
        const char* fixture;
        float multiplier; // as the file gives it
    } files[] = {{"quadrant.ies", 1},        {"full_circle.ies", 1}, {"half.ies", 1},
                 {"rotational.ies", 1},      {"shifted.ies", 1},     {"tilt_include.ies", 1},
                 {"lamp_oddities.ies", 2.5f}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.fixture);
        const std::string path = std::string(ORVELLE_SOURCE_DIR "/tests/lights/fixtures/") + file.fixture;
        const auto engine = kt::IesProfile::Load(path);
        const std::wstring wide(path.begin(), path.end());
        const reference_pointer<IES> editor(IES::Load(wide.c_str()));
        ASSERT_TRUE(engine);
        ASSERT_TRUE(editor);
        for (float h : {-400.0f, -180.0f, -135.0f, -90.0f, -45.0f, -30.0f, 0.0f, 30.0f, 45.0f, 90.0f, 135.0f, 170.0f,
                        180.0f, 225.0f, 270.0f, 359.0f, 400.0f})
            for (float v : {0.0f, 10.0f, 30.0f, 45.0f, 60.0f, 90.0f, 120.0f, 150.0f, 180.0f}) {
                const float expected = std::max(0.0f, editor->GetIntensity(v, h) * file.multiplier);
                EXPECT_NEAR(engine->Intensity(v, h), expected, 1e-4f * std::max(1.0f, expected))
                    << "vertical " << v << ", horizontal " << h;
            }
    }
}

// The horizontal angle is used as given, with no turn taken off: folded by the table's symmetry (a quadrant's
// d = |h|, 180 - d past 90, then no less than 0; a full circle's d = h + 180; any other's d = |h|) and bracketed,
// past the table's last angle extrapolated from its last two rows. The editor and the engine read the same.
TEST(IesRules, HorizontalAnglesPast180FoldAndExtrapolateAsGiven) {
    const struct {
        const char* fixture;
        float vertical, horizontal, candela;
    } cases[] = {
        // Quadrant, rows 0 and 90: 100 80 20 and 50 40 10 at vertical 0, 45, 90. From 180 on, 180 - |h| is below 0
        // and reads the 0 row.
        {"quadrant.ies", 0, -180, 100},
        {"quadrant.ies", 0, -90, 50},
        {"quadrant.ies", 0, 45, 75},
        {"quadrant.ies", 0, 135, 75},
        {"quadrant.ies", 0, 180, 100},
        {"quadrant.ies", 0, 225, 100},
        {"quadrant.ies", 0, 270, 100},
        {"quadrant.ies", 45, 270, 80},
        {"quadrant.ies", 90, 202.5f, 20},
        // Full circle, rows 0, 90, 180, 270, 360: 10, 30, 50, 70, 90 at vertical 0 (20 more at vertical 90). At 180
        // the 360 row; past it 20 more per 90 degrees.
        {"full_circle.ies", 0, -180, 10},
        {"full_circle.ies", 0, -90, 30},
        {"full_circle.ies", 0, 0, 50},
        {"full_circle.ies", 0, 135, 80},
        {"full_circle.ies", 0, 180, 90},
        {"full_circle.ies", 0, 225, 100},
        {"full_circle.ies", 0, 270, 110},
        {"full_circle.ies", 0, 360, 130},
        {"full_circle.ies", 90, 270, 120},
        // Half plane, rows 0, 90, 180: 100, 80, 60 at vertical 0; past 180, 20 less per 90 degrees.
        {"half.ies", 0, -180, 60},
        {"half.ies", 0, -90, 80},
        {"half.ies", 0, 45, 90},
        {"half.ies", 0, 180, 60},
        {"half.ies", 0, 225, 50},
        {"half.ies", 0, 270, 40},
        {"half.ies", 0, 360, 20},
        // One horizontal angle: the turn does not count.
        {"rotational.ies", 0, 0, 200},
        {"rotational.ies", 0, 270, 200},
        {"rotational.ies", 10, -135, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " at vertical " << c.vertical << ", horizontal "
                                        << c.horizontal);
        const std::string path = std::string(ORVELLE_SOURCE_DIR "/tests/lights/fixtures/") + c.fixture;
        const auto engine = kt::IesProfile::Load(path);
        const std::wstring wide(path.begin(), path.end());
        const reference_pointer<IES> editor(IES::Load(wide.c_str()));
        ASSERT_TRUE(engine);
        ASSERT_TRUE(editor);
        EXPECT_NEAR(editor->GetIntensity(c.vertical, c.horizontal), c.candela, 1e-3f);
        EXPECT_NEAR(engine->Intensity(c.vertical, c.horizontal), c.candela, 1e-3f);
    }
}

TEST(IesRules, AnAngleThatIsNoNumberReadsInsideTheTable) {
    std::istringstream in("TILT=NONE\n1 1000 1 3 3 1 2 0 0 0\n1 1 10\n0 45 90\n0 45 90\n100 50 0\n90 40 0\n80 30 0\n");
    auto profile = kt::IesProfile::Read(in);
    ASSERT_TRUE(profile);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -1e30f, 1e30f};
    for (float a : odd)
        for (float b : odd) {
            for (float i : {profile->Intensity(a, b), profile->Intensity(a, 30), profile->Intensity(30, b)}) {
                EXPECT_TRUE(std::isfinite(i)) << a << " " << b;
                EXPECT_GE(i, 0.0f);
                EXPECT_LE(i, 100.0f);
            }
        }
}

} // namespace

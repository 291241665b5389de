// The IES reader over small hand-written LM-63 files: the symmetry kinds,
// tilt forms, line ends, and the files it must refuse without reading outside
// its tables.
#include "IES.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Released {
    void operator()(IES* profile) const { profile->ReleaseReference(); }
};
using Profile = std::unique_ptr<IES, Released>;

std::string FixturePath(const std::string& name) {
    return ORVELLE_SOURCE_DIR "/tests/lights/fixtures/" + name;
}

std::string FixtureText(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The profile takes its first reference here, as a light would.
Profile Hold(IES* profile) {
    if (profile) profile->AddReference();
    return Profile(profile);
}

Profile LoadFixture(const std::string& name) {
    std::wstring path;
    for (char c : FixturePath(name)) path.push_back(static_cast<wchar_t>(c));
    return Hold(IES::Load(path.c_str()));
}

Profile ReadText(const std::string& text) {
    std::istringstream in(text);
    return Hold(IES::Read(in));
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Lookup {
    float vertical, horizontal, expected;
};

struct GoodFile {
    std::string fixture;
    int symmetry;
    std::vector<float> horizontal;
    std::vector<float> vertical;
    float average;
    std::vector<Lookup> lookups;
};

const std::vector<GoodFile>& GoodFiles() {
    static const std::vector<GoodFile> files = {
        // 0, 90: folded into a quadrant; 135 reads 45, -30 reads 30.
        {"quadrant.ies",
         IES::kQuadrant,
         {0, 90},
         {0, 45, 90},
         50,
         {{45, 135, 60}, {45, -30, 80 - 40.0f / 3}, {0, 0, 100}, {90, 90, 10}, {45, 45, 60}}},
        // 0 ... 360: h + 180, so -180 reads the 0 row and 0 the 180 row.
        {"full_circle.ies",
         IES::kFullCircle,
         {0, 90, 180, 270, 360},
         {0, 90},
         55,
         {{0, -180, 10}, {0, 0, 50}, {90, 0, 60}, {45, -90, 35}}},
        // 0 ... 180: h and -h read the same.
        {"half.ies",
         IES::kFullFromZero,
         {0, 90, 180},
         {0, 30, 60, 90},
         51.25f,
         {{30, 45, 80}, {30, -45, 80}, {60, 180, 40}, {90, 0, 10}}},
        // One horizontal angle, whatever its value: only the vertical counts.
        {"rotational.ies",
         IES::kRotational,
         {0},
         {0, 10, 20, 90},
         125,
         {{10, 0, 180}, {15, 123, 150}, {100, -70, 120 - 120 * 80.0f / 70}, {-10, 0, 220}}},
        // 90, 180, 270 are kept as 0, 90, 180.
        {"shifted.ies", IES::kFullFromZero, {0, 90, 180}, {0, 90}, 3.5f, {{0, 90, 3}, {90, 180, 6}}},
        // The tilt table is read past; the lamp data after it are those of rotational.ies.
        {"tilt_include.ies", IES::kRotational, {0}, {0, 10, 20, 90}, 125, {{10, 0, 180}}},
        // A tilt file named elsewhere: the lamp data follow the TILT line.
        {"tilt_file.ies", IES::kRotational, {0}, {0, 10, 20, 90}, 125, {{10, 0, 180}}},
        // A word among the lamp data still takes its place; the multiplier is
        // not applied; pieces past the needed ones are ignored.
        {"lamp_oddities.ies", IES::kRotational, {0}, {0, 10, 20, 90}, 125, {{20, 0, 120}}},
    };
    return files;
}

void ExpectProfile(const GoodFile& file, const IES& profile) {
    EXPECT_EQ(profile.GetSymmetry(), file.symmetry);
    EXPECT_EQ(profile.HorizontalAngles(), file.horizontal);
    EXPECT_EQ(profile.VerticalAngles(), file.vertical);
    ASSERT_EQ(profile.Candela().size(), file.horizontal.size());
    for (const auto& row : profile.Candela()) EXPECT_EQ(row.size(), file.vertical.size());
    EXPECT_FLOAT_EQ(profile.GetAverageIntensity(), file.average);
    for (const auto& lookup : file.lookups)
        EXPECT_NEAR(profile.GetIntensity(lookup.vertical, lookup.horizontal), lookup.expected, 1e-3)
            << "v " << lookup.vertical << " h " << lookup.horizontal;
}

TEST(IESTest, ReadsEveryGoodFixture) {
    for (const auto& file : GoodFiles()) {
        SCOPED_TRACE(file.fixture);
        Profile profile = LoadFixture(file.fixture);
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->ReferenceCount(), 1);
        ExpectProfile(file, *profile);
    }
}

TEST(IESTest, ReadsTheSameWithCrLfOrCrLineEnds) {
    for (const auto& file : GoodFiles()) {
        const std::string text = FixtureText(file.fixture);
        for (const std::string& end : {std::string("\r\n"), std::string("\r")}) {
            SCOPED_TRACE(file.fixture + (end == "\r" ? " CR" : " CRLF"));
            Profile profile = ReadText(ReplaceAll(text, "\n", end));
            ASSERT_TRUE(profile);
            ExpectProfile(file, *profile);
        }
    }
}

TEST(IESTest, ReadsNumbersInTheClassicNotationWhateverTheLocale) {
    // A user locale with a decimal comma must not change what "0.5" means.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    Profile profile = ReadText("TILT=NONE\n1 1 1 2 1 1 2 0 0 0\n1 1 1\n0 0.5\n0\n10 20.5\n");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->VerticalAngles(), (std::vector<float>{0, 0.5f}));
    EXPECT_FLOAT_EQ(profile->GetIntensity(0.25f, 0), 15.25f);
    if (!comma) GTEST_LOG_(INFO) << "no comma locale installed; read in the current locale only";
}

TEST(IESTest, RefusesMalformedFixtures) {
    for (const char* name : {"too_few_vertical.ies", "falling_angles.ies", "negative_count.ies", "huge_count.ies",
                             "missing_count.ies", "no_tilt.ies", "truncated_table.ies"}) {
        EXPECT_FALSE(LoadFixture(name)) << name;
    }
    EXPECT_FALSE(LoadFixture("does_not_exist.ies"));
    EXPECT_EQ(IES::Load(nullptr), nullptr);
}

TEST(IESTest, RefusesMalformedText) {
    const std::string head = "TILT=NONE\n1 1 1 ";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no horizontal angle", head + "2 0 1 2 0 0 0\n1 1 1\n0 90\n\n"},
        {"equal horizontal angles", head + "2 2 1 2 0 0 0\n1 1 1\n0 90\n10 10\n1 2\n3 4\n"},
        {"lamp data end at the tenth piece", head + "2 1 1 2 0 0 0\n"},
        {"nine lamp data pieces", head + "2 1 1 2 0 0\n1 1 1\n0 90\n0\n1 2\n"},
        {"infinite angle", head + "2 1 1 2 0 0 0\n1 1 1\n0 inf\n0\n1 2\n"},
        {"shift overflows", head + "2 2 1 2 0 0 0\n1 1 1\n0 90\n-3e38 3e38\n1 2\n3 4\n"},
        {"tilt table cut short", "TILT=INCLUDE\n1\n3\n0 45\n"},
        {"tilt pair count not whole",
         "TILT=INCLUDE\n1\n2.5\n0 45\n1 1\n" + head + "2 1 1 2 0 0 0\n1 1 1\n0 90\n0\n1 2\n"},
        {"over-long line", "TILT=NONE\n" + std::string(5000, '1') + "\n"},
        {"over-long line before TILT", std::string(1024, 'x') + "\nTILT=NONE\n"},
    };
    for (const auto& c : cases) EXPECT_FALSE(ReadText(c.text)) << c.what;
}

TEST(IESTest, LongestAllowedLineIsRead) {
    // 1,023 characters still make a line; one more ends the load.
    const std::string comment(1023, 'x');
    EXPECT_TRUE(ReadText(comment + "\nTILT=NONE\n1 1 1 2 1 1 2 0 0 0\n1 1 1\n0 90\n0\n1 2\n"));
    EXPECT_FALSE(ReadText(comment + "x\nTILT=NONE\n1 1 1 2 1 1 2 0 0 0\n1 1 1\n0 90\n0\n1 2\n"));
}

TEST(IESTest, EveryFileCutShortOfItsTableIsRefused) {
    for (const auto& file : GoodFiles()) {
        const std::string text = FixtureText(file.fixture);
        // Every cut at a line end before the last line's own end.
        const auto lastLine = text.rfind('\n', text.size() - 2);
        for (auto at = text.find('\n'); at != std::string::npos && at <= lastLine; at = text.find('\n', at + 1))
            EXPECT_FALSE(ReadText(text.substr(0, at + 1))) << file.fixture << " cut after byte " << at;
        // The last line needs no end of its own.
        EXPECT_TRUE(ReadText(text.substr(0, text.size() - 1))) << file.fixture;
    }
}

} // namespace

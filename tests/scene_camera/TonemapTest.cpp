// Tone-map settings in "KT_Cam": defaults, writes only of changed values, the stored forms.
#include "SceneFixture.h"

#include "Tonemap.h"

#include <cmath>
#include <functional>

using orvelle::testkit::Eval;

namespace {

using orvelle::Tonemap;

// Answers the Ruby inspect form of a stored KT_Cam value. An absent key reads "nil", an integer
// "2" and a float "1.25", so tests check the stored type as well as the value.
std::string Stored(const std::string& key) {
    VALUE v = Eval("Sketchup.active_model.get_attribute('KT_Cam', '" + key + "').inspect");
    return StringValueCStr(v);
}

// One float setting: its key, the value the getter answers when nothing is stored, and member
// pointers to the getter and setter. The tests drive all twelve settings with one loop.
struct FloatSetting {
    const char* key;
    float fallback;
    float (Tonemap::*get)();
    void (Tonemap::*set)(float);
};

const FloatSetting kFloats[] = {
    {"gamma", 1.0f, &Tonemap::GetGamma, &Tonemap::SetGamma},
    {"exposure", 1.0f, &Tonemap::GetExposure, &Tonemap::SetExposure},
    {"light", 1.0f, &Tonemap::GetLight, &Tonemap::SetLight},
    {"dark", 1.0f, &Tonemap::GetDark, &Tonemap::SetDark},
    {"blm_bright", 1.0f, &Tonemap::GetBloomBright, &Tonemap::SetBloomBright},
    {"blm_sharp", 0.5f, &Tonemap::GetBloomSharp, &Tonemap::SetBloomSharp},
    {"blm_size", 10.0f, &Tonemap::GetBloomSize, &Tonemap::SetBloomSize},
    {"orig_tmp", 6500.0f, &Tonemap::GetOrigTemp, &Tonemap::SetOrigTemp},
    {"new_tmp", 6500.0f, &Tonemap::GetNewTemp, &Tonemap::SetNewTemp},
    {"vig_htspt", 0.2f, &Tonemap::GetVignetteHotspot, &Tonemap::SetVignetteHotspot},
    {"vig_fall", 1.5f, &Tonemap::GetVignetteFalloff, &Tonemap::SetVignetteFalloff},
    {"vig_alpha", 0.5f, &Tonemap::GetVignetteAlpha, &Tonemap::SetVignetteAlpha},
};

// There is no fallback field, because each boolean is expected to read false when nothing is
// stored.
struct BoolSetting {
    const char* key;
    bool (Tonemap::*get)();
    void (Tonemap::*set)(bool);
};

const BoolSetting kBools[] = {
    {"bloom", &Tonemap::GetBloom, &Tonemap::SetBloom},
    {"kelvin", &Tonemap::GetKelvin, &Tonemap::SetKelvin},
    {"vignette", &Tonemap::GetVignette, &Tonemap::SetVignette},
};

class TonemapTest : public scene_test::SceneFixture {
protected:
    // Each call makes a new Tonemap over whatever model is active then. After SaveAndReopen the
    // new one reads the reopened model.
    reference_pointer<Tonemap> Make() { return reference_pointer<Tonemap>(new Tonemap(Model(), owner_)); }
};

} // namespace

TEST_F(TonemapTest, AnUnconfiguredModelAnswersTheDefaultsAndWritingThemStoresNothing) {
    auto tonemap = Make();
    // Filter 1 is the unconfigured answer; setting 1 again must store nothing, as the dictionary
    // check at the end shows.
    EXPECT_EQ(tonemap->GetFilter(), 1);
    tonemap->SetFilter(1);
    for (const FloatSetting& s : kFloats) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(((*tonemap).*s.get)(), s.fallback);
        ((*tonemap).*s.set)(s.fallback);
    }
    for (const BoolSetting& s : kBools) {
        SCOPED_TRACE(s.key);
        EXPECT_FALSE(((*tonemap).*s.get)());
        ((*tonemap).*s.set)(false);
    }
    // The colour getter is expected to leave its outputs alone when no colour is stored, so 7, 8
    // and 9 survive the call.
    float r = 7, g = 8, b = 9;
    tonemap->GetVignetteColor(&r, &g, &b);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 9);
    // Each absent channel compares as -1 (see the colour test below), so this write matches what
    // is stored and adds nothing.
    tonemap->SetVignetteColor(-1, -1, -1);
    EXPECT_EQ(Eval("Sketchup.active_model.attribute_dictionary('KT_Cam')"), Qnil);
}

TEST_F(TonemapTest, ChangedValuesAreStoredInTheirFormsAndSurviveReopening) {
    {
        auto tonemap = Make();
        tonemap->SetFilter(2);
        // Adding 0.25 moves every float off its fallback so each setter has to write; gamma goes
        // from 1.0 to 1.25, for example.
        for (const FloatSetting& s : kFloats) ((*tonemap).*s.set)(s.fallback + 0.25f);
        for (const BoolSetting& s : kBools) ((*tonemap).*s.set)(true);
        tonemap->SetVignetteColor(0.25f, 0.5f, 0.75f);
    }
    EXPECT_EQ(Stored("filter"), "2");
    EXPECT_EQ(Stored("gamma"), "1.25");
    EXPECT_EQ(Stored("bloom"), "1") << "booleans are stored as 1 and 0";
    // The colour is kept as three separate keys, written last and in r, g, b order.
    EXPECT_EQ(Eval("Sketchup.active_model.attribute_dictionary('KT_Cam').keys.last(3) == %w[vig_r vig_g vig_b]"),
              Qtrue);
    // The first Tonemap was destroyed when its scope closed, so the values read below can only
    // come from the reopened model.
    SaveAndReopen();
    auto tonemap = Make();
    EXPECT_EQ(tonemap->GetFilter(), 2);
    for (const FloatSetting& s : kFloats) EXPECT_EQ(((*tonemap).*s.get)(), s.fallback + 0.25f) << s.key;
    for (const BoolSetting& s : kBools) EXPECT_TRUE(((*tonemap).*s.get)()) << s.key;
    float r = 0, g = 0, b = 0;
    tonemap->GetVignetteColor(&r, &g, &b);
    EXPECT_EQ(r, 0.25f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(b, 0.75f);
    // Turning booleans off again stores 0 rather than removing the key.
    for (const BoolSetting& s : kBools) ((*tonemap).*s.set)(false);
    EXPECT_EQ(Stored("kelvin"), "0");
}

TEST_F(TonemapTest, UnchangedOrUnusableValuesAddNoUndoStep) {
    auto tonemap = Make();
    tonemap->SetGamma(2.2f);
    EXPECT_NE(Stored("gamma"), "nil");
    // The undo step count shows whether a setter wrote. Repeating 2.2, a NaN exposure and an
    // infinite channel must each leave it unchanged.
    const VALUE before = Eval("Host.undo_steps.size");
    tonemap->SetGamma(2.2f);
    tonemap->SetExposure(std::nanf(""));
    tonemap->SetVignetteColor(INFINITY, 0, 0);
    EXPECT_EQ(Eval("Host.undo_steps.size"), before);
    // The NaN was refused rather than stored.
    EXPECT_EQ(Stored("exposure"), "nil");
    EXPECT_EQ(tonemap->GetGamma(), 2.2f);
}

TEST_F(TonemapTest, StoredBooleansReadAsTrueAboveZero) {
    struct Case {
        const char* stored;
        bool expected;
    } cases[] = {{"2", true}, {"1", true}, {"0", false}, {"-1", false}, {"true", true}, {"'yes'", false}};
    auto tonemap = Make();
    for (const Case& c : cases) {
        Eval(std::string("Sketchup.active_model.set_attribute('KT_Cam', 'bloom', ") + c.stored + ")");
        EXPECT_EQ(tonemap->GetBloom(), c.expected) << c.stored;
    }
}

TEST_F(TonemapTest, VignetteColourIsWrittenWholeUnlessAllThreeMatch) {
    auto tonemap = Make();
    Eval("Sketchup.active_model.set_attribute('KT_Cam', 'vig_r', 0.5)");
    // Only vig_r is stored, so writing the triple 0.5, -1, -1 matches the stored colour and adds
    // no undo step.
    const VALUE before = Eval("Host.undo_steps.size");
    tonemap->SetVignetteColor(0.5f, -1, -1); // what is stored, with -1 for each absent key
    EXPECT_EQ(Eval("Host.undo_steps.size"), before);
    EXPECT_EQ(Stored("vig_g"), "nil");
    // Once any channel differs, all three keys are written, including vig_g and vig_b, which were
    // absent.
    tonemap->SetVignetteColor(0.5f, 0.25f, 0.125f);
    EXPECT_EQ(Stored("vig_r"), "0.5");
    EXPECT_EQ(Stored("vig_g"), "0.25");
    EXPECT_EQ(Stored("vig_b"), "0.125");
}

// The record a refresh of the render window converts with: each stored setting in its own field (distinct values, so
// that a setting read into the wrong field shows), a model without settings the defaults with a black vignette, and
// reading writes nothing.
TEST_F(TonemapTest, TheRecordOfARefreshHoldsEveryStoredSettingInItsField) {
    auto tonemap = Make();
    // The 7.0 channels reveal whether Read overwrites the colour. With no colour stored, a
    // leftover 7 would break the expected black.
    ToneMapSettings neutral; // what the record holds before the read
    neutral.vig_r = neutral.vig_g = neutral.vig_b = 7.0f;
    ToneMapSettings defaults = neutral;
    tonemap->Read(defaults);
    EXPECT_EQ(defaults.filter, 1) << "Simple";
    EXPECT_EQ(defaults.exposure, 1.0f);
    EXPECT_EQ(defaults.blm_size, 10.0f);
    EXPECT_EQ(defaults.orig_tmp, 6500.0f);
    EXPECT_EQ(defaults.vig_alpha, 0.5f);
    EXPECT_FALSE(defaults.bloom || defaults.kelvin || defaults.vignette);
    EXPECT_EQ(defaults.vig_r + defaults.vig_g + defaults.vig_b, 0.0f) << "an unstored colour is black";
    EXPECT_EQ(Eval("Sketchup.active_model.attribute_dictionary('KT_Cam')"), Qnil) << "reading stores nothing";

    Eval(
        "m = Sketchup.active_model; "
        "{ 'filter' => 2, 'exposure' => 1.2, 'gamma' => 1.8, 'light' => 1.5, 'dark' => 0.7, 'bloom' => 1, "
        "  'blm_bright' => 0.9, 'blm_sharp' => 0.4, 'blm_size' => 12.0, 'kelvin' => 1, 'orig_tmp' => 5000.0, "
        "  'new_tmp' => 7000.0, 'vignette' => 1, 'vig_htspt' => 0.3, 'vig_fall' => 1.1, 'vig_alpha' => 0.6, "
        "  'vig_r' => 0.1, 'vig_g' => 0.2, 'vig_b' => 0.3 }.each { |k, v| m.set_attribute('KT_Cam', k, v) }");
    // The record starts again from neutral, so values read into defaults cannot hide a field that
    // Read skipped.
    ToneMapSettings s = neutral;
    tonemap->Read(s);
    EXPECT_EQ(s.filter, 2);
    EXPECT_EQ(s.exposure, 1.2f);
    EXPECT_EQ(s.gamma, 1.8f);
    EXPECT_EQ(s.light, 1.5f);
    EXPECT_EQ(s.dark, 0.7f);
    EXPECT_TRUE(s.bloom);
    EXPECT_EQ(s.blm_bright, 0.9f);
    EXPECT_EQ(s.blm_sharp, 0.4f);
    EXPECT_EQ(s.blm_size, 12.0f);
    EXPECT_TRUE(s.kelvin);
    EXPECT_EQ(s.orig_tmp, 5000.0f);
    EXPECT_EQ(s.new_tmp, 7000.0f);
    EXPECT_TRUE(s.vignette);
    EXPECT_EQ(s.vig_htspt, 0.3f);
    EXPECT_EQ(s.vig_fall, 1.1f);
    EXPECT_EQ(s.vig_r, 0.1f);
    EXPECT_EQ(s.vig_g, 0.2f);
    EXPECT_EQ(s.vig_b, 0.3f);
    EXPECT_EQ(s.vig_alpha, 0.6f);
}

// Environment settings in "KT_Environment", the sun's texts from the host's shadow
// settings, and the engine writes of each background and sky.
#include "SceneFixture.h"

#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "GuiEntry.h"
#include "Environment.h"
#include "ResourceCollection.h"
#include "ILight.h"

#include <algorithm>
#include <cmath>

using orvelle::testkit::Eval;

namespace {

using orvelle::Environment;
using orvelle::SunInfo;

// The engine path of the test scene's global settings, under which every sky, background and
// location parameter is written.
const std::string G = "./Scenes/Test Scene/Default Global Settings";

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Each write under the global settings is preceded by reading and freeing the scene name, so these
// two calls recur throughout the expected lists.
std::vector<std::string> Global() {
    return {"KSDK_GetSceneName()", "KSDK_Free(ptr)"};
}

// Linear Lightflow is set twice: first on the standard ray tracer, after the active ray tracer's
// name is read and freed, then on the global settings.
std::vector<std::string> Lightflow(bool on) {
    const std::string value = on ? "true" : "false";
    return Join({{"KSDK_GetStringParameter(\"./Ray Tracers/Active\")", "KSDK_Free(ptr)",
                  "KSDK_SetBooleanParameter(\"./Ray Tracers/Standard Ray Tracer/Linear Lightflow\", " + value + ")"},
                 Global(),
                 {"KSDK_SetBooleanParameter(\"" + G + "/Linear Lightflow\", " + value + ")"}});
}

// inspect makes a missing key read "nil" and keeps a string's quotes, so tests can tell a kept
// string from a number or an array.
std::string Stored(const std::string& key) {
    VALUE v = Eval("Sketchup.active_model.get_attribute('KT_Environment', '" + key + "').inspect");
    return StringValueCStr(v);
}

class EnvironmentTest : public scene_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The location and shadow time set here (8:00 on 20 August 2009 at longitude -74, latitude
        // 40.75, zone -5) reappear unchanged in the GenerateSun message and the location texts.
        Eval(
            "s = Sketchup.active_model.shadow_info; s['Longitude'] = -74; s['Latitude'] = 40.75; "
            "s['TZOffset'] = -5; s['ShadowTime'] = Time.utc(2009, 8, 20, 8, 0, 0)");
    }
    reference_pointer<Environment> Make() { return reference_pointer<Environment>(new Environment(Model(), owner_)); }

    // The colour a new environment object over the model gives, from a caller's -1s.
    void ExpectColour(float red, float green, float blue) {
        // Each call makes a new Environment, so repeated calls see only what the model holds. The
        // components start at -1, so any the environment does not supply stay visible as -1.
        auto environment = Make();
        float r = -1, g = -1, b = -1;
        environment->GetColor(&r, &g, &b, nullptr);
        EXPECT_EQ(r, red);
        EXPECT_EQ(g, green);
        EXPECT_EQ(b, blue);
    }
};

} // namespace

TEST_F(EnvironmentTest, DefaultsThenStoredValuesWhichSurviveReopening) {
    {
        auto environment = Make();
        EXPECT_EQ(environment->GetBackground(), 7);
        EXPECT_EQ(environment->GetTurbidity(), 2.0f);
        EXPECT_EQ(environment->GetSkyIntensity(), 1.0f);
        EXPECT_EQ(environment->GetSunFactor(), 50);
        EXPECT_EQ(environment->GetSkyRotation(), 0);
        // The buffer starts non-empty, so the check proves GetImage writes an empty string rather
        // than leaving the buffer alone.
        wchar_t image[8] = L"x";
        environment->GetImage(image, 8);
        EXPECT_STREQ(image, L"");
        float r = -2, g = -2, b = -2, fourth = 9;
        environment->GetColor(&r, &g, &b, &fourth);
        // Three times -2 plus 9 is 3, so the sum holds only if no component was written.
        EXPECT_EQ(r + g + b + fourth, 3.0f) << "absent colour keys leave the caller's values";
        environment->SetBackground(7);
        environment->SetTurbidity(2.0f);
        // Writing the defaults again, a NaN intensity and an empty image must all leave the model
        // without a KT_Environment dictionary.
        environment->SetSkyIntensity(std::nanf(""));
        environment->SetImage(L"");
        EXPECT_EQ(Eval("Sketchup.active_model.attribute_dictionary('KT_Environment')"), Qnil);

        environment->SetBackground(5);
        environment->SetImage(L"C:/skies/dawn.hdr");
        environment->SetColor(0.25f, 0.5f, 0.75f, 1.0f);
        environment->SetTurbidity(4.5f);
        environment->SetSkyIntensity(0.5f);
        environment->SetSunFactor(80);
        environment->SetSkyRotation(-30);
        environment->GetSunLight()->SetMultiplier(2.0f);
    }
    SaveAndReopen();
    auto environment = Make();
    EXPECT_EQ(environment->GetBackground(), 5);
    wchar_t image[10];
    environment->GetImage(image, 10);
    // The buffer of 10 holds the nine characters "C:/skies/" plus the terminator.
    EXPECT_STREQ(image, L"C:/skies/") << "cut to the buffer, terminated";
    float r = 0, g = 0, b = 0;
    environment->GetColor(&r, &g, &b, nullptr);
    EXPECT_EQ(r, 0.25f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(b, 0.75f);
    EXPECT_EQ(environment->GetTurbidity(), 4.5f);
    EXPECT_EQ(environment->GetSkyIntensity(), 0.5f);
    EXPECT_EQ(environment->GetSunFactor(), 80);
    EXPECT_EQ(environment->GetSkyRotation(), -30);
    EXPECT_EQ(environment->GetSunLight()->GetMultiplier(), 2.0f);
    const VALUE before = Eval("Host.undo_steps.size");
    // Only red, green and blue are compared: the fourth value differs from the 1.0 given before,
    // yet no undo step is added.
    environment->SetColor(0.25f, 0.5f, 0.75f, 0.0f);
    EXPECT_EQ(Eval("Host.undo_steps.size"), before) << "the stored colour writes nothing";
}

// The sun's name is fixed at "sun" and ignores renaming. It reports radius 1, multiplier 5, no
// attenuation, enabled, and cannot become a spot light; reading it writes no light dictionary on
// the model.
TEST_F(EnvironmentTest, TheSunIsTheModelsOwnLight) {
    auto environment = Make();
    orvelle::iface::ILight* sun = environment->GetSunLight();
    wchar_t name[8];
    sun->GetName(name, 8);
    EXPECT_STREQ(name, L"sun");
    sun->SetName(L"moon");
    sun->GetName(name, 8);
    EXPECT_STREQ(name, L"sun");
    EXPECT_EQ(sun->GetRadiusInMetres(), 1.0f);
    EXPECT_EQ(sun->GetMultiplier(), 5.0f);
    EXPECT_EQ(sun->GetAttenuation(), 0);
    EXPECT_TRUE(sun->GetEnabled());
    EXPECT_EQ(sun->ConvertToSpotLight(), nullptr);
    EXPECT_EQ(Eval("Sketchup.active_model.attribute_dictionaries.nil? || "
                   "Sketchup.active_model.attribute_dictionary('Kerkythea').nil?"),
              Qtrue)
        << "no light kind is written on the model";
}

// The older "r|g|b" text is parsed with missing parts as 0, spaces around a number allowed and a
// fourth part dropped. After one read the old key is deleted, so Stored answers nil.
TEST_F(EnvironmentTest, TheOlderColourTextIsConvertedOnce) {
    struct Case {
        const char* text;
        float r, g, b;
    } cases[] = {
        {"0.2|0.4|0.6", 0.2f, 0.4f, 0.6f}, {"0.5", 0.5f, 0, 0}, {" 1 |0.25", 1, 0.25f, 0}, {"0|0|1|0.5", 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Eval(std::string("m = Sketchup.active_model; m.delete_attribute('KT_Environment'); "
                         "m.set_attribute('KT_Environment', 'color', '") +
             c.text + "')");
        ExpectColour(c.r, c.g, c.b);
        EXPECT_EQ(Stored("color"), "nil");
    }
}

// The older text is read only where nothing newer is stored and it reads as a colour;
// otherwise the model keeps every value, and the log names the setting once.
TEST_F(EnvironmentTest, AnOlderColourThatCannotBeConvertedIsKeptAndTold) {
    // The report callback captures nothing, so the collected lines live in a static it can reach.
    // The previous callback is restored at the end.
    static std::vector<std::string> lines;
    const orvelle::UnboundReport previous = orvelle::SetUnboundReport([](const char* text) { lines.push_back(text); });
    struct Case {
        const char* color;  // Ruby expression
        const char* stored; // red, green, blue stored before, or empty
        const char* keptColor;
        float r, g, b; // -1: the caller's value stays
    } cases[] = {
        {"'////'", "0.2, 0.4, 0.6", "\"////\"", 0.2f, 0.4f, 0.6f},
        {"'|||'", "", "\"|||\"", -1, -1, -1},
        {"'x|0.25'", "", "\"x|0.25\"", -1, -1, -1},
        {"'0.5abc|1|1'", "", "\"0.5abc|1|1\"", -1, -1, -1},
        {"'nan|1|1'", "", "\"nan|1|1\"", -1, -1, -1},
        {"'0.9|0.9|0.9'", "0.2, 0.4, 0.6", "\"0.9|0.9|0.9\"", 0.2f, 0.4f, 0.6f},
        {"'0.8|0.8|0.8'", "0.1", "\"0.8|0.8|0.8\"", 0.1f, -1, -1},
        {"42", "", "42", -1, -1, -1},
        {"[1, 2, 3]", "0.2, 0.4, 0.6", "[1, 2, 3]", 0.2f, 0.4f, 0.6f},
    };
    // The old text stays whenever any newer key exists, even red alone as with 0.1. It also stays
    // when it cannot be read: empty parts, letters, trailing text, nan, or a value that is not a
    // string.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.color) + " over " + c.stored);
        std::string set = std::string(
                              "m = Sketchup.active_model; m.delete_attribute('KT_Environment'); "
                              "m.set_attribute('KT_Environment', 'color', ") +
                          c.color + ")";
        const std::string stored = c.stored;
        const char* const keys[] = {"red", "green", "blue"};
        std::size_t at = 0;
        // The stored text is split on ", " into one set_attribute per key. "0.1" has no separator,
        // so only red is written, and the loop stops once `at` passes the end.
        for (const char* key : keys) {
            if (at >= stored.size()) break;
            const std::size_t end = std::min(stored.find(", ", at), stored.size());
            set +=
                std::string("; m.set_attribute('KT_Environment', '") + key + "', " + stored.substr(at, end - at) + ")";
            at = end + 2;
        }
        Eval(set);
        const std::string before = Stored("red") + Stored("green") + Stored("blue");
        lines.clear();
        // Three reads must produce exactly one log line naming KT_Environment/color and must leave
        // the stored keys as they were.
        for (int use = 0; use < 3; ++use) ExpectColour(c.r, c.g, c.b);
        EXPECT_EQ(Stored("color"), c.keptColor);
        EXPECT_EQ(Stored("red") + Stored("green") + Stored("blue"), before) << "nothing written";
        ASSERT_EQ(lines.size(), 1u) << "told once";
        EXPECT_NE(lines[0].find("KT_Environment/color"), std::string::npos) << lines[0];
    }
    orvelle::SetUnboundReport(previous);
}

// Location dates count both month and day from zero, so 20 August is 07/19 and 1 January is 00/00.
// GenerateSun uses day-month-year and puts GT before the zone.
TEST(SunInfoTest, TextsTheEngineReads) {
    SunInfo sun;
    sun.longitude = -74;
    sun.latitude = 40.75f;
    sun.timeZone = -5;
    sun.hour = 8;
    sun.day = 20;
    sun.month = 8;
    sun.year = 2009;
    EXPECT_EQ(sun.GenerateSunMessage(), "GenerateSun -74 40.75 GT-5 20-08-2009 08:00:00");
    EXPECT_EQ(sun.LocationDate(), "07/19/2009");
    sun.day = 1;
    sun.month = 1;
    EXPECT_EQ(sun.LocationDate(), "00/00/2009");

    struct Zone {
        double offset;
        int expected;
    } zones[] = {{13, 0}, {-13, 0}, {12, 12}, {-5.5, -5}, {5.9, 5}, {NAN, 0}};
    for (const Zone& z : zones) EXPECT_EQ(SunInfo::TimeZoneOf(z.offset), z.expected) << z.offset;
}

// Stepping back from midnight moves to 23:00 of the previous day, across month ends, into a
// leap-year 29 February or into the previous year. A default SunInfo has longitude, latitude and
// zone 0.
TEST(SunInfoTest, DaylightSavingAtMidnightGoesBackADay) {
    struct Case {
        int hour, day, month, year;
        std::string time, message;
    } cases[] = {
        {8, 20, 8, 2009, "07:00:00", "20-08-2009 07:00:00"},
        {0, 1, 3, 2012, "23:00:00", "29-02-2012 23:00:00"},
        {0, 1, 1, 2010, "23:00:00", "31-12-2009 23:00:00"},
    };
    for (const Case& c : cases) {
        SunInfo sun;
        sun.hour = c.hour;
        sun.day = c.day;
        sun.month = c.month;
        sun.year = c.year;
        sun.StepBackOneHour();
        EXPECT_EQ(sun.TimeText(), c.time);
        EXPECT_EQ(sun.GenerateSunMessage(), "GenerateSun 0 0 GT0 " + c.message);
    }
}

TEST_F(EnvironmentTest, SunInformationFromTheHost) {
    // A shadow time whose UTC form reports daylight saving, at midnight.
    Eval(
        "class DstTime < Time; def utc = super.tap { |t| t.define_singleton_method(:isdst) { true } }; end;"
        "s = Sketchup.active_model.shadow_info; s['ShadowTime'] = DstTime.utc(2012, 3, 1, 0, 30, 5);"
        "s['TZOffset'] = 13; s['NorthAngle'] = 12.5");
    const SunInfo sun = Make()->GetSunInfo();
    EXPECT_EQ(sun.TimeText(), "23:30:05");
    EXPECT_EQ(sun.GenerateSunMessage(), "GenerateSun -74 40.75 GT0 29-02-2012 23:30:05");
    EXPECT_EQ(sun.northAngle, 12.5f);
    EXPECT_NEAR(std::sqrt(sun.direction.x * sun.direction.x + sun.direction.y * sun.direction.y +
                          sun.direction.z * sun.direction.z),
                1.0f, 1e-6f);
}

// Background codes: 7 or an unknown 42 give Physical Sky, 2 a tiled image, 3 a fitted image, 4 Sky
// Color and 8 Sky Probe. Sky intensity reaches the engine only for Sky Color. The background
// colour is always written, with 0 for each of red, green and blue not stored.
TEST_F(EnvironmentTest, EngineWritesOfEachBackground) {
    struct Case {
        const char* what;
        const char* settings; // Ruby into e (KT_Environment) and l (KT_Light)
        std::string type, intensity, color;
        std::vector<std::string> image; // the image and light flow calls
        std::vector<std::string> sun;   // after the sun's colour
        std::string radius;
    } cases[] = {
        {"physical sky by default", "", "Physical Sky", "1", "0, 0, 0", Lightflow(true), {}, "1"},
        {"tiled HDR image",
         "e['background'] = 2; e['image'] = '/skies/noon.HDR'; e['sky_intensity'] = 3",
         "Background Tiled Image",
         "1",
         "0, 0, 0",
         Join({Global(),
               {"KSDK_SetStringParameter(\"" + G + "/Background Image/Filename\", \"/skies/noon.HDR\")"},
               Lightflow(false)}),
         {},
         "1"},
        {"fitted PNG image",
         "e['background'] = 3; e['image'] = '/skies/noon.png'",
         "Background Fit Image",
         "1",
         "0, 0, 0",
         Join({Global(),
               {"KSDK_SetStringParameter(\"" + G + "/Background Image/Filename\", \"/skies/noon.png\")"},
               Lightflow(true)}),
         {},
         "1"},
        {"sky colour leaves its image out",
         "e['background'] = 4; e['image'] = '/skies/noon.hdr'; e['sky_intensity'] = 3",
         "Sky Color",
         "3",
         "0, 0, 0",
         Lightflow(true),
         {},
         "1"},
        {"unknown background",
         "e['background'] = 42; e['red'] = 0.5; e['green'] = 0.25",
         "Physical Sky",
         "1",
         "0.5, 0.25, 0",
         Lightflow(true),
         {},
         "1"},
        {"sky probe, big sun turned to the north",
         "e['background'] = 8; e['sun_factor'] = 100; "
         "Sketchup.active_model.shadow_info['NorthAngle'] = 90; l['red'] = 0.5",
         "Sky Probe",
         "1",
         "0, 0, 0",
         Lightflow(true),
         {"KSDK_GetTransformParameter(\"./Lights/#0/Frame\", ptr)",
          "KSDK_SetTransformParameter(\"./Lights/#0/Frame\", [12])"},
         "2"},
    };
    // A filename is written only for the two image backgrounds. The .HDR image turns Linear
    // Lightflow off, while the .png and every other case keep it on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Eval(
            "m = Sketchup.active_model; %w[KT_Environment KT_Light].each { |n| m.delete_attribute(n) };"
            "m.shadow_info['NorthAngle'] = 0; e = m.attribute_dictionary('KT_Environment', true);"
            "l = m.attribute_dictionary('KT_Light', true); " +
            std::string(c.settings));
        // StringValueCStr needs an lvalue, so the host's direction text is first held in a VALUE.
        // It is formatted with %g and spaces to match the Sun Direction write.
        const std::string direction = StringValueCStr(
            *new VALUE(Eval("Sketchup.active_model.shadow_info['SunDirection'].to_a.map { |v| '%g' % v }.join(' ')")));
        auto environment = Make();
        NewEngineScene();
        EXPECT_TRUE(environment->Export());
        // The sun colour shows l['red'] = 0.5 only in the sky probe case, the one case that stores
        // it; the other components read 1.
        const std::string sunColor = c.sun.empty() ? "1, 1, 1" : "0.5, 1, 1";
        // A sun factor of 100 doubles the radius of 1 that the default 50 gives. A north angle of
        // 90 adds a read and a write of the light's frame after its colour.
        const auto expected = Join({
            Global(),
            {"KSDK_SetTransformParameter(\"" + G + "/Sky Frame\", [12])",
             "KSDK_SetStringParameter(\"" + G + "/Background Type\", \"" + c.type + "\")",
             "KSDK_SetDoubleParameter(\"" + G + "/Sky Turbidity\", 2)",
             "KSDK_SetDoubleParameter(\"" + G + "/Sky Intensity\", " + c.intensity + ")",
             "KSDK_SetRGBParameter(\"" + G + "/Background Color\", " + c.color + ")"},
            c.image,
            {"KSDK_SetStringParameter(\"" + G + "/Sun Direction\", \"" + direction + "\")"},
            Global(),
            {"KSDK_ParseMessage(\"./Scenes/Test Scene/GenerateSun -74 40.75 GT-5 20-08-2009 08:00:00\")",
             "KSDK_ParseMessage(\"./Scenes/Test Scene/UpdateSky\")", "KSDK_FindLight(\"sun\")",
             "KSDK_GetLightIdentifier(0)", "KSDK_Free(ptr)", "KSDK_GetRealParameter(\"./Lights/#0/Radius\", ptr)",
             "KSDK_SetDoubleParameter(\"./Lights/#0/Radius\", " + c.radius + ")",
             "KSDK_SetDoubleParameter(\"./Lights/#0/Multiplier\", 5)",
             "KSDK_SetBooleanParameter(\"./Lights/#0/Soft Shadow\", true)",
             "KSDK_SetBooleanParameter(\"./Lights/#0/Shadow\", true)",
             "KSDK_SetRGBParameter(\"./Lights/#0/Omni Light/Radiance/Constant Texture/Color\", " + sunColor + ")"},
            c.sun,
            {"KSDK_SetTransformParameter(\"" + G + "/Sky Frame\", [12])",
             "KSDK_SetDoubleParameter(\"" + G + "/Location/Latitude\", 40.75)",
             "KSDK_SetDoubleParameter(\"" + G + "/Location/Longitude\", -74)",
             "KSDK_SetDoubleParameter(\"" + G + "/Location/Timezone\", -5)",
             "KSDK_SetStringParameter(\"" + G + "/Location/Time\", \"08:00:00\")",
             "KSDK_SetStringParameter(\"" + G + "/Location/Date\", \"07/19/2009\")"},
        });
        EXPECT_EQ(Calls(), expected);
    }
    // The last sun with a factor: the turn about the vertical by the north angle.
    float frame[12] = {};
    // After the sky probe case, the light frame is the same quarter turn about the vertical that
    // ZRotationFrame gives for π/2.
    ASSERT_TRUE(orvelle::thea::Engine().GetLightFrame(0, frame));
    const float north[12] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(frame[i], north[i], 1e-4f) << i;
}

TEST_F(EnvironmentTest, ADisabledSunStillGetsSkyAndLocationAndSkyRotationTurnsTheSky) {
    // With the sun disabled, no GenerateSun message is sent and no sun light exists, yet the
    // location is written. A sky rotation of 90 puts the quarter-turn values 1 and -1 into the sky
    // frame.
    Eval(
        "m = Sketchup.active_model; m.set_attribute('KT_Light', 'enabled', 0); "
        "m.set_attribute('KT_Environment', 'sky_rotation', 90)");
    auto environment = Make();
    EXPECT_TRUE(environment->Export());
    for (const std::string& call : Calls()) EXPECT_EQ(call.find("GenerateSun"), std::string::npos) << call;
    EXPECT_EQ(orvelle::thea::Engine().FindLight("sun"), -1);
    EXPECT_EQ(EngineText(G + "/Location/Date"), "07/19/2009");
    float sky[12] = {};
    ASSERT_TRUE(orvelle::thea::Engine().GetTransformParameter((G + "/Sky Frame").c_str(), sky));
    EXPECT_NEAR(sky[1], 1.0f, 1e-4f);
    EXPECT_NEAR(sky[4], -1.0f, 1e-4f);
}

TEST_F(EnvironmentTest, AFailedWriteOrAMissingSunIsReportedAndTheRestStillWritten) {
    for (const char* failing : {"KSDK_FindLight", "KSDK_SetRGBParameter"}) {
        SCOPED_TRACE(failing);
        NewEngineScene();
        // Each case makes one engine call fail, either the sun lookup or an RGB write. Export then
        // answers false, yet the location time written after them is still set.
        orvelle::testkit::FailCall(failing, 1);
        EXPECT_FALSE(Make()->Export());
        EXPECT_EQ(EngineText(G + "/Location/Time"), "08:00:00");
    }
}

// The image joins the scene's resources only for background 6; with sky colour 4 or physical sky 7
// it is not shown and stays out. The collection is cleared at the end for the tests that follow.
TEST_F(EnvironmentTest, OnlyAShownImageTravelsWithTheScene) {
    auto& files = *orvelle::ResourceCollection::Instance();
    struct Case {
        int background;
        bool travels;
    } cases[] = {{4, false}, {7, false}, {6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        files.Clear();
        Eval(
            "m = Sketchup.active_model; m.set_attribute('KT_Environment', 'image', '/skies/dusk.hdr'); "
            "m.set_attribute('KT_Environment', 'background', " +
            std::to_string(c.background) + ")");
        NewEngineScene();
        EXPECT_TRUE(Make()->Export());
        EXPECT_EQ(files.HasTexture(L"/skies/dusk.hdr"), c.travels);
    }
    files.Clear();
}

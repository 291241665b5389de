// Lights sent to the engine stand-in: each export makes exactly the calls of
// its writer with the light's settings, under a unique engine name.
#include "EmbeddedRuby.h"
#include "EngineTestSupport.h"
#include "LightTestSupport.h"

#include "EngineLibrary.h"
#include "EngineWriters.h"
#include "TheaHelper.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "ResourceCollection.h"
#include "rubyPointLight.h"
#include "rubyProjectorLight.h"
#include "rubySpotLight.h"

#include <gtest/gtest.h>

#include <functional>

using namespace light_test;
using namespace orvelle::thea;
using orvelle::ruby::rubyPointLight;
using orvelle::ruby::rubyProjectorLight;
using orvelle::ruby::rubySpotLight;
using orvelle::testkit::Eval;

namespace {

// A frame that is not the identity, laid out as in the projector test: three rows of rotation,
// with the position at indices 3, 7 and 11, here a quarter turn about z placed at (1, 2, 3).
constexpr float kFrame[12] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3};

// Each test starts with a new engine scene, an emptied resource collection and a new light
// instance in $light.
class LightExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        ASSERT_TRUE(Engine().NewScene("Lights"));
        // `||=` keeps a single OrvelleLib owner across tests, because the Ruby global outlives
        // each fixture.
        owner_ = orvelle::ruby::AppOfValue(Eval("$light_owner ||= OrvelleLib.new"));
        // Cleared so that index checks, such as the projector picture at index 0, see only what
        // this test registers.
        orvelle::ResourceCollection::Instance()->Clear();
        NewLightInstance();
    }

    // The calls `act` makes in a fresh scene.
    std::vector<std::string> CallsOf(const std::function<void()>& act) {
        // Both the export and its hand-written replay start from an empty scene, so FindLight and
        // unique naming behave the same way in each and the logs can be compared call by call.
        EXPECT_TRUE(Engine().NewScene("Lights"));
        orvelle::testkit::StartLog();
        act();
        return orvelle::testkit::LoggedCalls();
    }

    // The fixed settings made here reappear as literals in every expected write: colour 0.5, 0.25,
    // 1, attenuation 1, multiplier 3, no shadow, focus 2 and radius 0.125.
    template <class Light>
    reference_pointer<Light> Make() {
        auto light = reference_pointer<Light>(new Light(Eval("$light"), owner_));
        light->SetName(L"Lamp");
        light->SetColor(0.5f, 0.25f, 1);
        light->SetAttenuation(1);
        light->SetMultiplier(3);
        light->SetShadow(false);
        light->SetFocusDist(2);
        light->SetRadiusInMetres(0.125f);
        return light;
    }

    // Set in SetUp from the Ruby global and passed to every light the fixture makes.
    orvelle::OrvelleApp* owner_ = nullptr;
};

// The export must log the same calls as a name lookup followed by WriteOmniLight at position 1, 2,
// 3 with Make's settings.
TEST_F(LightExportTest, PointLightIsAnOmniLightAtItsPosition) {
    auto light = Make<rubyPointLight>();
    const auto sent = CallsOf([&] { EXPECT_TRUE(light->ExportPointLight(1, 2, 3)); });
    const auto expected = CallsOf([] {
        Engine().FindLight("Lamp");
        WriteOmniLight("Lamp", 1, 2, 3, 0.5f, 0.25f, 1, 1, 3, false, true, false, true, true, 2, 0.125f, 0, 0, 0);
    });
    EXPECT_EQ(sent, expected);
    // Rules out both sides logging nothing, which would make the equality pass on its own.
    EXPECT_FALSE(sent.empty());
}

TEST_F(LightExportTest, SpotLightSendsItsConeOrItsProfile) {
    auto light = Make<rubySpotLight>();
    light->GetSpotLight()->SetFalloff(50);
    light->GetSpotLight()->SetHotspot(30);
    auto cone = CallsOf([&] { EXPECT_TRUE(light->ExportSpotLight(kFrame)); });
    EXPECT_EQ(cone, CallsOf([] {
                  Engine().FindLight("Lamp");
                  WriteSpotLight("Lamp", kFrame, 0.5f, 0.25f, 1, 50, 30, 1, 3, false, true, false, true, true, 2,
                                 0.125f, 0, 0, 0);
              }));

    // FoundFiles maps the name "lamp.ies" to the fixture, so SetIES can resolve it. The helper is
    // unset again before `files` goes out of scope.
    FoundFiles files;
    const std::wstring path = Wide(FixturePath("half.ies"));
    files.found[L"lamp.ies"] = path;
    orvelle::ResourceCollection::Instance()->SetUIHelper(&files);
    light->SetIES(L"lamp.ies");
    orvelle::ResourceCollection::Instance()->SetUIHelper(nullptr);
    // Without loaded data the export would send a cone again, so the comparison below would only
    // report a mismatch.
    ASSERT_TRUE(light->HasIESData());
    auto ies = CallsOf([&] { EXPECT_TRUE(light->ExportSpotLight(kFrame)); });
    EXPECT_EQ(ies, CallsOf([&] {
                  Engine().FindLight("Lamp");
                  // The replay passes the resolved fixture path, not the name given to SetIES.
                  const int index = WriteIesLight("Lamp", kFrame, FixturePath("half.ies"), 0.5f, 0.25f, 1, 1, 3, false,
                                                  true, false, true, true, 2, 0.125f, 0, 0, 0);
                  // The profile's parameter is recorded, for the copy beside an exported scene.
                  LightHelper(index).GetPath();
              }));
}

// A point light has no spot part, so the export falls back to falloff 45 and hotspot 40. Its
// return value is not checked here.
TEST_F(LightExportTest, ALightWithoutSpotPartUsesTheDefaultCone) {
    auto light = Make<rubyPointLight>();
    EXPECT_EQ(CallsOf([&] { light->ExportSpotLight(kFrame); }), CallsOf([] {
                  Engine().FindLight("Lamp");
                  WriteSpotLight("Lamp", kFrame, 0.5f, 0.25f, 1, 45, 40, 1, 3, false, true, false, true, true, 2,
                                 0.125f, 0, 0, 0);
              }));
}

// The identity frame is sent, and the expected frame has its first two rows negated: a half turn
// about z with the position 4, 5, 6 kept.
TEST_F(LightExportTest, ProjectorTurnsHalfAboutItsAxisAndRegistersItsPicture) {
    auto light = Make<rubyProjectorLight>();
    light->GetProjectorLight()->SetProjWidth(2);
    light->GetProjectorLight()->SetProjTexture(L"/pictures/slide.png");
    const float identity[12] = {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6};
    const float turned[12] = {-1, 0, 0, 4, 0, -1, 0, 5, 0, 0, 1, 6};
    // Filled in by WriteProjectorLight during the replay, then used to read the frame back.
    std::string path;
    const auto sent = CallsOf([&] { EXPECT_TRUE(light->ExportProjectorLight(identity)); });
    const auto expected = CallsOf([&] {
        Engine().FindLight("Lamp");
        WriteProjectorLight(path, "Lamp", turned, 0.5f, 0.25f, 1, 2, 1, 1, 3, false, true, false, true, true, 2, 0.125f,
                            0, 0, 0, "/pictures/slide.png");
    });
    // The frame reaches the engine as an opaque array: compare what it holds.
    EXPECT_EQ(sent, expected);
    float frame[12] = {};
    // The replay ran last, so this reads the Frame parameter from the current scene at the path it
    // wrote, and compares it with `turned` within 1e-6.
    ASSERT_TRUE(Engine().GetTransformParameter((path + "/Frame").c_str(), frame));
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(frame[i], turned[i], 1e-6) << i;
    auto* resources = orvelle::ResourceCollection::Instance();
    // The collection was cleared in SetUp, so the picture, as the first resource registered, sits
    // at index 0.
    EXPECT_EQ(resources->IndexOf(L"/pictures/slide.png"), 0);
}

// Make names all three point lights "Lamp", so the engine names them Lamp, Lamp2 and Lamp3. The
// light with an empty name is exported twice and becomes Light, then Light2.
TEST_F(LightExportTest, EngineNamesAreUniqueAndDisabledLightsAreSwitchedOff) {
    auto lamp = Make<rubyPointLight>();
    lamp->SetEnabled(false);
    // A new instance before each Make gives every wrapper its own instance.
    NewLightInstance();
    auto other = Make<rubyPointLight>();
    NewLightInstance();
    auto third = Make<rubyPointLight>();
    NewLightInstance();
    auto unnamed = Make<rubyPointLight>();
    unnamed->SetName(L"");
    // One scene for all the exports, unlike CallsOf, so that the names collide and are made
    // unique.
    ASSERT_TRUE(Engine().NewScene("Lights"));
    EXPECT_TRUE(lamp->ExportPointLight(0, 0, 0)); // added, then switched off
    EXPECT_TRUE(other->ExportPointLight(0, 0, 0));
    EXPECT_TRUE(third->ExportPointLight(0, 0, 0));
    EXPECT_TRUE(unnamed->ExportPointLight(0, 0, 0));
    EXPECT_TRUE(unnamed->ExportPointLight(0, 0, 0));
    for (const char* name : {"Lamp", "Lamp2", "Lamp3", "Light", "Light2"})
        EXPECT_GE(Engine().FindLight(name), 0) << name;
    bool enabled = true;
    // Index, then identifier, then parameter path: the disabled lamp reads Enabled false, and
    // Lamp2 reads true.
    const std::string first = EngineString(Engine().GetLightIdentifier(Engine().FindLight("Lamp")));
    ASSERT_TRUE(Engine().GetBooleanParameter((first + "/Enabled").c_str(), &enabled));
    EXPECT_FALSE(enabled);
    const std::string second = EngineString(Engine().GetLightIdentifier(Engine().FindLight("Lamp2")));
    ASSERT_TRUE(Engine().GetBooleanParameter((second + "/Enabled").c_str(), &enabled));
    EXPECT_TRUE(enabled);
}

TEST_F(LightExportTest, ARefusedLightIsReportedAsNotAdded) {
    auto light = Make<rubySpotLight>();
    ASSERT_TRUE(Engine().NewScene("Lights"));
    orvelle::testkit::StartLog();
    orvelle::testkit::FailCall("KSDK_AddLight", 1);
    EXPECT_FALSE(light->ExportSpotLight(kFrame));
    orvelle::testkit::StartLog();
}

} // namespace

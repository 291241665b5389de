// Lights held by definition models reach the engine once per chain of placements,
// each at its world frame: the writer calls are compared with those of the writers
// called directly with hand-computed world frames, and since the call log shows a
// frame only as "[12]", every frame is also read back from the engine.
#include "UploadTestSupport.h"

#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "EngineWriters.h"
#include "rubyPointLight.h"
#include "rubySpotLight.h"
#include "theaDefModel.h"

#include <map>
#include <ostream>

using namespace orvelle;
using orvelle::testkit::Eval;

namespace upload_test {

using orvelle::testkit::UploadTest;

namespace {

enum class Kind { Point, Spot, PointHeldAsFramed };

// A light of the model (holder 0 the top level, else a definition id) at its own
// frame in the holder's coordinates; a point light takes the translation column.
struct HeldLight {
    Kind kind;
    std::string name;
    int holder;
    thea::Frame local;
};

// The definition `definition` placed at `frame` inside `in` (0 the top level).
struct Placement {
    int in;
    int definition;
    thea::Frame frame;
};

// What the engine should receive, in order: the engine name, the light it stands
// for (a name of the held lights) and its world frame. The omni writer places a
// point light with an identity rotation.
struct Sent {
    std::string engineName;
    std::string light;
    thea::Frame world;
};

struct LightCase {
    const char* title;
    thea::Frame exportPlacement;
    std::vector<int> definitions;
    std::vector<HeldLight> lights;
    std::vector<Placement> placements;
    std::vector<Sent> expected;
    std::size_t reports = 0; // lines telling of a component that places itself
};

void PrintTo(const LightCase& c, std::ostream* out) {
    *out << c.title;
}

constexpr thea::Frame Move(float x, float y, float z) {
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z};
}
// A quarter turn about z (x becomes y), then the move.
constexpr thea::Frame QuarterTurn(float x, float y, float z) {
    return {0, -1, 0, x, 1, 0, 0, y, 0, 0, 1, z};
}
constexpr thea::Frame HalfTurn(float x, float y, float z) {
    return {-1, 0, 0, x, 0, -1, 0, y, 0, 0, 1, z};
}
// A quarter turn about x (y becomes z), then the move.
constexpr thea::Frame TiltUp(float x, float y, float z) {
    return {1, 0, 0, x, 0, 0, -1, y, 0, 1, 0, z};
}

const LightCase kCases[] = {
    {"TopLevelPointLightAtItsOwnPosition",
     thea::IdentityFrame,
     {},
     {{Kind::Point, "Bulb", 0, Move(1, 2, 3)}},
     {},
     {{"Bulb", "Bulb", Move(1, 2, 3)}}},
    {"ThePlacementOfTheExportTurnsAndMovesTopLevelLights",
     QuarterTurn(10, 0, 0),
     {},
     {{Kind::Point, "Bulb", 0, Move(1, 2, 3)}, {Kind::Spot, "Spot", 0, Move(0, 0, 2)}},
     {},
     {{"Bulb", "Bulb", Move(8, 1, 3)}, {"Spot", "Spot", QuarterTurn(10, 0, 2)}}},
    {"APlacedDefinitionSendsItsPointsThenItsSpotsAtTheirWorldFrames",
     thea::IdentityFrame,
     {5},
     {{Kind::Spot, "Spot", 5, TiltUp(0, 0, 0.5f)}, {Kind::Point, "Bulb", 5, Move(1, 0, 0)}},
     {{0, 5, QuarterTurn(0, 0, 3)}},
     {{"Bulb", "Bulb", Move(0, 1, 3)}, {"Spot", "Spot", {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 3.5f}}}},
    {"NestedPlacementsApplyTheOuterOneLast",
     thea::IdentityFrame,
     {1, 2},
     {{Kind::Point, "Bulb", 2, Move(1, 0, 0)}, {Kind::Spot, "Spot", 2, thea::IdentityFrame}},
     {{0, 1, QuarterTurn(100, 0, 0)}, {1, 2, Move(0, 10, 0)}},
     {{"Bulb", "Bulb", Move(90, 1, 0)}, {"Spot", "Spot", QuarterTurn(90, 0, 0)}}},
    {"EveryPlacementSendsTheLightAgainUnderANewName",
     thea::IdentityFrame,
     {3},
     {{Kind::Spot, "Lamp", 3, Move(0, 0, 1)}},
     {{0, 3, Move(1, 0, 0)}, {0, 3, HalfTurn(2, 0, 0)}},
     {{"Lamp", "Lamp", Move(1, 0, 1)}, {"Lamp2", "Lamp", HalfTurn(2, 0, 1)}}},
    {"UnplacedDefinitionsAndPlacementsOfMissingOnesSendNothing",
     thea::IdentityFrame,
     {4},
     {{Kind::Point, "Kept", 0, Move(0, 0, 1)}, {Kind::Point, "Lost", 4, Move(5, 5, 5)}},
     {{0, 99, Move(7, 0, 0)}},
     {{"Kept", "Kept", Move(0, 0, 1)}}},
    {"ALightIsFoundBelowComponentsListedBeforeOrAfterTheOnesPlacingThem",
     thea::IdentityFrame,
     {9, 7, 8},
     {{Kind::Point, "Bulb", 9, thea::IdentityFrame}},
     {{0, 7, Move(1, 0, 0)}, {7, 8, Move(0, 2, 0)}, {8, 9, Move(0, 0, 3)}, {0, 8, Move(5, 0, 0)}},
     {{"Bulb", "Bulb", Move(1, 2, 3)}, {"Bulb2", "Bulb", Move(5, 0, 3)}}},
    {"ALampThatPlacesItselfSendsItsLightOnceAPlacement",
     thea::IdentityFrame,
     {6},
     {{Kind::Point, "Lamp", 6, Move(0, 0, 1)}},
     {{0, 6, Move(1, 0, 0)}, {6, 6, Move(0, 0, 5)}},
     {{"Lamp", "Lamp", Move(1, 0, 1)}},
     1},
    {"AFramedLightWithoutSpotOrProjectorPartSendsNothing",
     thea::IdentityFrame,
     {},
     {{Kind::PointHeldAsFramed, "Bulb", 0, Move(1, 1, 1)}, {Kind::Spot, "Spot", 0, Move(2, 2, 2)}},
     {},
     {{"Spot", "Spot", Move(2, 2, 2)}}},
};

// Settings that differ per light, so that a light sent in place of another shows
// in the writer's parameters.
struct Settings {
    float red, green, blue, multiplier, focus, radius;
    int attenuation;
    bool shadow, softShadow;
    float fallOff, hotSpot;
};

Settings SettingsOf(std::size_t n) {
    const float k = static_cast<float>(n + 1);
    return {0.5f,       0.25f / k,  1,          2 * k,     k, 0.125f * k, static_cast<int>(n % 3),
            n % 2 == 0, n % 2 == 1, 40 + 5 * k, 20 + 2 * k};
}

class LightPlacement : public UploadTest, public testing::WithParamInterface<LightCase> {
protected:
    reference_pointer<thea::theaLight> MakeLight(const HeldLight& held, const Settings& s) {
        // Each light reads its settings from a host definition of its own.
        VALUE instance = Eval("d = Sketchup.active_model.definitions.add('" + held.name +
                              "'); i = Sketchup.active_model.entities.add_instance(d, Geom::Transformation.new); "
                              "($upload_lights ||= []) << i; i");
        orvelle::ruby::rubyLight* light = nullptr;
        if (held.kind == Kind::Spot) {
            auto* spot = new orvelle::ruby::rubySpotLight(instance, app_);
            spot->GetSpotLight()->SetFalloff(s.fallOff);
            spot->GetSpotLight()->SetHotspot(s.hotSpot);
            light = spot;
        } else {
            light = new orvelle::ruby::rubyPointLight(instance, app_);
        }
        reference_pointer<thea::theaLight> holder(light);
        const std::wstring name(held.name.begin(), held.name.end());
        light->SetName(name.c_str());
        light->SetColor(s.red, s.green, s.blue);
        light->SetAttenuation(s.attenuation);
        light->SetMultiplier(s.multiplier);
        light->SetShadow(s.shadow);
        light->SetSoftShadow(s.softShadow);
        light->SetFocusDist(s.focus);
        light->SetRadiusInMetres(s.radius);
        return holder;
    }

    // The world frame the engine holds for the light of that name.
    thea::Frame EngineFrame(const std::string& engineName) {
        const thea::EngineTable& engine = thea::Engine();
        const int index = engine.FindLight(engineName.c_str());
        EXPECT_GE(index, 0) << engineName;
        thea::Frame frame{};
        if (index < 0) return frame;
        const std::string path = thea::EngineString(engine.GetLightIdentifier(index));
        EXPECT_TRUE(engine.GetTransformParameter((path + "/Frame").c_str(), frame.data())) << engineName;
        return frame;
    }
};

TEST_P(LightPlacement, LightsReachTheEngineAtTheirWorldFrames) {
    const LightCase& c = GetParam();
    reference_pointer<thea::theaDefModel> root(new thea::theaDefModel);
    thea::DefinitionModels definitions;
    std::map<int, thea::theaDefModel*> byId{{0, root.get()}};
    for (int id : c.definitions) {
        definitions.emplace_back(new thea::theaDefModel);
        definitions.back()->definitionId = id;
        byId[id] = definitions.back().get();
    }
    for (const Placement& p : c.placements) byId.at(p.in)->AddInstance(p.definition, p.frame, nullptr);

    std::map<std::string, std::pair<reference_pointer<thea::theaLight>, Settings>> lights;
    for (const HeldLight& held : c.lights) {
        const Settings s = SettingsOf(lights.size());
        auto light = MakeLight(held, s);
        lights.emplace(held.name, std::make_pair(light, s));
        const thea::Frame& f = held.local;
        if (held.kind == Kind::Point)
            byId.at(held.holder)->AddPointLight(light.get(), f[3], f[7], f[11]);
        else
            byId.at(held.holder)->AddSpotLight(light.get(), f);
    }

    ASSERT_TRUE(thea::Engine().NewScene("Lights"));
    orvelle::testkit::StartLog();
    root->ExportLights(c.exportPlacement, definitions);
    const std::vector<std::string> sent = orvelle::testkit::LoggedCalls();

    for (const Sent& expected : c.expected) {
        const thea::Frame frame = EngineFrame(expected.engineName);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(frame[i], expected.world[i], 1e-5) << expected.engineName << " element " << i;
    }

    ASSERT_TRUE(thea::Engine().NewScene("Lights"));
    orvelle::testkit::StartLog();
    for (const Sent& expected : c.expected) {
        const auto& [light, s] = lights.at(expected.light);
        const std::string engineName = thea::theaLight::MakeEngineName(expected.light);
        EXPECT_EQ(engineName, expected.engineName);
        const thea::Frame& w = expected.world;
        if (light->GetSpotLight())
            thea::WriteSpotLight(engineName, w.data(), s.red, s.green, s.blue, s.fallOff, s.hotSpot, s.attenuation,
                                 s.multiplier, s.shadow, s.softShadow, false, true, true, s.focus, s.radius, 0, 0, 0);
        else
            thea::WriteOmniLight(engineName, w[3], w[7], w[11], s.red, s.green, s.blue, s.attenuation, s.multiplier,
                                 s.shadow, s.softShadow, false, true, true, s.focus, s.radius, 0, 0, 0);
    }
    EXPECT_EQ(sent, orvelle::testkit::LoggedCalls());
    EXPECT_EQ(sent.empty(), c.expected.empty());
    EXPECT_EQ(Reports().size(), c.reports);
}

INSTANTIATE_TEST_SUITE_P(Cases, LightPlacement, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LightCase>& info) { return info.param.title; });

} // namespace
} // namespace upload_test

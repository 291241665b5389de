// The light adapters over the host stand-in: defaults, setters and what they
// store, the older colour form, kind conversions, placement and IES files.
#include "EmbeddedRuby.h"
#include "LightTestSupport.h"

#include "OrvelleApp.h"
#include "AppObject.h"
#include "ResourceCollection.h"
#include "rubyPointLight.h"
#include "rubyProjectorLight.h"
#include "rubySpotLight.h"
#include "rubySunLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace light_test;
using orvelle::ruby::rubyLight;
using orvelle::ruby::rubyPointLight;
using orvelle::ruby::rubyProjectorLight;
using orvelle::ruby::rubySpotLight;
using orvelle::ruby::rubySunLight;
using orvelle::testkit::Eval;

namespace {

// Each test clears the global ResourceCollection and installs files_ as its UI helper, so IES
// paths are resolved through the test's FoundFiles table. TearDown removes the helper so the
// singleton holds no pointer to this fixture's member afterwards.
class LightAdapterTest : public testing::Test {
protected:
    void SetUp() override {
        owner_ = orvelle::ruby::AppOfValue(Eval("$light_owner ||= OrvelleLib.new"));
        orvelle::ResourceCollection::Instance()->Clear();
        orvelle::ResourceCollection::Instance()->SetUIHelper(&files_);
    }
    void TearDown() override { orvelle::ResourceCollection::Instance()->SetUIHelper(nullptr); }

    // Stored values as the model keeps them.
    std::string Stored(const std::string& key) {
        // Uses Ruby inspect, so strings come back quoted, floats carry ".0", integers have no
        // point and absent keys read "nil".
        return EvalText("$light_def.get_attribute('KT_Light', '" + key + "').inspect");
    }
    // Ruby `||` turns an absent attribute into -1, so "no kind written" is distinguishable from
    // any stored kind.
    long Kind() { return EvalInt("$light_def.get_attribute('Kerkythea', 'Light_GUID') || -1"); }

    template <class Light>
    reference_pointer<Light> Make(VALUE value) {
        return reference_pointer<Light>(new Light(value, owner_));
    }

    std::wstring Name(orvelle::iface::ILight& light) {
        wchar_t buffer[64];
        light.GetName(buffer, 64);
        return buffer;
    }

    orvelle::OrvelleApp* owner_ = nullptr;
    FoundFiles files_;
};

// Defaults every light kind shares, the sun included: shadows and soft shadows on, focus distance
// 1, white colour, enabled and no IES data.
void ExpectCommonDefaults(orvelle::iface::ILight& light) {
    EXPECT_TRUE(light.GetShadow());
    EXPECT_TRUE(light.GetSoftShadow());
    EXPECT_FLOAT_EQ(light.GetFocusDist(), 1);
    float r = 0, g = 0, b = 0;
    light.GetColor(&r, &g, &b);
    EXPECT_EQ(r + g + b, 3);
    EXPECT_TRUE(light.GetEnabled());
    EXPECT_FALSE(light.HasIESData());
    EXPECT_FALSE(light.IsIESPathStale());
}

// Each case makes a fresh instance. Only constructing the adapter writes the kind (6 point, 7
// spot, 8 projector) and nothing under KT_Light. Only the spot adapter answers a spot interface,
// and only the projector adapter a projector one.
TEST_F(LightAdapterTest, FreshLightsAnswerTheirDefaultsAndMarkTheirKind) {
    struct Case {
        const char* kind;
        std::function<reference_pointer<rubyLight>(VALUE)> make;
        long guid;
    } cases[] = {
        {"point", [&](VALUE v) { return reference_pointer<rubyLight>(new rubyPointLight(v, owner_)); }, 6},
        {"spot", [&](VALUE v) { return reference_pointer<rubyLight>(new rubySpotLight(v, owner_)); }, 7},
        {"projector", [&](VALUE v) { return reference_pointer<rubyLight>(new rubyProjectorLight(v, owner_)); }, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        reference_pointer<rubyLight> light = c.make(NewLightInstance());
        EXPECT_EQ(Kind(), c.guid);
        EXPECT_EQ(Name(*light), L"<light>");
        ExpectCommonDefaults(*light);
        EXPECT_FLOAT_EQ(light->GetRadiusInMetres(), 0.0508f);
        EXPECT_EQ(light->GetAttenuation(), 2);
        EXPECT_FLOAT_EQ(light->GetMultiplier(), 1);
        EXPECT_EQ(light->GetSpotLight() != nullptr, c.guid == 7);
        EXPECT_EQ(light->GetProjectorLight() != nullptr, c.guid == 8);
        if (auto* spot = light->GetSpotLight()) {
            EXPECT_FLOAT_EQ(spot->GetHotspot(), 40);
            EXPECT_FLOAT_EQ(spot->GetFalloff(), 45);
        }
        if (auto* projector = light->GetProjectorLight()) {
            EXPECT_FLOAT_EQ(projector->GetProjWidth(), 1);
            EXPECT_FLOAT_EQ(projector->GetProjHeight(), 1);
        }
        // Reading wrote nothing but the kind.
        EXPECT_EQ(EvalText("$light_def.attribute_dictionary('KT_Light').nil?"), "true");
    }
}

// The sun wraps a Model, not a component. Its name stays "sun", SetName and SetIES are ignored,
// and GetIES leaves the buffer as it was. Converting answers null and writes no kind. Setting the
// multiplier to its default of 5 stores nothing.
TEST_F(LightAdapterTest, TheSunHasItsOwnDefaultsAndIgnoresNameAndFile) {
    Eval("$sun_model = Sketchup::Model.new");
    auto sun = Make<rubySunLight>(Eval("$sun_model"));
    EXPECT_EQ(Name(*sun), L"sun");
    ExpectCommonDefaults(*sun);
    EXPECT_FLOAT_EQ(sun->GetRadiusInMetres(), 1);
    EXPECT_FLOAT_EQ(sun->GetMultiplier(), 5);
    EXPECT_EQ(sun->GetAttenuation(), 0);
    sun->SetName(L"Moon");
    sun->SetIES(L"/lamp.ies");
    EXPECT_EQ(Name(*sun), L"sun");
    wchar_t untouched[8] = L"keep";
    sun->GetIES(untouched, 8);
    EXPECT_EQ(std::wstring(untouched), L"keep");
    EXPECT_EQ(EvalText("$sun_model.attribute_dictionary('KT_Light').nil?"), "true");
    // The sun is no component: it becomes no other kind and marks the model as nothing.
    EXPECT_EQ(sun->ConvertToSpotLight(), nullptr);
    EXPECT_EQ(EvalText("$sun_model.get_attribute('Kerkythea', 'Light_GUID').inspect"), "nil");
    // Its multiplier default holds for writes too.
    sun->SetMultiplier(5);
    EXPECT_EQ(EvalText("$sun_model.get_attribute('KT_Light', 'multiplier').inspect"), "nil");
}

// Setters compare with what the getter answers and store only changes, so setting defaults leaves
// no KT_Light dictionary and draws no proxy. After the real changes, each stored key holds the
// inspect form listed below.
TEST_F(LightAdapterTest, SettersStoreChangedValuesOnly) {
    NewLightInstance();
    auto spot = Make<rubySpotLight>(Eval("$light"));
    // Setting what a getter already answers writes nothing.
    spot->SetShadow(true);
    spot->SetMultiplier(1);
    spot->SetColor(1, 1, 1);
    spot->GetSpotLight()->SetHotspot(40);
    EXPECT_EQ(EvalText("$light_def.attribute_dictionary('KT_Light').nil?"), "true");
    EXPECT_EQ(EvalInt("$light_def.entities.length"), 0); // and draws nothing

    // In the stored name, <, >, ", & and ' each become an underscore: Desk <"lamp"> & 'co' becomes
    // Desk __lamp__ _ _co_.
    spot->SetName(L"Desk <\"lamp\"> & 'co'");
    spot->SetShadow(false);
    spot->SetSoftShadow(false);
    spot->SetFocusDist(2.5f);
    spot->SetRadiusInMetres(0.25f);
    spot->SetColor(0.5f, 0.25f, 1);
    spot->SetAttenuation(1);
    spot->SetMultiplier(3);
    spot->SetEnabled(false);
    spot->GetSpotLight()->SetHotspot(20);
    spot->GetSpotLight()->SetFalloff(30);
    // NaN is ignored, so the stored multiplier stays the 3.0 set two lines above.
    spot->SetMultiplier(std::nanf("")); // not a number: ignored
    const std::pair<const char*, const char*> stored[] = {{"name", "\"Desk __lamp__ _ _co_\""},
                                                          {"shadow", "0"},
                                                          {"soft_shadow", "0"},
                                                          {"focus_dist", "2.5"},
                                                          {"radius", "0.25"},
                                                          {"red", "0.5"},
                                                          {"green", "0.25"},
                                                          {"blue", "1.0"},
                                                          {"attenuation", "1"},
                                                          {"multiplier", "3.0"},
                                                          {"enabled", "0"},
                                                          {"hotspot", "20.0"},
                                                          {"falloff", "30.0"}};
    for (const auto& [key, value] : stored) EXPECT_EQ(Stored(key), value) << key;

    // Another adapter over the same light sees the same settings.
    auto again = Make<rubySpotLight>(Eval("$light"));
    // A second adapter has only the stored attributes to go on, so these values show the settings
    // were written to the model.
    EXPECT_EQ(Name(*again), L"Desk __lamp__ _ _co_");
    EXPECT_FALSE(again->GetShadow());
    EXPECT_FLOAT_EQ(again->GetFocusDist(), 2.5f);
    EXPECT_FLOAT_EQ(again->GetMultiplier(), 3);
    EXPECT_EQ(again->GetAttenuation(), 1);
    EXPECT_FALSE(again->GetEnabled());
    EXPECT_FLOAT_EQ(again->GetSpotLight()->GetFalloff(), 30);
}

// The width of 2 m reads back as 78.74 model units, because 2 / 0.0254 is about 78.74 inches. The
// height of 39.37 model units reads back as about 1 m. Backslashes in the texture path are stored
// as forward slashes. The 8-character buffer gets 7 characters plus the terminator.
TEST_F(LightAdapterTest, ProjectorSizesAndPictureRoundTrip) {
    NewLightInstance();
    auto light = Make<rubyProjectorLight>(Eval("$light"));
    auto* projector = light->GetProjectorLight();
    projector->SetProjWidth(2);
    projector->SetProjHeightInModelUnits(39.37f); // inches: about a metre
    projector->SetProjTexture(L"C:\\pictures\\slide.png");
    EXPECT_FLOAT_EQ(projector->GetProjWidth(), 2);
    EXPECT_NEAR(projector->GetProjHeight(), 1.0, 1e-4);
    EXPECT_NEAR(projector->GetProjWidthInModelUnits(), 78.74, 1e-2);
    wchar_t small[8];
    projector->GetProjTexture(small, 8); // cut, but terminated
    EXPECT_EQ(std::wstring(small), L"C:/pict");
    EXPECT_EQ(Stored("proj_Texture"), "\"C:/pictures/slide.png\"");
}

// The old single "color" text, "r|g|b", is split into three channels, and any missing or
// unreadable part reads 0. Once the adapter has been constructed, the old key is gone and no proxy
// has been drawn.
TEST_F(LightAdapterTest, OlderColourTextBecomesThreeChannels) {
    struct Case {
        const char* text;
        float red, green, blue;
    } cases[] = {{"0.5|0.25|1", 0.5f, 0.25f, 1}, {"0.5", 0.5f, 0, 0}, {"x|0.5|", 0, 0.5f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NewLightInstance();
        Eval(std::string("$light_def.set_attribute('KT_Light', 'color', '") + c.text + "')");
        auto light = Make<rubyPointLight>(Eval("$light"));
        float r = 1, g = 1, b = 1;
        light->GetColor(&r, &g, &b);
        EXPECT_FLOAT_EQ(r, c.red);
        EXPECT_FLOAT_EQ(g, c.green);
        EXPECT_FLOAT_EQ(b, c.blue);
        EXPECT_EQ(Stored("color"), "nil");
        EXPECT_EQ(EvalInt("$light_def.entities.length"), 0); // no proxy while constructing
    }
}

TEST_F(LightAdapterTest, RadiusInModelUnitsFollowsTheModelsUnit) {
    // While the adapter is being constructed, parse_length answers 39.37. Restoring the original
    // afterwards shows the adapter keeps the unit it read then. One model unit is then 39.37 ×
    // 0.0254 ≈ 1 m of radius.
    Eval("class << Sketchup; alias_method :__parse_length, :parse_length; def parse_length(t) = 39.37; end");
    NewLightInstance();
    auto light = Make<rubyPointLight>(Eval("$light"));
    Eval("class << Sketchup; alias_method :parse_length, :__parse_length; end");
    light->SetRadiusInModelUnits(1);
    EXPECT_NEAR(light->GetRadiusInMetres(), 0.0254 * 39.37, 1e-5);
    EXPECT_NEAR(light->GetRadiusInModelUnits(), 1, 1e-5);
}

// Converting rewrites the kind on the definition and redraws the proxy at once. It answers a new
// adapter holding one reference, and the old adapter keeps its kind. The projector pyramid has 5
// faces.
TEST_F(LightAdapterTest, ConversionsChangeTheKindAndAnswerANewLight) {
    NewLightInstance();
    auto point = Make<rubyPointLight>(Eval("$light"));
    reference_pointer<orvelle::iface::ILight> spot(point->ConvertToSpotLight());
    ASSERT_TRUE(spot);
    EXPECT_EQ(Kind(), 7);
    EXPECT_NE(spot->GetSpotLight(), nullptr);
    EXPECT_EQ(spot->ReferenceCount(), 1);
    EXPECT_EQ(point->GetSpotLight(), nullptr);                              // the converted adapter is unchanged
    EXPECT_GT(EvalInt("$light_def.entities.grep(Sketchup::Face).size"), 2); // cones drawn at once

    reference_pointer<orvelle::iface::ILight> projector(spot->ConvertToProjectorLight());
    EXPECT_EQ(Kind(), 8);
    EXPECT_EQ(EvalInt("$light_def.entities.grep(Sketchup::Face).size"), 5); // the pyramid
    reference_pointer<orvelle::iface::ILight> back(projector->ConvertToPointLight());
    EXPECT_EQ(Kind(), 6);
    EXPECT_EQ(back->GetProjectorLight(), nullptr);
}

TEST_F(LightAdapterTest, WorldPlacementInMetres) {
    // The instance's x axis is (0, -1, 0) and its y axis (1, 0, 0). Its origin is 39.37… inches,
    // which is 1 m, along x. The parent lifts it 78.74… inches, which is 2 m, so the world
    // position is (1, 0, 2) in metres.
    NewLightInstance("Geom::Transformation.new([0, -1, 0], [1, 0, 0], [0, 0, 1], [39.37007874015748, 0, 0])");
    auto light = Make<rubySpotLight>(Eval("$light"));
    VALUE parent = Eval("$parent = Geom::Transformation.translation([0, 0, 78.74015748031496])");
    float position[3] = {9, 9, 9};
    light->GetWorldPosition(position, parent);
    EXPECT_NEAR(position[0], 1, 1e-5);
    EXPECT_NEAR(position[1], 0, 1e-5);
    EXPECT_NEAR(position[2], 2, 1e-5);
    float frame[12] = {};
    light->GetWorldFrame(parent, frame);
    // Three rows of four: the x, y and z components of the x, y and z axes, then of the position
    // in metres. For example, the first row is 0, 1, 0, 1.
    const float expected[12] = {0, 1, 0, 1, -1, 0, 0, 0, 0, 0, 1, 2};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(frame[i], expected[i], 1e-5) << i;

    // Once the instance is erased, the position reads zero and the frame buffer is left untouched.
    Eval("$light.erase!");
    light->GetWorldPosition(position, parent);
    EXPECT_EQ(position[0] + position[1] + position[2], 0);
    float untouched[12] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    light->GetWorldFrame(parent, untouched);
    for (float v : untouched) EXPECT_EQ(v, 7);
    // A light that is gone writes nothing and draws nothing.
    light->SetColor(0.1f, 0.2f, 0.3f);
    light->BuildProxyGeometry();
}

// After the erase, getters answer defaults, and setters and conversion change neither the stored
// dictionaries, nor the kind 7, nor the drawn entities.
TEST_F(LightAdapterTest, ALightWhoseInstanceIsErasedReadsDefaultsAndWritesNothing) {
    NewLightInstance();
    auto light = Make<rubySpotLight>(Eval("$light"));
    light->SetName(L"Desk");
    light->SetMultiplier(3);
    light->SetAttenuation(0);
    light->GetSpotLight()->SetHotspot(20);
    Eval("$light.erase!");
    const std::string before = EvalText("$light_def.attribute_dictionaries.map { |d| [d.name, d.to_a] }.inspect");
    const long drawn = EvalInt("$light_def.entities.length");

    EXPECT_EQ(Name(*light), L"<light>");
    EXPECT_FLOAT_EQ(light->GetMultiplier(), 1);
    EXPECT_EQ(light->GetAttenuation(), 2);
    EXPECT_FLOAT_EQ(light->GetSpotLight()->GetHotspot(), 40);
    light->SetName(L"Lamp");
    light->SetShadow(false);
    light->SetFocusDist(4);
    light->SetRadiusInMetres(0.5f);
    light->SetColor(0.1f, 0.2f, 0.3f);
    light->SetAttenuation(1);
    light->SetEnabled(false);
    light->GetSpotLight()->SetFalloff(60);
    reference_pointer<orvelle::iface::ILight> converted(light->ConvertToPointLight());
    EXPECT_EQ(EvalText("$light_def.attribute_dictionaries.map { |d| [d.name, d.to_a] }.inspect"), before);
    EXPECT_EQ(Kind(), 7);
    EXPECT_EQ(EvalInt("$light_def.entities.length"), drawn) << "nothing redrawn";
}

// files_.found maps a stored IES name to where the helper reports the file. A file found where it
// is stored loads, is not stale and is registered with ResourceCollection. A moved file loads from
// its new place but is marked stale. A broken or missing file gives no data and is marked stale.
// An empty path clears the stored name.
TEST_F(LightAdapterTest, IesFilesAreResolvedAndMarkedStale) {
    const std::wstring here = Wide(FixturePath("half.ies"));
    const std::wstring elsewhere = Wide(FixturePath("quadrant.ies"));
    files_.found[L"as_stored.ies"] = L"";
    files_.found[here] = here;                         // found where stored
    files_.found[L"D:\\lamps\\moved.ies"] = elsewhere; // found at another place
    files_.found[L"broken.ies"] = Wide(FixturePath("truncated_table.ies"));

    NewLightInstance();
    auto light = Make<rubySpotLight>(Eval("$light"));
    light->SetIES(here.c_str());
    EXPECT_TRUE(light->HasIESData());
    EXPECT_FALSE(light->IsIESPathStale());
    EXPECT_EQ(light->ProfilePath(), here);
    EXPECT_TRUE(orvelle::ResourceCollection::Instance()->HasTexture(here));

    light->SetIES(L"D:\\lamps\\moved.ies");
    EXPECT_TRUE(light->HasIESData());
    EXPECT_TRUE(light->IsIESPathStale());
    EXPECT_EQ(light->ProfilePath(), elsewhere);
    EXPECT_EQ(light->Profile()->GetSymmetry(), IES::kQuadrant);

    light->SetIES(L"broken.ies");
    EXPECT_FALSE(light->HasIESData());
    EXPECT_TRUE(light->IsIESPathStale());

    light->SetIES(L"nowhere.ies");
    EXPECT_FALSE(light->HasIESData());
    EXPECT_TRUE(light->IsIESPathStale());
    // A new adapter over the same light finds the same.
    auto again = Make<rubyProjectorLight>(Eval("$light"));
    EXPECT_FALSE(again->HasIESData());
    EXPECT_TRUE(again->IsIESPathStale());

    light->SetIES(L"");
    EXPECT_FALSE(light->HasIESData());
    wchar_t stored[4] = L"xyz";
    light->GetIES(stored, 4);
    EXPECT_EQ(std::wstring(stored), L"");
}

} // namespace

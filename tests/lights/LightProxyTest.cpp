// The proxy shapes drawn into light definitions: where their points lie, and
// the see-through material in the light's colour.
#include "EmbeddedRuby.h"
#include "LightTestSupport.h"

#include "OrvelleApp.h"
#include "AppObject.h"
#include "ResourceCollection.h"
#include "rubyPointLight.h"
#include "rubyProjectorLight.h"
#include "rubySpotLight.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace light_test;
using orvelle::ruby::rubyPointLight;
using orvelle::ruby::rubyProjectorLight;
using orvelle::ruby::rubySpotLight;
using orvelle::testkit::Eval;

namespace {

// Ruby helpers over the definition's entities.
const char* const kHelpers = R"(
  def proxy_faces = $light_def.entities.grep(Sketchup::Face)
  def proxy_edges = $light_def.entities.grep(Sketchup::Edge)
  def proxy_points = proxy_faces.flat_map(&:vertices).map(&:position) + proxy_edges.flat_map { |e| [e.start.position, e.end.position] }
  # Faces lying in the plane z = const, by z.
  def flat_faces = proxy_faces.select { |f| f.normal.z.abs > 0.999 && f.vertices.size > 4 }
  def disc_radius(f) = f.vertices.map { |v| Math.hypot(v.position.x, v.position.y) }.max
)";

// Only the host side is used here, with no engine scene. The Ruby helpers query whatever
// $light_def holds when they are evaluated.
class LightProxyTest : public testing::Test {
protected:
    // The helpers are defined again for each test, and they read $light_def lazily, so they follow
    // each later NewLightInstance.
    void SetUp() override {
        owner_ = orvelle::ruby::AppOfValue(Eval("$light_owner ||= OrvelleLib.new"));
        Eval(kHelpers);
        NewLightInstance();
    }
    template <class Light>
    reference_pointer<Light> Make() {
        return reference_pointer<Light>(new Light(Eval("$light"), owner_));
    }
    orvelle::OrvelleApp* owner_ = nullptr;
};

// A radius of 0.0508 m is 0.0508 / 0.0254 = 2 inches. Both 0 and -1 m give the 0.1 inch floor.
TEST_F(LightProxyTest, PointLightDrawsTwoDiscsAndALineTowardsMinusY) {
    struct Case {
        float radiusMetres;
        double inches;
    } cases[] = {{0.0508f, 2.0}, {0, 0.1}, {-1, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radiusMetres);
        NewLightInstance();
        auto light = Make<rubyPointLight>();
        light->SetRadiusInMetres(c.radiusMetres);
        light->BuildProxyGeometry();
        EXPECT_EQ(EvalInt("proxy_faces.size"), 2);
        EXPECT_EQ(EvalInt("proxy_faces.map { |f| f.vertices.size }.sum"), 36);
        // One disc lies flat in the xy plane and the other stands in the xz plane.
        EXPECT_EQ(EvalText("proxy_faces.map { |f| f.normal.to_a.map(&:abs).map(&:round) }.sort.inspect"),
                  "[[0, 0, 1], [0, 1, 0]]");
        // The maximum and minimum distances are both checked against the radius, so every disc
        // vertex has to lie on the circle.
        EXPECT_NEAR(EvalFloat("proxy_faces.flat_map(&:vertices).map { |v| v.position.distance(ORIGIN) }.max"), c.inches,
                    1e-6);
        EXPECT_NEAR(EvalFloat("proxy_faces.flat_map(&:vertices).map { |v| v.position.distance(ORIGIN) }.min"), c.inches,
                    1e-6);
        // There is exactly one line from the origin, and it ends at y = -radius with x at zero.
        EXPECT_EQ(EvalInt("proxy_edges.count { |e| e.start.position == ORIGIN }"), 1);
        EXPECT_NEAR(EvalFloat("proxy_edges.find { |e| e.start.position == ORIGIN }.end.position.y"), -c.inches, 1e-6);
        EXPECT_NEAR(EvalFloat("proxy_edges.find { |e| e.start.position == ORIGIN }.end.position.x.abs"), 0, 1e-12);
    }
}

// Each disc has a radius of 2 inches at z = 2 / tan(angle / 2). For falloff 45 that is 2 /
// tan(22.5°) ≈ 4.83, and for hotspot 40 it is 2 / tan(20°) ≈ 5.49. An angle of 0 gives a 0.01 inch
// disc at a fixed depth instead (5 for falloff, 7.5 for hotspot). With equal angles the hotspot is
// pushed 0.1 further out.
TEST_F(LightProxyTest, SpotLightDrawsTwoConesAtTheirDistances) {
    struct Case {
        float falloff, hotspot;
        double falloffZ, falloffRadius, hotspotZ, hotspotRadius;
    } cases[] = {
        {45, 40, 2 / std::tan(22.5 * 3.1415925 / 180), 2, 2 / std::tan(20 * 3.1415925 / 180), 2},
        {0, 40, 5, 0.01, 2 / std::tan(20 * 3.1415925 / 180), 2},
        {45, 0, 2 / std::tan(22.5 * 3.1415925 / 180), 2, 7.5, 0.01},
        {30, 30, 2 / std::tan(15 * 3.1415925 / 180), 2, 2 / std::tan(15 * 3.1415925 / 180) + 0.1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.falloff << " / " << c.hotspot);
        NewLightInstance();
        auto light = Make<rubySpotLight>();
        light->GetSpotLight()->SetFalloff(c.falloff);
        light->GetSpotLight()->SetHotspot(c.hotspot);
        light->BuildProxyGeometry(); // the setters redraw only what they change
        // Stops the test here, because the min/max lookups below assume exactly two flat discs.
        ASSERT_EQ(EvalInt("flat_faces.size"), 2);
        // Two discs of 24 sides, each joined to the apex by 24 triangles and soft lines.
        EXPECT_EQ(EvalInt("proxy_faces.size"), 2 + 48);
        EXPECT_EQ(EvalInt("proxy_edges.count(&:soft?)"), 2 * 2 * 24);
        const double z0 = EvalFloat("flat_faces.map { |f| f.vertices.first.position.z }.min");
        const double z1 = EvalFloat("flat_faces.map { |f| f.vertices.first.position.z }.max");
        const double nearRadius = EvalFloat("disc_radius(flat_faces.min_by { |f| f.vertices.first.position.z })");
        const double farRadius = EvalFloat("disc_radius(flat_faces.max_by { |f| f.vertices.first.position.z })");
        // Sorts the expected pair by depth. For 45 / 40, the falloff disc at 4.83 comes before the
        // hotspot disc at 5.49.
        const bool falloffNear = c.falloffZ < c.hotspotZ;
        EXPECT_NEAR(z0, falloffNear ? c.falloffZ : c.hotspotZ, 1e-5);
        EXPECT_NEAR(z1, falloffNear ? c.hotspotZ : c.falloffZ, 1e-5);
        EXPECT_NEAR(nearRadius, falloffNear ? c.falloffRadius : c.hotspotRadius, 1e-6);
        EXPECT_NEAR(farRadius, falloffNear ? c.hotspotRadius : c.falloffRadius, 1e-6);
    }
}

TEST_F(LightProxyTest, SpotLightWithAProfileDrawsItsWebInstead) {
    FoundFiles files;
    const std::wstring path = Wide(FixturePath("rotational.ies"));
    // Keyed by the full path, since SetIES is given the path itself.
    files.found[path] = path;
    orvelle::ResourceCollection::Instance()->SetUIHelper(&files);
    auto light = Make<rubySpotLight>();
    light->SetIES(path.c_str());
    orvelle::ResourceCollection::Instance()->SetUIHelper(nullptr);
    ASSERT_TRUE(light->HasIESData());
    // The web is drawn by SetIES itself, with no BuildProxyGeometry call.
    EXPECT_EQ(EvalInt("flat_faces.size"), 0); // no cones
    // Eight directions, samples at 0, 30 and 60 degrees (from 90 on the table
    // reaches zero and below, which draws nothing): lines of intensity x 2 / 125.
    EXPECT_EQ(EvalInt("proxy_edges.size"), 8 * 3);
    // These come to 3.2, about 1.646 and about 0.823 inches.
    const double expected[] = {200 * 2 / 125.0, (120 - 120 * 10 / 70.0) * 2 / 125.0,
                               (120 - 120 * 40 / 70.0) * 2 / 125.0};
    for (int i = 0; i < 3; ++i) {
        const std::string v = std::to_string(30 * i);
        // Groups the line ends by their angle from +z, within 1e-3 degrees of 0, 30 or 60, and
        // takes the longest line in each group.
        EXPECT_NEAR(EvalFloat("proxy_edges.map { |e| e.end.position }.select { |p| (Math.atan2(Math.hypot(p.x, p.y), "
                              "p.z) * 180 / Math::PI - " +
                              v + ").abs < 1e-3 }.map { |p| p.distance(ORIGIN) }.max"),
                    expected[i], 1e-4)
            << v;
    }
    EXPECT_EQ(EvalInt("proxy_faces.size"), 8 * 2); // triangles between neighbouring samples
}

TEST_F(LightProxyTest, ProjectorDrawsAPyramidOfThePictureProportions) {
    struct Case {
        float width, height, focus;
        double depth, baseX, baseY;
    } cases[] = {
        {1, 1, 1, 4, 2, 2},         // the defaults: 4 inches deep, 4 x 4 base
        {2, 1, 2, 4, 2, 1},         // focus 2 m halves the base
        {1, 0.5f, 0, 4, 2, 1},      // focus 0: the proportions at one metre, finite
        {1e-9f, 1, 1, 4, 0.005, 2}, // a side never thinner than 0.01 inch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.focus);
        NewLightInstance();
        auto light = Make<rubyProjectorLight>();
        light->SetFocusDist(c.focus);
        light->GetProjectorLight()->SetProjHeight(c.height);
        light->GetProjectorLight()->SetProjWidth(c.width);
        light->BuildProxyGeometry();
        EXPECT_EQ(EvalInt("proxy_faces.size"), 5);
        // Covers the focus 0 case, which must not yield infinite or NaN points.
        EXPECT_EQ(EvalText("proxy_points.all? { |p| p.to_a.all?(&:finite?) }"), "true");
        EXPECT_NEAR(EvalFloat("proxy_points.map(&:z).max"), c.depth, 1e-6);
        EXPECT_NEAR(EvalFloat("proxy_points.map(&:x).max"), c.baseX, 1e-6);
        EXPECT_NEAR(EvalFloat("proxy_points.map(&:y).max"), c.baseY, 1e-6);
        EXPECT_NEAR(EvalFloat("proxy_points.map(&:x).min"), -c.baseX, 1e-6);
        // Four sides meet at the apex at the origin, and the fifth face is the base.
        EXPECT_EQ(EvalText("proxy_faces.count { |f| f.vertices.any? { |v| v.position == ORIGIN } }"), "4");
    }
}

TEST_F(LightProxyTest, EveryInstanceTakesASeeThroughMaterialInTheLightsColour) {
    // A second instance of the same definition, placed before the light is made, must end up
    // sharing the light's material.
    Eval("$second = Sketchup.active_model.entities.add_instance($light_def, Geom::Transformation.new)");
    auto light = Make<rubyPointLight>();
    light->SetColor(0.5f, 1, 0.25f); // redraws
    // The host makes the name unique among the model's materials.
    EXPECT_EQ(EvalText("$light.material.name.match?(/\\AOrVelle\\d*\\z/)"), "true");
    // The channels are truncated: 0.5 × 255 = 127.5 gives 127, and 0.25 × 255 = 63.75 gives 63.
    EXPECT_EQ(EvalText("$light.material.color.to_a.first(3).inspect"), "[127, 255, 63]");
    EXPECT_FLOAT_EQ(EvalFloat("$light.material.alpha"), 0.25f);
    EXPECT_EQ(EvalText("$second.material.equal?($light.material)"), "true");

    // A material the instance has already is coloured, not replaced.
    Eval("$own = Sketchup.active_model.materials.add('Lamp glass'); $light.material = $own");
    light->SetColor(1, 0, 0);
    EXPECT_EQ(EvalText("$light.material.equal?($own) && $second.material.equal?($own)"), "true");
    EXPECT_EQ(EvalText("$own.color.to_a.first(3).inspect"), "[255, 0, 0]");
}

TEST_F(LightProxyTest, ADeletedLightKeepsItsShapeUntouched) {
    auto light = Make<rubyPointLight>();
    light->BuildProxyGeometry();
    const long before = EvalInt("$light_def.entities.length");
    // After erase!, the rebuild below must leave the definition's entity count as it was.
    Eval("$light.erase!");
    light->SetRadiusInMetres(1);
    light->BuildProxyGeometry();
    EXPECT_EQ(EvalInt("$light_def.entities.length"), before);
}

} // namespace

// Exports over a host that raises while they read: each answers its failure value, the
// error reaches the report sink once, and nothing is left held or pending. With the host
// intact the same exports succeed and report nothing.
#include "SceneFixture.h"

#include "Camera.h"
#include "CameraList.h"
#include "EngineLibrary.h"
#include "Environment.h"
#include "GuiEntry.h"
#include "rubyPointLight.h"
#include "rubyProjectorLight.h"
#include "rubySpotLight.h"

#include <functional>
#include <string>
#include <vector>

using orvelle::testkit::Eval;

namespace {

namespace ruby = orvelle::ruby;

constexpr float kFrame[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

std::vector<std::string> reports;
void Record(const char* text) {
    reports.emplace_back(text);
}

// One of each exporter over the fixture's model and a light instance ($light of $light_def).
struct Exporters {
    Exporters(VALUE model, orvelle::OrvelleApp* owner)
        : camera(new orvelle::Camera(model, owner)),
          pages(new orvelle::CameraList(camera.get(), nullptr, model, owner)),
          environment(new orvelle::Environment(model, owner)),
          point(new ruby::rubyPointLight(Eval("$light"), owner)),
          spot(new ruby::rubySpotLight(Eval("$light"), owner)),
          projector(new ruby::rubyProjectorLight(Eval("$light"), owner)) {}

    reference_pointer<orvelle::Camera> camera;
    reference_pointer<orvelle::CameraList> pages;
    reference_pointer<orvelle::Environment> environment;
    reference_pointer<ruby::rubyPointLight> point;
    reference_pointer<ruby::rubySpotLight> spot;
    reference_pointer<ruby::rubyProjectorLight> projector;
};

constexpr char kAlways[] = "(*) = raise('host down')";
constexpr char kForLights[] = "(name, *) = name == 'KT_Light' ? raise('host down') : super";

struct Case {
    const char* name;
    const char* object; // the host object whose method raises "host down"
    const char* method;
    const char* raising;                      // parameters and body of the raising method
    std::function<bool(Exporters&)> succeeds; // runs the export: did it answer success?
};

const Case kCases[] = {
    {"view camera, its settings", "Sketchup.active_model", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.camera->Export(640, 480) >= 0;
     }},
    {"view camera, the host view", "Sketchup.active_model", "active_view", kAlways,
     [](Exporters& e) {
         return e.camera->Export(640, 480) >= 0;
     }},
    {"pages", "Sketchup.active_model", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.pages->Export(640, 480);
     }},
    {"one page", "Sketchup.active_model", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.pages->ExportPage(0, 640, 480) >= 0;
     }},
    {"pages, the host pages", "Sketchup.active_model", "pages", kAlways,
     [](Exporters& e) {
         return e.pages->Export(640, 480);
     }},
    {"tone map", "Sketchup.active_model", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.camera->ExportToneMapping();
     }},
    {"environment and sun settings", "Sketchup.active_model", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.environment->Export();
     }},
    {"environment, only the sun's settings", "Sketchup.active_model", "get_attribute", kForLights,
     [](Exporters& e) {
         return e.environment->Export();
     }},
    {"environment, the host shadows", "Sketchup.active_model", "shadow_info", kAlways,
     [](Exporters& e) {
         return e.environment->Export();
     }},
    {"point light", "$light_def", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.point->ExportPointLight(1, 2, 3);
     }},
    {"spot light", "$light_def", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.spot->ExportSpotLight(kFrame);
     }},
    {"projector light", "$light_def", "get_attribute", kAlways,
     [](Exporters& e) {
         return e.projector->ExportProjectorLight(kFrame);
     }},
};

class ExportFailureTest : public scene_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        previous_ = orvelle::SetUnboundReport(&Record);
    }
    void TearDown() override { orvelle::SetUnboundReport(previous_); }

    // A model with a page, a light instance and a known sun, then a fresh engine scene
    // with the tone-map filter a render brings along.
    void NewScene() {
        Eval(
            "Host.reset!; m = Sketchup.active_model; m.pages.add('Front'); "
            "$light_def = m.definitions.add('Light'); "
            "$light = m.entities.add_instance($light_def, Geom::Transformation.new); "
            "s = m.shadow_info; s['Longitude'] = -74; s['Latitude'] = 40.75; s['TZOffset'] = -5");
        NewEngineScene();
        ASSERT_TRUE(orvelle::thea::Engine().ParseMessage("./Filters/Add Simple Tone Mapping"));
        reports.clear();
    }

    orvelle::UnboundReport previous_ = nullptr;
};

TEST_F(ExportFailureTest, AnIntactHostExportsAndReportsNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        NewScene();
        Exporters exporters(Model(), owner_);
        EXPECT_TRUE(c.succeeds(exporters));
        EXPECT_TRUE(reports.empty()) << reports.front();
    }
}

TEST_F(ExportFailureTest, AHostErrorWhileReadingFailsTheExportAndIsReportedOnce) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        NewScene();
        Exporters exporters(Model(), owner_);
        const std::size_t marks = owner_->MarkCount();
        const std::string object = std::string("(") + c.object + ")";
        Eval("def " + object + "." + c.method + c.raising);

        const bool succeeded = c.succeeds(exporters);
        Eval(object + ".singleton_class.send(:remove_method, :" + c.method + ")");

        EXPECT_FALSE(succeeded);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("host down"), std::string::npos) << reports[0];
        EXPECT_EQ(owner_->MarkCount(), marks) << "nothing made on the way stays registered";
        EXPECT_EQ(Eval("$!"), Qnil) << "no Ruby error is left pending";
        EXPECT_TRUE(c.succeeds(exporters)) << "the next export over the mended host";
        EXPECT_EQ(reports.size(), 1u);
    }
}

// Run from inside a GUI entry, the export still fails and the entry reports the error;
// an error the entry caught before the export does not fail it.
TEST_F(ExportFailureTest, InsideAGuiEntryOnlyTheExportsOwnErrorsFailIt) {
    NewScene();
    Exporters exporters(Model(), owner_);
    orvelle::FromGui([&] {
        Eval("def $light_def.get_attribute(*) = raise('host down')");
        EXPECT_EQ(exporters.point->GetMultiplier(), 1.f);
        Eval("$light_def.singleton_class.send(:remove_method, :get_attribute)");
        EXPECT_TRUE(exporters.point->ExportPointLight(1, 2, 3));
        Eval("def $light_def.get_attribute(*) = raise('host down again')");
        EXPECT_FALSE(exporters.point->ExportPointLight(1, 2, 3));
        Eval("$light_def.singleton_class.send(:remove_method, :get_attribute)");
        EXPECT_TRUE(reports.empty()) << "the entry reports when it ends";
    });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("host down"), std::string::npos) << reports[0];
}

} // namespace

// The application choosing host tools for the menus and the context menu, on an
// application that has not been started (no GUI, no context).
#include "EmbeddedRuby.h"

#include "OrvelleApp.h"
#include "AppObject.h"

#include <gtest/gtest.h>

#include <string>

using orvelle::testkit::Eval;

namespace {

// Runs each test on an application object that has never been started, on a fresh host model with
// chosen lights and instances.
class AppToolsTest : public testing::Test {
protected:
    void SetUp() override {
        // ||= keeps one OrvelleLib in a Ruby global for all tests, and AppOfValue returns the
        // application object behind it.
        app = orvelle::ruby::AppOfValue(Eval("$tools_owner ||= OrvelleLib.new"));
        ASSERT_NE(app, nullptr);
        // The Lamp definition and a group carry a Light_GUID attribute and the chair does not; a
        // plain object is selected as the tool, so a test can tell whether a choice replaced it.
        Eval(
            "Sketchup.file_new; $m = Sketchup.active_model; "
            "$lamp = $m.definitions.add('Lamp'); $lamp.set_attribute('Kerkythea', 'Light_GUID', 7); "
            "$chair = $m.definitions.add('Chair'); "
            "$placed_lamp = $m.entities.add_instance($lamp, Geom::Transformation.new); "
            "$other_lamp = $m.entities.add_instance($lamp, Geom::Transformation.new([9, 0, 0])); "
            "$placed_chair = $m.entities.add_instance($chair, Geom::Transformation.new); "
            "$light_group = $m.entities.add_group; $light_group.set_attribute('Kerkythea', 'Light_GUID', 6); "
            "$previous = Object.new; $m.select_tool($previous)");
    }

    orvelle::OrvelleApp* app = nullptr;
};

// The tool is chosen only for exactly one selected instance or group carrying the light attribute;
// none, two lamps or a chair leave the current tool in place.
TEST_F(AppToolsTest, TheLightTargetToolIsChosenOnlyForOneSelectedLight) {
    struct Case {
        const char* selection;
        bool chosen;
    } cases[] = {
        {"[]", false},
        {"[$placed_lamp, $other_lamp]", false},
        {"[$placed_chair]", false},
        {"[$placed_lamp]", true},
        {"[$light_group]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        // Each case first restores the plain tool and the selection, so an earlier case's choice
        // cannot pass for this one.
        Eval("$m.select_tool($previous); $m.selection.clear; $m.selection.add(" + std::string(c.selection) + ")");
        EXPECT_EQ(app->IsLightSelected(), c.chosen);
        const VALUE tool = app->SelectLightTargetTool();
        if (!c.chosen) {
            EXPECT_EQ(tool, Qnil);
            EXPECT_EQ(Eval("$m.tools.active_tool.equal?($previous)"), Qtrue) << "the current tool is kept";
            continue;
        }
        EXPECT_EQ(Eval("$m.tools.active_tool.class.name == 'OrvelleLightTargetTool'"), Qtrue);
        EXPECT_EQ(tool, Eval("$m.tools.active_tool"));
    }
}

TEST_F(AppToolsTest, EachToolOperationChoosesItsClass) {
    struct Case {
        // The material and light select operations return a bool, mapped to Qtrue or Qfalse; the
        // others return the tool object.
        VALUE (*choose)(orvelle::OrvelleApp&);
        const char* className;
    } cases[] = {
        {[](orvelle::OrvelleApp& a) { return a.SelectPointLightTool(); }, "OrvellePointLightTool"},
        {[](orvelle::OrvelleApp& a) { return a.SelectSpotLightTool(); }, "OrvelleSpotLightTool"},
        {[](orvelle::OrvelleApp& a) { return a.SelectViewTool(); }, "OrvelleFixedRatioTool"},
        {[](orvelle::OrvelleApp& a) { return a.SelectMaterialTool() ? Qtrue : Qfalse; }, "OrvelleMaterialSelectTool"},
        {[](orvelle::OrvelleApp& a) { return a.SelectLightTool() ? Qtrue : Qfalse; }, "OrvelleLightSelectTool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const VALUE answer = c.choose(*app);
        // Qfalse would mean the tool was not chosen.
        EXPECT_NE(answer, Qfalse);
        EXPECT_EQ(Eval("$m.tools.active_tool.class.name == '" + std::string(c.className) + "'"), Qtrue);
        if (answer != Qtrue) {
            EXPECT_EQ(answer, Eval("$m.tools.active_tool")) << "the tool object itself is the answer";
        }
    }
}

} // namespace

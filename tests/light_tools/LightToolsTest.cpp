// The light tools as a user drives them: clicks, typed lengths, Shift and Esc through
// the host's tool protocol, on a model with a context of its own.
#include "EmbeddedRuby.h"

#include "Context.h"
#include "GuiInterop.h"
#include "ILight.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "rubyLight.h"
#include "rubyPointLight.h"

#include <gtest/gtest.h>

#include <string>

using orvelle::testkit::Eval;

namespace {

// openedLight and opened record what the app's OpenLightDialog callback received. RecordLight
// fills them in the select-tool test. SetUp zeroes the count, TearDown releases the light, and
// each select case resets both, so a check only sees its own click.
reference_pointer<orvelle::iface::ILight> openedLight;
int opened = 0;

// Matches the OpenLightDialog callback signature. It keeps a reference to the last light passed
// in, ignores the context argument and counts the calls.
void RecordLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext*) {
    openedLight = light;
    ++opened;
}

// Compares with Qtrue exactly, so a Ruby value that is truthy but not true, such as an object or a
// number, reads as false here.
bool Truthy(const std::string& ruby) {
    return Eval(ruby) == Qtrue;
}
// Builds the string from RSTRING_PTR and RSTRING_LEN, so the Ruby expression must yield a String.
// Embedded NUL characters are kept because the length, not a terminator, bounds the copy.
std::string Text(const std::string& ruby) {
    VALUE text = Eval(ruby);
    return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}
// NUM2INT raises a Ruby error when the value is not numeric or does not fit an int.
int Int(const std::string& ruby) {
    return NUM2INT(Eval(ruby));
}

// Each test gets a new model from Sketchup.file_new and a new context on it. The app object behind
// them is kept in a Ruby global and shared by all tests.
class LightToolsTest : public testing::Test {
protected:
    void SetUp() override {
        // `||=` creates the app only on the first SetUp, so later tests reuse the same object and
        // any state left on it. AppOfValue turns the Ruby object back into the C++ app.
        app = orvelle::ruby::AppOfValue(Eval("$light_tools_owner ||= OrvelleLib.new"));
        ASSERT_NE(app, nullptr);
        // The Ruby helpers all tests use. lt_screen projects a model point to screen coordinates.
        // lt_click presses and releases there and answers what mouse_down answered, through tap.
        // lt_move moves the mouse there. lt_lights selects top-level component instances whose
        // definition carries a Kerkythea Light_GUID. lt_near compares coordinates pairwise within
        // a tolerance.
        Eval(
            "require 'host'; Sketchup.file_new; $m = Sketchup.active_model; "
            "def lt_screen(p) = Host.view.screen_coords(Geom::Point3d.new(p)).to_a[0, 2]; "
            "def lt_click(p) = Host.mouse_down(*lt_screen(p)).tap { Host.mouse_up(*lt_screen(p)) }; "
            "def lt_move(p) = Host.mouse_move(*lt_screen(p)); "
            "def lt_lights = $m.entities.grep(Sketchup::ComponentInstance).select { |i| "
            "  i.definition.get_attribute('Kerkythea', 'Light_GUID') }; "
            "def lt_near(a, b, tolerance = 1e-6) = a.to_a.zip(b.to_a).all? { |x, y| (x - y).abs < tolerance }");
        // The context is created only after file_new, so it is made on the new active model.
        // ASSERT stops the test if creation fails.
        ASSERT_TRUE(app->CreateContext(Qnil));
        opened = 0;
    }
    // Clears the callback so RecordLight, which writes the file-level globals, is not left
    // installed on the shared app for later tests.
    void TearDown() override {
        openedLight.Release();
        app->GetGuiInterop()->OpenLightDialog = nullptr;
    }

    // Wraps the given Ruby instance in a point-light adapter only to read its name. The
    // 128-character buffer starts zero-filled, so the result stays terminated even if GetName
    // writes nothing.
    std::wstring NameOf(const std::string& instance) {
        reference_pointer<orvelle::ruby::rubyPointLight> light(new orvelle::ruby::rubyPointLight(Eval(instance), app));
        wchar_t buffer[128] = {};
        light->GetName(buffer, 128);
        return buffer;
    }

    orvelle::OrvelleApp* app = nullptr;
};

// Two-step placement. The reference step shows no value box. The first click opens the position
// step, where the value box shows the distance from the reference to the cursor: 100 for the
// origin and [100, 0, 0]. The second click inserts one light and returns to the reference step.
TEST_F(LightToolsTest, APointLightIsPlacedByTwoClicksAsOneUndoStep) {
    app->SelectPointLightTool();
    EXPECT_EQ(Text("Host.status_text"), "Select reference point for new Point Light.");
    EXPECT_FALSE(Truthy("Host.tool.enableVCB?"));
    // Undo depth taken before placing, so the later check proves that the whole insert added
    // exactly one step.
    const int steps = Int("Host.undo_steps.size");

    EXPECT_TRUE(Truthy("lt_click([0, 0, 0])"));
    EXPECT_EQ(Text("Host.status_text"), "Select position for new Point Light.  Hold down [Shift] to lock on axis.");
    EXPECT_TRUE(Truthy("Host.tool.enableVCB?"));
    EXPECT_TRUE(Truthy("lt_move([100, 0, 0])"));
    EXPECT_NEAR(std::stod(Text("Host.status_text(SB_VCB_VALUE)")), 100.0, 1e-6) << "the distance goes to the value box";
    // Moving the mouse alone creates nothing; the light appears only with the second click.
    EXPECT_EQ(Int("lt_lights.size"), 0);

    EXPECT_TRUE(Truthy("lt_click([100, 0, 0])"));
    ASSERT_EQ(Int("lt_lights.size"), 1);
    Eval("$light = lt_lights.first");
    EXPECT_EQ(Text("$light.definition.name"), "ovl_pointlight");
    EXPECT_EQ(Int("$light.definition.get_attribute('Kerkythea', 'Light_GUID')"), 6);
    EXPECT_TRUE(Truthy("lt_near($light.transformation.origin, [100, 0, 0])"));
    EXPECT_EQ(Text("$light.layer.name"), "OVL_Light_Layer");
    EXPECT_TRUE(Truthy("$light.definition.entities.grep(Sketchup::Face).size > 0")) << "the proxy is drawn";
    EXPECT_TRUE(Truthy("$light.material.name.start_with?('OrVelle') && ($light.material.alpha - 0.25).abs < 1e-6"));
    EXPECT_EQ(Int("Host.undo_steps.size"), steps + 1);
    EXPECT_EQ(Text("Host.undo_steps.last"), "(ov) Insert Light");
    EXPECT_EQ(Text("Host.status_text"), "Select reference point for new Point Light.");
    EXPECT_FALSE(Truthy("Host.tool.enableVCB?")) << "back to the first step";

    Eval("Host.undo");
    EXPECT_EQ(Int("lt_lights.size"), 0) << "one undo removes the whole light";
}

// Reference, position and target, one click each. The light sits at the second click, [0, 100, 0].
// The target [100, 100, 0] lies 100 away along x, so the z axis normalises to [1, 0, 0].
TEST_F(LightToolsTest, ASpotLightIsPlacedByThreeClicksAimedAtItsTarget) {
    app->SelectSpotLightTool();
    EXPECT_EQ(Text("Host.status_text"), "Select reference point for new Spot Light");
    Eval("lt_click([0, 0, 0])");
    EXPECT_EQ(Text("Host.status_text"), "Select position for new Spot Light.  Hold down [Shift] to lock on axis.");
    Eval("lt_click([0, 100, 0])");
    EXPECT_EQ(Text("Host.status_text"), "Select target for new Spot Light.  Hold down [Shift] to lock on axis.");
    EXPECT_TRUE(Truthy("Host.tool.enableVCB?"));
    EXPECT_EQ(Int("lt_lights.size"), 0);
    Eval("lt_click([100, 100, 0])");
    ASSERT_EQ(Int("lt_lights.size"), 1);
    Eval("$light = lt_lights.first");
    EXPECT_EQ(Text("$light.definition.name"), "ovl_spotlight");
    EXPECT_EQ(Int("$light.definition.get_attribute('Kerkythea', 'Light_GUID')"), 7);
    EXPECT_TRUE(Truthy("lt_near($light.transformation.origin, [0, 100, 0])"));
    EXPECT_TRUE(Truthy("lt_near($light.transformation.zaxis, [1, 0, 0])")) << "z axis towards the target";
    EXPECT_EQ(Text("$light.layer.name"), "OVL_Light_Layer");
    EXPECT_EQ(Text("Host.undo_steps.last"), "(ov) Insert Light");
    EXPECT_EQ(Text("Host.status_text"), "Select reference point for new Spot Light");
}

// Each case starts a new model and context, so lights from earlier cases are not counted. The
// length is measured from the reference (the origin) towards the mouse ([10, 0, 0]): "50" lands at
// [50, 0, 0]. "0" and "1e999" are refused without a beep. "abc" beeps once, shows the error status
// and empties the value box.
TEST_F(LightToolsTest, TypedLengthsPlaceThePointTowardsTheMouse) {
    struct Case {
        const char* text;
        bool placed;
        const char* at; // where the light lands when placed
        int beeps;
    } cases[] = {
        {"2m", true, "[2.m, 0, 0]", 0}, {"50", true, "[50, 0, 0]", 0},
        {"0", false, nullptr, 0},       {"1e999", false, nullptr, 0}, // an infinite length is ignored
        {"abc", false, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Eval("Sketchup.file_new; $m = Sketchup.active_model");
        ASSERT_TRUE(app->CreateContext(Qnil));
        app->SelectPointLightTool();
        EXPECT_FALSE(Truthy(std::string("Host.type_text('") + c.text + "')"))
            << "nothing is typed before the reference";
        // The beep count is taken here, so only beeps caused by the second typed text are
        // compared.
        const int beeps = Int("Host.beeps");
        Eval("lt_click([0, 0, 0]); lt_move([10, 0, 0])");
        const VALUE answer = Eval(std::string("Host.type_text('") + c.text + "')");
        EXPECT_EQ(answer, c.placed ? Qtrue : Qfalse);
        EXPECT_EQ(Int("Host.beeps") - beeps, c.beeps);
        if (c.placed) {
            ASSERT_EQ(Int("lt_lights.size"), 1);
            EXPECT_TRUE(Truthy(std::string("lt_near(lt_lights.first.transformation.origin, ") + c.at + ")"));
            EXPECT_FALSE(Truthy("Host.tool.enableVCB?"));
        } else {
            EXPECT_EQ(Int("lt_lights.size"), 0);
            EXPECT_TRUE(Truthy("Host.tool.enableVCB?")) << "the step stays";
        }
        if (c.beeps) {
            EXPECT_EQ(Text("Host.status_text"), "Invalid text entered");
            EXPECT_EQ(Text("Host.status_text(SB_VCB_VALUE)"), "");
        }
    }
}

// The first typed length, 1m, goes along the mouse direction (0, 10, 0), which fixes the position
// at [0, 1m, 0] and moves on to the target step. The mouse at [50, 1m, 0] then points along +x, so
// "20" sets the target on x and the z axis becomes [1, 0, 0].
TEST_F(LightToolsTest, TypedLengthsPlaceASpotLightAndItsTarget) {
    app->SelectSpotLightTool();
    Eval("lt_click([0, 0, 0]); lt_move([0, 10, 0])");
    EXPECT_TRUE(Truthy("Host.type_text('1m')"));
    EXPECT_EQ(Text("Host.status_text"), "Select target for new Spot Light.  Hold down [Shift] to lock on axis.");
    EXPECT_EQ(Int("$m.entities.grep(Sketchup::ConstructionPoint).size"), 0) << "the helper point is erased";
    Eval("lt_move([50, 1.m, 0])");
    EXPECT_TRUE(Truthy("Host.type_text('20')"));
    ASSERT_EQ(Int("lt_lights.size"), 1);
    // The typed position goes back through the screen, which costs a little precision.
    EXPECT_TRUE(Truthy("lt_near(lt_lights.first.transformation.origin, [0, 1.m, 0], 1e-4)"));
    EXPECT_TRUE(Truthy("lt_near(lt_lights.first.transformation.zaxis, [1, 0, 0], 1e-4)"));
}

TEST_F(LightToolsTest, LightsAreNamedAfterTheOpenGroupAndShareOneLayer) {
    // A singleton method on the model makes its name blank, so the generated light names here
    // carry no model prefix.
    Eval("def $m.name = ''");
    app->SelectPointLightTool();
    // Each pair of clicks places one light and returns to the reference step, so four clicks make
    // two lights.
    Eval("lt_click([0, 0, 0]); lt_click([10, 0, 0]); lt_click([0, 0, 0]); lt_click([20, 0, 0])");
    ASSERT_EQ(Int("lt_lights.size"), 2);
    EXPECT_EQ(NameOf("lt_lights[0]"), L"PointLight");
    EXPECT_EQ(NameOf("lt_lights[1]"), L"PointLight");
    EXPECT_EQ(Int("$m.layers.count { |l| l.name == 'OVL_Light_Layer' }"), 1);
    EXPECT_TRUE(Truthy("lt_lights[0].material != lt_lights[1].material")) << "each light has its own material";

    // Redirecting active_entities to the group's entities makes the tool place the next light
    // inside G, which then prefixes the name with the group name.
    Eval("$g = $m.entities.add_group; $g.definition.name = 'G'; def $m.active_entities = $g.entities");
    Eval("lt_click([0, 0, 0]); lt_click([30, 0, 0])");
    Eval("$inner = $g.entities.grep(Sketchup::ComponentInstance).first");
    ASSERT_TRUE(Truthy("!$inner.nil?"));
    EXPECT_EQ(NameOf("$inner"), L"G.PointLight");
}

// Before the first click, Shift locks inference on the cursor point alone. After the reference
// click it locks on the cursor and the reference. A repeated key_down answers false and changes
// nothing. Esc (27) releases the lock. The first cancel goes back to the reference step, and the
// second leaves the tool.
TEST_F(LightToolsTest, ShiftLocksInferenceAndCancelStepsBack) {
    app->SelectPointLightTool();
    Eval("lt_move([0, 0, 0])");
    EXPECT_EQ(Eval("Host.key_down(CONSTRAIN_MODIFIER_KEY)"), Qtrue);
    EXPECT_EQ(Int("Host.view.locked_inference.size"), 1) << "the cursor point alone before the first click";
    EXPECT_EQ(Eval("Host.key_up(CONSTRAIN_MODIFIER_KEY)"), Qtrue);
    EXPECT_FALSE(Truthy("Host.view.inference_locked?"));

    Eval("lt_click([0, 0, 0]); lt_move([40, 0, 0])");
    EXPECT_EQ(Eval("Host.key_down(CONSTRAIN_MODIFIER_KEY, repeat: 2)"), Qfalse) << "a key repeat does nothing";
    EXPECT_FALSE(Truthy("Host.view.inference_locked?"));
    // _clear_drawn empties the view's draw record, so the draw_line entry checked next comes only
    // from this draw call. Its fourth element is read as the line width.
    Eval("Host.key_down(CONSTRAIN_MODIFIER_KEY); Host.view._clear_drawn; Host.tool.draw(Host.view)");
    EXPECT_EQ(Int("Host.view.locked_inference.size"), 2) << "cursor and reference point";
    EXPECT_EQ(Int("Host.view.drawn.select { |d| d[0] == :draw_line }.last[3]"), 2) << "locked: a wide rubber band";
    EXPECT_EQ(Eval("Host.key_down(27)"), INT2FIX(0)) << "Esc releases the lock";
    EXPECT_FALSE(Truthy("Host.view.inference_locked?"));

    EXPECT_EQ(Eval("Host.cancel"), Qtrue);
    EXPECT_EQ(Text("Host.tool.class.name"), "OrvellePointLightTool") << "cancel first steps back to the reference";
    EXPECT_FALSE(Truthy("Host.tool.enableVCB?"));
    EXPECT_EQ(Eval("Host.cancel"), Qtrue);
    EXPECT_TRUE(Truthy("Host.tool.nil?")) << "cancel at the first step leaves the tool";
}

// The light stands at [0, 0, 50]. Clicking [100, 0, 0] aims its z axis along (100, 0, -50)
// normalised, and [0, 100, 0] along (0, 100, -50). The origin stays put and the tool stays active
// for further clicks.
TEST_F(LightToolsTest, TheTargetToolTurnsTheSelectedLightAtEachClick) {
    // A definition given Light_GUID 7 is enough to count as a light. The selection holds only this
    // instance, so the target tool acts on it.
    Eval(
        "$lamp = $m.definitions.add('Lamp'); $lamp.set_attribute('Kerkythea', 'Light_GUID', 7); "
        "$light = $m.entities.add_instance($lamp, Geom::Transformation.new([0, 0, 50])); "
        "$m.selection.clear; $m.selection.add($light)");
    ASSERT_NE(app->SelectLightTargetTool(), Qnil);
    EXPECT_EQ(Text("Host.status_text"), "Select target point for selected light.");
    struct Case {
        const char* target;
        const char* zaxis;
    } cases[] = {
        {"[100, 0, 0]", "Geom::Vector3d.new(100, 0, -50).normalize"},
        {"[0, 100, 0]", "Geom::Vector3d.new(0, 100, -50).normalize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_TRUE(Truthy(std::string("lt_click(") + c.target + ")"));
        EXPECT_TRUE(Truthy("lt_near($light.transformation.origin, [0, 0, 50])")) << "the light keeps its place";
        EXPECT_TRUE(Truthy(std::string("lt_near($light.transformation.zaxis, ") + c.zaxis + ")"));
        EXPECT_EQ(Text("Host.tool.class.name"), "OrvelleLightTargetTool") << "the tool stays active";
    }
    EXPECT_EQ(Eval("Host.mouse_down(*lt_screen([0, 0, 0]), button: :right)"), Qfalse) << "only the left button aims";
}

// Three lamp instances share one definition: $a, $b at the top level, and $c inside a group. The
// chair has geometry but no light attribute. Each case clears the selection and the record before
// clicking, so what it checks comes from that click alone.
TEST_F(LightToolsTest, TheSelectToolPicksTheLightUnderTheMouse) {
    app->GetGuiInterop()->OpenLightDialog = &RecordLight;
    Eval(
        "$lamp = $m.definitions.add('Lamp'); $lamp.set_attribute('Kerkythea', 'Light_GUID', 6); "
        "$lamp.entities.add_face([-10, -10, 0], [10, -10, 0], [10, 10, 0], [-10, 10, 0]); "
        "$a = $m.entities.add_instance($lamp, Geom::Transformation.new([0, 0, 0])); "
        "$b = $m.entities.add_instance($lamp, Geom::Transformation.new([100, 0, 0])); "
        "$chair = $m.definitions.add('Chair'); "
        "$chair.entities.add_face([-10, -10, 0], [10, -10, 0], [10, 10, 0], [-10, 10, 0]); "
        "$m.entities.add_instance($chair, Geom::Transformation.new([-100, 0, 0])); "
        "$nest = $m.entities.add_group; "
        "$c = $nest.entities.add_instance($lamp, Geom::Transformation.new([0, 100, 0]))");
    EXPECT_TRUE(app->SelectLightTool());
    EXPECT_EQ(Text("Host.status_text"), "Select light to edit.");
    // onSetCursor answers true while this tool is active.
    EXPECT_EQ(Eval("Host.tool.onSetCursor"), Qtrue);

    struct Case {
        const char* where;
        VALUE answer;
        const char* opened; // the instance the editor opens on, or nil
    } cases[] = {
        {"[-100, 0, 0]", Qtrue, "nil"}, // geometry without a light
        {"[100, 0, 0]", Qtrue, "$b"},   // every instance of the light is selected
        {"[0, 100, 0]", Qtrue, "$c"},   // inside a group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Eval("$m.selection.clear");
        opened = 0;
        openedLight.Release();
        EXPECT_EQ(Eval(std::string("lt_click(") + c.where + ")"), c.answer);
        // c.opened is Ruby text; when it evaluates to nil, the click must open no editor and
        // select nothing.
        if (Truthy(std::string(c.opened) + ".nil?")) {
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(Int("$m.selection.count"), 0);
            continue;
        }
        ASSERT_EQ(opened, 1);
        // The cast reaches rubyLight::Instance(), so the test can compare it with the Ruby
        // instance it expected the editor to open on.
        auto* light = dynamic_cast<orvelle::ruby::rubyLight*>(openedLight.get());
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->Instance(), Eval(c.opened));
        // Selecting one lamp selects $a, $b and $c, including the one inside the group.
        EXPECT_EQ(Int("$m.selection.count"), 3) << "all instances of the light's definition";
    }
    Eval("$m.selection.clear");
    opened = 0;
    EXPECT_EQ(Eval("Host.mouse_down(400, 5)"), Qfalse) << "empty sky";
    EXPECT_EQ(Eval("Host.mouse_down(*lt_screen([100, 0, 0]), button: :right)"), Qfalse);
    EXPECT_EQ(opened, 0);
}

} // namespace

// The camera framing tool driven with the host's mouse and keys.
#include "ToolFixture.h"
#include "fixedRatioTool.h"

#include <algorithm>
#include <cmath>

using orvelle::testkit::Eval;

namespace {

// The text shown in the default orbit mode. ModifierKeysChooseTheMode expects it again once every
// modifier is released.
const char* const kOrbitText =
    "Drag to orbit. Shift=Pan; Alt=Look Around; Ctrl=Set Camera Focal Point; Alt+Ctrl=Set Focal Point and Center";

class FixedRatioToolTest : public ToolFixture {
protected:
    // A 1000-unit square on the ground, seen from -1000 on y and 250 up, so picks near the view's
    // centre land on the face.
    void SetUp() override {
        ToolFixture::SetUp();
        Eval(
            "$m.entities.add_face([-500, -500, 0], [500, -500, 0], [500, 500, 0], [-500, 500, 0]); "
            "Host.view.camera.set([0, -1000, 250], [0, 0, 0], [0, 0, 1])");
        // Choose gives the tool the fixture's context before the host selects it. ASSERT stops
        // setup when the Ruby class does not map to this native type.
        tool = Choose<ui::fixedRatioTool>("OrvelleFixedRatioTool");
        ASSERT_NE(tool, nullptr);
    }
    ui::fixedRatioTool* tool = nullptr;
};

TEST_F(FixedRatioToolTest, ActivationShowsTheOrbitTextAndFreesTheHostCamerasAspect) {
    EXPECT_EQ(Status(), kOrbitText);
    // Sets an aspect ratio and an inference lock, then activates the tool again to check that
    // activation clears both.
    Eval("Host.view.camera.aspect_ratio = 1.5; Host.view.lock_inference(ORIGIN, ORIGIN); $tool.activate");
    EXPECT_EQ(Number("Host.view.camera.aspect_ratio"), 0.0);
    EXPECT_EQ(Eval("Host.view.inference_locked?"), Qfalse);
}

// The outline one pixel outside the frame, the frame by render and viewport sizes.
TEST_F(FixedRatioToolTest, FrameOutlineFollowsTheRenderSizeInsideTheViewport) {
    // Each case gives a render size, the fixed-aspect flag and the expected outline in the 800x600
    // view. For 1000x500 unfixed, the frame is 800 by 400 with 100 pixels above and below, so the
    // outline runs from -1,99 to 801,501. For 500x1000, the frame is 300 by 600 starting at x 250.
    struct Case {
        int w, h;
        bool fixed;
        const char* outline;
    } cases[] = {
        {1000, 500, true, "[[-1, -1], [801, -1], [801, 601], [-1, 601]]"},
        {1000, 500, false, "[[-1, 99], [801, 99], [801, 501], [-1, 501]]"},
        {500, 1000, false, "[[249, -1], [551, -1], [551, 601], [249, 601]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outline);
        Eval("$m.set_attribute('KT_Cam', 'render_width', " + std::to_string(c.w) +
             "); $m.set_attribute('KT_Cam', "
             "'render_height', " +
             std::to_string(c.h) + "); $m.set_attribute('KT_Cam', 'fixedaspect', " + (c.fixed ? "true" : "false") +
             "); Host.view._clear_drawn");
        EXPECT_EQ(Eval("$tool.draw(Host.view)"), Qtrue);
        // Exactly one 2D draw whose first argument is 2 must exist. Its points after that argument
        // are compared as integer pixel pairs.
        EXPECT_EQ(Eval("loops = Host.view.drawn.select { |d| d[0] == :draw2d && d[1][0] == 2 }; "
                       "loops.size == 1 && loops[0][1].drop(1).map { |p| [p.x.to_i, p.y.to_i] } == " +
                       std::string(c.outline)),
                  Qtrue);
    }
}

TEST_F(FixedRatioToolTest, GuidesSplitTheFrameInThirds) {
    // FrameOf gives the frame directly: 500x1000 scaled into 800x600 is 600 high and 300 wide,
    // centred at x 250.
    const auto frame = ui::fixedRatioTool::FrameOf(500, 1000, 800, 600, false);
    EXPECT_EQ(frame.x, 250);
    EXPECT_EQ(frame.width, 300);
    Eval(
        "$m.set_attribute('KT_Cam', 'render_width', 500); $m.set_attribute('KT_Cam', 'render_height', 1000); "
        "$m.set_attribute('KT_Cam', 'fixedaspect', false); Host.view._clear_drawn; $tool.draw(Host.view)");
    // Thirds of the 300x600 frame: horizontal lines at y 200 and 400 from x 250 to 550, and
    // vertical ones at x 350 and 450 over the full height. The colour is checked by its first
    // three channels.
    EXPECT_EQ(Eval("g = Host.view.drawn.find { |d| d[0] == :draw2d && d[1][0] == 1 }; "
                   "g[1].drop(1).map { |p| [p.x.to_i, p.y.to_i] } == [[250, 200], [550, 200], [250, 400], "
                   "[550, 400], [350, 0], [350, 600], [450, 0], [450, 600]] && g[2].to_a.first(3) == [255, 128, 0]"),
              Qtrue);
}

// A viewport without width or height has no frame: only the axis cross is drawn. A stored
// render size is never below one pixel: a stored 0 reads as the size the render uses.
TEST_F(FixedRatioToolTest, SizesThatAreNotPositiveDrawOnlyTheAxisCross) {
    // Each viewport has one side of zero.
    for (const char* viewport : {"0, 600", "800, 0"}) {
        SCOPED_TRACE(viewport);
        Eval(std::string("Host.view._resize(") + viewport + "); Host.view._clear_drawn");
        EXPECT_EQ(Eval("$tool.draw(Host.view)"), Qfalse);
        // Only three line draws, in red, blue and green order, with no 2D frame.
        EXPECT_EQ(Eval("Host.view.drawn.map(&:first) == [:draw_lines] * 3"), Qtrue);
        EXPECT_EQ(Eval("Host.view.drawn.map { |d| d[2].to_a.first(3) } == [[255, 0, 0], [0, 0, 255], [0, 255, 0]]"),
                  Qtrue);
    }
    // The viewport is restored and render_width is 0, yet a frame must still be drawn.
    Eval(
        "Host.view._resize(800, 600); $m.set_attribute('KT_Cam', 'render_width', 0); Host.view._clear_drawn; "
        "$tool.draw(Host.view)");
    EXPECT_EQ(Eval("Host.view.drawn.any? { |d| d[0] == :draw2d }"), Qtrue) << "the frame of a render one pixel wide";
}

TEST_F(FixedRatioToolTest, OrbitTurnsTheEyeAboutThePickedPoint) {
    // Keeps the eye and its distance to the target to check that the orbit turns without moving
    // nearer or farther.
    Eval("$before = Host.view.camera.eye; $dist = Host.view.camera.eye.distance(Host.view.camera.target)");
    Eval("Host.drag([400, 300], [500, 300])");
    EXPECT_EQ(tool->Mode(), 0);
    // 100 pixels to the right: a turn of -0.25 radians about the vertical through the pick.
    EXPECT_LT(Number("(Geom::Transformation.rotation(ORIGIN, Z_AXIS, -0.25) * $before).distance(Host.view.camera.eye)"),
              1e-2);
    EXPECT_NEAR(Number("Host.view.camera.eye.distance(Host.view.camera.target)"), Number("$dist"), 1e-3);
}

// Looking almost straight down, only a tilt away from vertical is taken; the turn about
// the vertical always is.
TEST_F(FixedRatioToolTest, OrbitNearThePoleTiltsOnlyAwayFromIt) {
    // Two drags from the same start, one 4 pixels up and one 4 pixels down. tilts holds each
    // drag's change in how far the view leans from vertical.
    double tilts[2];
    for (int i = 0; i < 2; ++i) {
        // The eye is nearly above the target, 30 units off the vertical, so the view points almost
        // straight down.
        Eval("Host.view.camera.set([0, -30, 1000], [0, 0, 0], [0, 0, 1]); $c = Host.view.camera.direction.z");
        Eval(std::string("Host.drag([400, 300], [420, ") + (i == 0 ? "296" : "304") + "], steps: 1)");
        EXPECT_GT(Number("Host.view.camera.eye.distance(Geom::Point3d.new(0, -30, 1000))"), 1.0) << "turned";
        tilts[i] = Number("Host.view.camera.direction.z.abs - $c.abs");
    }
    // One drag must leave the tilt unchanged and the other must lower the vertical part of the
    // direction, leaning the view away from vertical.
    EXPECT_EQ(std::min(std::abs(tilts[0]), std::abs(tilts[1])) < 1e-9, true) << tilts[0] << " " << tilts[1];
    EXPECT_LT(std::min(tilts[0], tilts[1]), -1e-4) << "the tilt away from vertical is applied";
}

TEST_F(FixedRatioToolTest, OrbitAndPanWithoutAPickedPointLeaveTheCamera) {
    // The eye looks up along +z, away from the face below it, so the press picks no point.
    Eval("Host.view.camera.set([0, 0, 100], [0, 0, 500], [0, 1, 0]); $before = Host.view.camera.eye");
    // Flags 0 is a plain orbit drag and 4 is a Shift drag, the pan.
    for (int flags : {0, 4}) {
        SCOPED_TRACE(flags);
        Eval("Host.drag([400, 300], [500, 350], flags: " + std::to_string(flags) + ")");
        EXPECT_EQ(Eval("Host.view.camera.eye == $before"), Qtrue);
    }
}

TEST_F(FixedRatioToolTest, ShiftAndCtrlDragDownWidensTheFieldOfView) {
    const double before = Number("Host.view.camera.fov");
    // A 10-pixel drag down in one step with Shift and Ctrl adds 10 to fov, one unit per pixel.
    Eval("Host.drag([400, 300], [400, 310], steps: 1, flags: MK_SHIFT | MK_CONTROL)");
    EXPECT_NEAR(Number("Host.view.camera.fov"), before + 10, 1e-4);
    EXPECT_EQ(tool->Mode(), 3);
}

TEST_F(FixedRatioToolTest, PanMovesEyeAndTargetTogether) {
    // Keeps the eye-to-target vector to check that panning does not change it.
    Eval("$dir = Host.view.camera.eye.vector_to(Host.view.camera.target); $eye = Host.view.camera.eye");
    Eval("Host.drag([400, 300], [350, 300], steps: 1, flags: MK_SHIFT)");
    EXPECT_EQ(tool->Mode(), 1);
    EXPECT_LT(Number("(Host.view.camera.eye.vector_to(Host.view.camera.target) - $dir).length"), 1e-3);
    // Dragging left moves the eye to the right, by what 50 pixels cover at the pick's depth.
    EXPECT_NEAR(Number("$eye.vector_to(Host.view.camera.eye).dot(Host.view.camera.xaxis)"),
                Number("Host.view.pixels_to_model(50, ORIGIN)"), 1e-2);
}

TEST_F(FixedRatioToolTest, LookAroundKeepsTheEye) {
    Eval("$eye = Host.view.camera.eye; $target = Host.view.camera.target");
    // An Alt drag turns the target about a fixed eye.
    Eval("Host.drag([400, 300], [480, 300], flags: MK_ALT)");
    EXPECT_EQ(tool->Mode(), 4);
    EXPECT_EQ(Eval("Host.view.camera.eye == $eye"), Qtrue);
    EXPECT_EQ(Eval("Host.view.camera.target == $target"), Qfalse);
}

TEST_F(FixedRatioToolTest, CtrlClickSetsTheFocalPointAndAltCtrlCentresIt) {
    // The camera is tilted 45 degrees down at the origin, about 1414 units away. The pick above
    // the centre lands on the face farther off than that.
    Eval("Host.view.camera.set([0, -1000, 1000], [0, 0, 0], [0, 0, 1])");
    // A separate input point picks the same pixel first, as the reference for the Ctrl click.
    Eval("$p = Sketchup::InputPoint.new; $p.pick(Host.view, 400, 200); Host.click(400, 200, flags: MK_CONTROL)");
    EXPECT_EQ(tool->Mode(), 3);
    // The view keeps its direction; the target moves to the clicked point's distance.
    EXPECT_EQ(Eval("Host.view.camera.direction.parallel?(Geom::Vector3d.new(0, 1, -1))"), Qtrue);
    EXPECT_NEAR(Number("Host.view.camera.eye.distance(Host.view.camera.target)"),
                Number("Host.view.camera.eye.distance($p.position)"), 1e-3);
    EXPECT_GT(Number("Host.view.camera.eye.distance($p.position) - Math.sqrt(2) * 1000"), 10);
    EXPECT_EQ(Number("Host.beeps"), 0);
    // Alt+Ctrl at the same pixel moves the target onto the picked point itself.
    Eval("Host.click(400, 200, flags: MK_CONTROL | MK_ALT)");
    EXPECT_EQ(tool->Mode(), 2);
    EXPECT_LT(Number("Host.view.camera.target.distance($p.position)"), 1e-6);
}

TEST_F(FixedRatioToolTest, ModifierKeysChooseTheMode) {
    // Each step is a key event, the mode expected after it and the value the tool must return for
    // it.
    struct Step {
        const char* action;
        int mode;
        bool answer;
    } steps[] = {
        {"Host.key_down(VK_CONTROL)", 3, true}, {"Host.key_down(VK_MENU)", 2, true},
        {"Host.key_up(VK_CONTROL)", 4, true},   {"Host.key_down(VK_SHIFT)", 4, true}, // 36 keeps the mode
        {"Host.key_up(VK_MENU)", 1, true},      {"Host.key_down(VK_SHIFT, repeat: 2)", 1, true},
        {"Host.key_down(65)", 1, false},        {"Host.key_up(VK_SHIFT)", 0, true},
    };
    // Key 65 is not a modifier: it answers false and leaves the mode. A repeated Shift down keeps
    // the mode.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        EXPECT_EQ(Eval(s.action), s.answer ? Qtrue : Qfalse);
        EXPECT_EQ(tool->Mode(), s.mode);
    }
    EXPECT_EQ(Status(), kOrbitText);
}

TEST_F(FixedRatioToolTest, CursorsAreLoadedOncePerToolObject) {
    // Two onSetCursor calls load five cursors only once. Each entry is compared by the two numbers
    // given when it was loaded.
    Eval("$tool.onSetCursor; $tool.onSetCursor");
    EXPECT_EQ(Eval("UI._state.cursors.map { |c| c[1..] } == [[9, 9], [6, 1], [12, 12], [12, 12], [8, 8]]"), Qtrue);
    const VALUE orbitCursor = Eval("UI._state.cursor");
    // With Shift held, the next cursor differs from the orbit one.
    Eval("Host.key_down(VK_SHIFT); $tool.onSetCursor");
    EXPECT_NE(Eval("UI._state.cursor"), orbitCursor);
    // A second tool object loads its own five cursors, for ten in all.
    Choose<ui::fixedRatioTool>("OrvelleFixedRatioTool");
    Eval("$tool.onSetCursor");
    EXPECT_EQ(Number("UI._state.cursors.size"), 10);
}

TEST_F(FixedRatioToolTest, ExtentsSpanAroundTheTarget) {
    // The eye is level with the target. The box is about 102 units across in x and z around the
    // origin, and flat in y.
    Eval("Host.view.camera.set([0, -1000, 0], [0, 0, 0], [0, 0, 1])");
    EXPECT_EQ(Eval("b = $tool.getExtents; [b.min.to_a, b.max.to_a].flatten.map(&:round) == [-51, 0, -51, 51, 0, 51]"),
              Qtrue);
}

} // namespace

// The tool base: status texts, cursors, input points and the modifier test, seen from
// the host stand-in.
#include "Cursor.h"
#include "EmbeddedRuby.h"
#include "InputPoint.h"
#include "RubyTool.h"
#include "ToolBinding.h"

#include <gtest/gtest.h>

#include <string>

using orvelle::testkit::Eval;

namespace {

// Copies the Ruby string by explicit length, so embedded null bytes are kept.
std::string Text(VALUE value) {
    return std::string(RSTRING_PTR(value), RSTRING_LEN(value));
}

class ToolBaseTest : public testing::Test {
protected:
    // Each test resets the host with a support folder and adds a 100-unit square at the origin for
    // picks to hit.
    void SetUp() override {
        Eval(
            "require 'host'; Host.reset!(support_folder: '/support'); "
            "Host.model.entities.add_face([-50, -50, 0], [50, -50, 0], [50, 50, 0], [-50, 50, 0])");
    }
    ui::RubyTool tool;
};

TEST_F(ToolBaseTest, StatusTextGoesToTheMainStatusField) {
    tool.SetStatusText("Drag to orbit.");
    EXPECT_EQ(Text(Eval("Host.status_text")), "Drag to orbit.");
    tool.SetStatusText("");
    EXPECT_EQ(Text(Eval("Host.status_text")), "");
}

// Held means every bit of the mask is set in flags: 8 against mask 12 lacks the 4 bit, and a zero
// mask counts as held.
TEST_F(ToolBaseTest, ModifierCountsAsHeldOnlyWithEveryBitOfItsMask) {
    struct Case {
        int flags;
        int mask;
        bool held;
    } cases[] = {{0, 4, false},  {4, 4, true},   {5, 4, true},   {8, 12, false},
                 {4, 12, false}, {12, 12, true}, {15, 12, true}, {0, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(ui::RubyTool::IsHeld(c.flags, c.mask), c.held) << c.flags << " " << c.mask;
}

TEST_F(ToolBaseTest, CursorIsMadeFromTheSupportFileAndSetByItsId) {
    {
        // Making a cursor adds one mark on the tool, and its id stays nil until Set.
        reference_pointer<ui::Cursor> cursor(new ui::Cursor(&tool));
        EXPECT_EQ(tool.MarkCount(), 1u);
        EXPECT_TRUE(NIL_P(cursor->Id()));
        // Load records the resolved support-file path with the two numbers given.
        cursor->Load(ui::RubyTool::kCursorFolder, "paint_cursor.png", 0, 16);
        EXPECT_EQ(Eval("UI._state.cursors.last == [Sketchup.find_support_file('paint_cursor.png', "
                       "'Plugins/Orvelle/Images').to_s, 0, 16]"),
                  Qtrue);
        cursor->Set();
        EXPECT_EQ(Eval("UI._state.cursor"), cursor->Id());
        EXPECT_FALSE(NIL_P(cursor->Id()));
    }
    EXPECT_EQ(tool.MarkCount(), 0u) << "a released cursor leaves the tool's marks";
}

TEST_F(ToolBaseTest, InputPointHoldsACopyNotThePickedPoint) {
    // The point copies $picked, so picking again with $picked must not move it.
    reference_pointer<ui::InputPoint> point(new ui::InputPoint(&tool));
    Eval(
        "Host.view.camera.set([0, 0, 500], [0, 0, 0], [0, 1, 0]); $picked = Sketchup::InputPoint.new; "
        "$picked.pick(Host.view, 400, 300)");
    point->CopyFrom(Eval("$picked"));
    EXPECT_NE(point->Get(), Eval("$picked"));
    // Picking the view's corner moves $picked away from the origin, while the copy still reads the
    // origin below.
    EXPECT_EQ(Eval("$picked.pick(Host.view, 0, 0); $picked.position.x.abs > 1"), Qtrue);
    const auto xyz = tool.PointToFloats(point->GetPosition());
    EXPECT_NEAR(xyz[0], 0.0f, 1e-3);
    EXPECT_NEAR(xyz[1], 0.0f, 1e-3);
    EXPECT_NEAR(xyz[2], 0.0f, 1e-3);
    point->ShowTooltip(Eval("Host.view"));
    EXPECT_EQ(Text(Eval("Host.view.tooltip")), "On Face");
}

TEST_F(ToolBaseTest, PointToFloatsReadsLengthsAndIntegers) {
    // Length and integer coordinates, including a large one, all convert to float.
    const auto xyz = tool.PointToFloats(Eval("Geom::Point3d.new(1.5, -2, 1e6)"));
    EXPECT_FLOAT_EQ(xyz[0], 1.5f);
    EXPECT_FLOAT_EQ(xyz[1], -2.0f);
    EXPECT_FLOAT_EQ(xyz[2], 1e6f);
}

TEST_F(ToolBaseTest, ExtentsOfTheBaseAreANewEmptyBoxEachTime) {
    // Two calls give two distinct boxes, and both are empty.
    const VALUE first = tool.GetExtents();
    const VALUE second = tool.GetExtents();
    EXPECT_NE(first, second);
    EXPECT_EQ(rb_funcall(first, rb_intern("empty?"), 0), Qtrue);
    EXPECT_EQ(rb_funcall(second, rb_intern("empty?"), 0), Qtrue);
}

} // namespace

/*
 * Tests the native side of the Ruby tool binding: how mouse flags become a button number, the base
 * cancel on several tool classes, and picking an input point into one of a tool's value cells.
 * Tools are made in Ruby and reached natively through ToolOfValue, then bound to a Context built
 * on the active model, so that cancel acts on that model.
 */
#include "ToolBinding.h"

#include "Context.h"
#include "EmbeddedRuby.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "RubyTool.h"
#include "SmartRubyPointer.h"

#include <gtest/gtest.h>

using orvelle::testkit::Eval;

// Flag 1 gives button 1 and flag 2 gives button 2; with both set (3), button 1 wins, and the other
// bits (4, 8, 32) alone or added change nothing.
TEST(ToolBinding, MouseMoveButtonComesFromTheFlags) {
    struct Case {
        int flags;
        int button;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {1 | 8, 1}, {2 | 32, 2}};
    for (const Case& c : cases) EXPECT_EQ(orvelle::ruby::MouseButtonOfFlags(c.flags), c.button) << c.flags;
}

// The base cancel leaves the tool: the context's model returns to its default tool and
// the view is redrawn, for every tool class that keeps the base operation.
TEST(ToolBinding, CancelDeselectsTheToolOnTheContextsModelAndRedraws) {
    orvelle::OrvelleApp* app = orvelle::ruby::AppOfValue(Eval("$tool_owner ||= OrvelleLib.new"));
    ASSERT_NE(app, nullptr);
    Eval("Sketchup.file_new");
    // One context on a fresh model serves all four tools; file_new first clears any tool an
    // earlier test left active.
    reference_pointer<orvelle::Context> context(new orvelle::Context(app, Eval("Sketchup.active_model"), 17, app));
    for (const char* name :
         {"OrvelleFixedRatioTool", "OrvelleLightTargetTool", "OrvelleLightSelectTool", "OrvelleMaterialSelectTool"}) {
        SCOPED_TRACE(name);
        VALUE tool = Eval(std::string("$cancelled_tool = ") + name + ".new");
        ui::RubyTool* native = orvelle::ruby::ToolOfValue(tool);
        ASSERT_NE(native, nullptr);
        native->SetContext(context.get());
        Eval("Sketchup.active_model.select_tool($cancelled_tool)");
        // The redraw counter is read before each cancel, so exactly one redraw per cancel is
        // checked.
        const VALUE before = Eval("Sketchup.active_model.active_view.invalidations");
        EXPECT_EQ(Eval("$cancelled_tool.onCancel(0, Sketchup.active_model.active_view)"), Qtrue);
        EXPECT_TRUE(NIL_P(Eval("Sketchup.active_model.tools.active_tool")));
        EXPECT_EQ(FIX2LONG(Eval("Sketchup.active_model.active_view.invalidations")), FIX2LONG(before) + 1);
    }
}

// A new input point each time, picked relative to the reference only when one is given,
// and the answer is whether the host found a point.
TEST(ToolBinding, PickInputPointMakesANewPointAndAnswersItsValidity) {
    // The guard keeps a rerun from prepending a second recorder; the recorder logs how many
    // arguments pick got and then calls through.
    Eval(
        "Sketchup.file_new; $picks = []; "
        "Sketchup::InputPoint.prepend(Module.new { def pick(*args) = ($picks << args.size; super) }) "
        "unless $pick_recorder; $pick_recorder = true");
    struct Case {
        const char* name;
        const char* camera; // eye, target
        bool withReference;
        bool valid;
        long arguments;
    } cases[] = {
        {"looking down, no reference", "[0, 0, 500], [0, 0, 0]", false, true, 3},
        {"looking down, with reference", "[0, 0, 500], [0, 0, 0]", true, true, 4},
        {"looking up at the sky", "[0, 0, 10], [0, 0, 500]", false, false, 3},
    };
    ui::RubyTool tool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Looking up at the sky leaves the pick nothing to find, so that case expects an invalid
        // point.
        Eval(std::string("$picks.clear; Sketchup.active_model.active_view.camera = Sketchup::Camera.new(") + c.camera +
             ", [0, 1, 0]); $reference = Sketchup::InputPoint.new");
        // The out cell belongs to the tool's own value set; the pick stores a newly made
        // InputPoint in it.
        SmartRubyPointer out(tool.Values());
        const VALUE reference = c.withReference ? Eval("$reference") : Qnil;
        const bool valid =
            tool.PickInputPoint(out, Eval("Sketchup.active_model.active_view"), INT2FIX(10), INT2FIX(20), reference);
        EXPECT_EQ(valid, c.valid);
        // Each call makes exactly one pick, with three arguments without a reference and four with
        // one.
        EXPECT_EQ(RARRAY_LEN(Eval("$picks")), 1);
        EXPECT_EQ(FIX2LONG(RARRAY_AREF(Eval("$picks"), 0)), c.arguments);
        EXPECT_EQ(orvelle::ruby::RubyCall0(out.Value(), rb_intern("class")), Eval("Sketchup::InputPoint"));
        EXPECT_NE(out.Value(), reference);
    }
}

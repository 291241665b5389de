#include "ToolBinding.h"

#include "Context.h"
#include "EmbeddedRuby.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "RubyTool.h"

#include <gtest/gtest.h>

using testing_ruby::Eval;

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
    reference_pointer<orvelle::Context> context(new orvelle::Context(app, Eval("Sketchup.active_model"), 17, app));
    for (const char* name : {"OrvelleFixedRatioTool", "OrvelleLightTargetTool", "OrvelleLightSelectTool",
                              "OrvelleMaterialSelectTool"}) {
        SCOPED_TRACE(name);
        VALUE tool = Eval(std::string("$cancelled_tool = ") + name + ".new");
        ui::RubyTool* native = orvelle::ruby::ToolOfValue(tool);
        ASSERT_NE(native, nullptr);
        native->SetContext(context.get());
        Eval("Sketchup.active_model.select_tool($cancelled_tool)");
        const VALUE before = Eval("Sketchup.active_model.active_view.invalidations");
        EXPECT_EQ(Eval("$cancelled_tool.onCancel(0, Sketchup.active_model.active_view)"), Qtrue);
        EXPECT_TRUE(NIL_P(Eval("Sketchup.active_model.tools.active_tool")));
        EXPECT_EQ(FIX2LONG(Eval("Sketchup.active_model.active_view.invalidations")), FIX2LONG(before) + 1);
    }
}

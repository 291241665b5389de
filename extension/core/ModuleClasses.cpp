/*
 * Registers the module's Ruby classes: DefineModuleClasses picks the Ruby API first, then, under
 * Protect, defines OrvelleLib, six tool classes each bound to the tool protocol, and the two
 * observer classes.
 */
#include "ModuleClasses.h"

#include "LightSelectTool.h"
#include "LightTargetTool.h"
#include "ObserverBinding.h"
#include "OrvelleLibBinding.h"
#include "RubyCalls.h"
#include "RubyTool.h"
#include "ToolBinding.h"
#include "fixedRatioTool.h"
#include "pointLightTool.h"
#include "rubyMaterialSelectTool.h"
#include "spotLightTool.h"

namespace orvelle::ruby {
namespace {

// The native tool each tool class's `initialize` makes for a new tool object.
template <class Tool>
ui::RubyTool* MakeTool() {
    return new Tool;
}

void DefineClasses() {
    DefineOrvelleLib();
    // Each DefineToolClass pairs a Ruby class name with the maker its initialize calls; the array
    // lets the four light tools get the protocol in one loop.
    const VALUE lightTools[] = {
        DefineToolClass("OrvellePointLightTool", MakeTool<ui::pointLightTool>),
        DefineToolClass("OrvelleSpotLightTool", MakeTool<ui::spotLightTool>),
        DefineToolClass("OrvelleLightTargetTool", MakeTool<ui::LightTargetTool>),
        DefineToolClass("OrvelleLightSelectTool", MakeTool<ui::LightSelectTool>),
    };
    for (VALUE tool : lightTools) BindToolProtocol(tool);
    BindToolProtocol(DefineToolClass("OrvelleMaterialSelectTool", MakeTool<ui::rubyMaterialSelectTool>));
    BindToolProtocol(DefineToolClass("OrvelleFixedRatioTool", MakeTool<ui::fixedRatioTool>));
    DefineMatObserver();
    DefineAppObserver();
}

} // namespace

void DefineModuleClasses(RubyApi api) {
    SelectRubyApi(api);
    Protect([] {
        DefineClasses();
        return Qnil;
    });
}

} // namespace orvelle::ruby

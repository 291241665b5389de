#include "ModuleClasses.h"

#include "ObserverBinding.h"
#include "OrvelleLibBinding.h"
#include "RubyCalls.h"
#include "RubyTool.h"
#include "ToolBinding.h"
#include "fixedRatioTool.h"
#include "rubyMaterialSelectTool.h"

namespace orvelle::ruby {
namespace {

// The concrete tools replace the base tool here as they arrive.
template <class Tool>
ui::RubyTool* MakeTool() {
    return new Tool;
}

void DefineClasses() {
    DefineOrvelleLib();
    const VALUE lightTools[] = {
        DefineToolClass("OrvellePointLightTool", MakeTool<ui::RubyTool>),
        DefineToolClass("OrvelleSpotLightTool", MakeTool<ui::RubyTool>),
        DefineToolClass("OrvelleLightTargetTool", MakeTool<ui::RubyTool>),
        DefineToolClass("OrvelleLightSelectTool", MakeTool<ui::RubyTool>),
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

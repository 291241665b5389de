#include "spotLightTool.h"

#include "SmartRubyPointer.h"

namespace ui {
namespace {
constexpr const char* kReferencePrompt = "Select reference point for new Spot Light";
}

VALUE spotLightTool::Activate() {
    rubyLightTool::Activate();
    SetStatusText(kReferencePrompt);
    return Qtrue;
}

int spotLightTool::TakeFirstPoint(VALUE point) {
    rubyLightTool::TakeFirstPoint(point);
    SetStatusText("Select position for new Spot Light.  Hold down [Shift] to lock on axis.");
    return 1;
}

int spotLightTool::TakeSecondPoint(VALUE point) {
    rubyLightTool::TakeSecondPoint(point);
    SetStatusText("Select target for new Spot Light.  Hold down [Shift] to lock on axis.");
    return 2;
}

int spotLightTool::TakeThirdPoint(VALUE point) {
    SmartRubyPointer position(values_.get(), SecondPoint());
    CreateSpotLight(position.Value(), point);
    SetStatusText(kReferencePrompt);
    return 0;
}

} // namespace ui

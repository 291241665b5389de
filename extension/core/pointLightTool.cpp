#include "pointLightTool.h"

namespace ui {
namespace {
constexpr const char* kReferencePrompt = "Select reference point for new Point Light.";
}

VALUE pointLightTool::Activate() {
    rubyLightTool::Activate();
    SetStatusText(kReferencePrompt);
    return Qtrue;
}

int pointLightTool::TakeFirstPoint(VALUE point) {
    rubyLightTool::TakeFirstPoint(point);
    SetStatusText("Select position for new Point Light.  Hold down [Shift] to lock on axis.");
    return 1;
}

int pointLightTool::TakeSecondPoint(VALUE point) {
    rubyLightTool::TakeSecondPoint(point);
    CreatePointLight(point);
    SetStatusText(kReferencePrompt);
    return 0;
}

int pointLightTool::TakeThirdPoint(VALUE) {
    return 0;
}

} // namespace ui

/*
 * Places a spot light in three clicks: the second stores the light's position and asks for a
 * target, and the third builds the light from that stored position and the clicked target, then
 * prompts for a new reference point.
 */
#include "spotLightTool.h"

#include "SmartRubyPointer.h"

namespace ui {

spotLightTool::spotLightTool()
    : rubyLightTool("Select reference point for new Spot Light",
                    "Select position for new Spot Light.  Hold down [Shift] to lock on axis.") {}

int spotLightTool::TakeSecondPoint(VALUE point) {
    rubyLightTool::TakeSecondPoint(point);
    SetStatusText("Select target for new Spot Light.  Hold down [Shift] to lock on axis.");
    return 2;
}

int spotLightTool::TakeThirdPoint(VALUE point) {
    SmartRubyPointer position(values_.get(), SecondPoint());
    CreateSpotLight(position.Value(), point);
    ShowReferencePrompt();
    return 0;
}

} // namespace ui

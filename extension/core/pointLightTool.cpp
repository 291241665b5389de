/*
 * Finishes a point light at the second click: it records the point, builds the light there,
 * answers state 0 and asks for the next reference click.
 */
#include "pointLightTool.h"

namespace ui {

pointLightTool::pointLightTool()
    : rubyLightTool("Select reference point for new Point Light.",
                    "Select position for new Point Light.  Hold down [Shift] to lock on axis.") {}

int pointLightTool::TakeSecondPoint(VALUE point) {
    rubyLightTool::TakeSecondPoint(point);
    CreatePointLight(point);
    ShowReferencePrompt();
    return 0;
}

} // namespace ui

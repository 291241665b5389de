#pragma once
// Places a point light: a reference click, then the light's position.

#include "rubyLightTool.h"

namespace ui {

class pointLightTool : public rubyLightTool {
public:
    pointLightTool();

    int TakeSecondPoint(VALUE point) override;
};

} // namespace ui

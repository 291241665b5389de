#pragma once
// Places a spot light: a reference click, the light's position, then its target.

#include "rubyLightTool.h"

namespace ui {

class spotLightTool : public rubyLightTool {
public:
    spotLightTool();

    int TakeSecondPoint(VALUE point) override;
    int TakeThirdPoint(VALUE point) override;
};

} // namespace ui

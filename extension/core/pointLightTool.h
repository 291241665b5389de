#pragma once
// Places a point light: a reference click, then the light's position.

#include "rubyLightTool.h"

namespace ui {

class pointLightTool : public rubyLightTool {
public:
    VALUE Activate() override;
    int TakeFirstPoint(VALUE point) override;
    int TakeSecondPoint(VALUE point) override;
    int TakeThirdPoint(VALUE point) override;
};

} // namespace ui

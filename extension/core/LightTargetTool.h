#pragma once
// Turns one light so that it points at a clicked point; the light keeps its position.

#include "InputPoint.h"
#include "RubyTool.h"
#include "reference_data.h"

namespace ui {

class LightTargetTool : public RubyTool {
public:
    LightTargetTool();
    ~LightTargetTool() override;

    VALUE Activate() override;
    VALUE OnMouseMove(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE Draw(VALUE view) override;

    // The light's component instance, given by the application before the tool is selected.
    void SetLight(VALUE light) { light_->Set(light); }
    VALUE Light() const { return light_->Get(); }
    void AimAt(VALUE point);

private:
    reference_pointer<ToolValue> light_;
    reference_pointer<InputPoint> cursorPoint_;
};

} // namespace ui

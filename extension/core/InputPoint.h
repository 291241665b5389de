#pragma once
// A tool's own copy of a host input point: the point the host picked is copied into a
// new one, so later picks of the host never change what the tool holds.

#include "ToolValue.h"

namespace ui {

class InputPoint : public ToolValue {
public:
    explicit InputPoint(orvelle::iface::IMarkList* owner) : ToolValue(owner) {}

    void CopyFrom(VALUE inputPoint);
    VALUE GetPosition();
    void Draw(VALUE view);
    void ShowTooltip(VALUE view);
};

} // namespace ui

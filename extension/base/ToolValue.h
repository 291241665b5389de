#pragma once
// A counted holder of one Ruby value, nil at first: the model of a context, the views,
// pages and picked entities of the tools.

#include "BaseMarked.h"
#include "SmartRubyPointer.h"

#include <memory>

namespace ui {

class ToolValue : public BaseMarked {
public:
    explicit ToolValue(orvelle::iface::IMarkList* owner);
    ~ToolValue() override;

    VALUE Get() const { return value_->Value(); }
    void Set(VALUE value) { value_->Set(value); }
    SmartRubyPointer& Pointer() { return *value_; }

private:
    std::unique_ptr<SmartRubyPointer> value_;
};

} // namespace ui

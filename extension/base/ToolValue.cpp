/*
 * Keeps one Ruby value in a cell of this holder's own value set.
 */
#include "ToolValue.h"

namespace ui {

ToolValue::ToolValue(orvelle::iface::IMarkList* owner)
    : BaseMarked(owner), value_(std::make_unique<SmartRubyPointer>(Values(), Qnil)) {}

ToolValue::~ToolValue() {
    value_->Set(Qnil);
    value_.reset();
}

} // namespace ui

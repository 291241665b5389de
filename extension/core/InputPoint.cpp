/*
 * Wraps a host input point for tools. CopyFrom stores a fresh copy of the picked point, and
 * position, drawing and tooltip are read from that copy. A tool therefore calls CopyFrom before
 * asking for the position or drawing the point.
 */
#include "InputPoint.h"

#include "RubyDictionary.h"

namespace ui {

void InputPoint::CopyFrom(VALUE inputPoint) {
    SmartRubyPointer inputPointClass(Values(), dictionary_->cls_Sketchup_InputPoint);
    // An empty point is made here and then filled with copy!, so the value kept never shares state
    // with the host's point.
    SmartRubyPointer copy(Values(), inputPointClass.Call(dictionary_->id_new));
    copy.Call(dictionary_->id_copy_bang, inputPoint);
    Set(copy.Value());
}

VALUE InputPoint::GetPosition() {
    return Pointer().Call(dictionary_->id_position);
}

void InputPoint::Draw(VALUE view) {
    Pointer().Call(dictionary_->id_draw, view);
}

void InputPoint::ShowTooltip(VALUE view) {
    SmartRubyPointer tooltip(Values(), Pointer().Call(dictionary_->id_tooltip));
    // The tooltip is read from the held copy and set on the view.
    SmartRubyPointer target(Values(), view);
    target.Call(dictionary_->id_tooltip_set, tooltip);
}

} // namespace ui

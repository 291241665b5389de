/*
 * Gives every tool operation a default and keeps the registered mark holders for MarkAll. Most
 * operations answer Qfalse; OnCancel and GetExtents do real work. Each Ruby value a helper handles
 * is wrapped in a SmartRubyPointer over values_, the set whose cells MarkAll marks. Calls go
 * through the method ids and classes of the shared RubyDictionary, which the constructor fetches
 * once.
 */
#include "RubyTool.h"

#include "Context.h"
#include "IMark.h"
#include "RubyDictionary.h"

#include <algorithm>

namespace ui {

RubyTool::RubyTool()
    : values_(std::make_unique<RubyValueSet>()), dictionary_(orvelle::ruby::RubyDictionary::Instance()) {}

RubyTool::~RubyTool() = default;

// Duplicates aren't checked: a mark added twice is marked twice and needs two removals.
void RubyTool::AddMark(orvelle::iface::IMark* mark) {
    marks_.push_back(mark);
}

// Only the first match is erased.
void RubyTool::RemoveMark(orvelle::iface::IMark* mark) {
    auto found = std::find(marks_.begin(), marks_.end(), mark);
    if (found != marks_.end()) marks_.erase(found);
}

// A subclass overrides only the operations it handles; the rest answer Qfalse.
VALUE RubyTool::Activate() {
    return Qfalse;
}
VALUE RubyTool::Deactivate(VALUE) {
    return Qfalse;
}
VALUE RubyTool::Suspend(VALUE) {
    return Qfalse;
}
VALUE RubyTool::Resume(VALUE) {
    return Qfalse;
}
VALUE RubyTool::OnMouseMove(int, VALUE, VALUE, VALUE, VALUE) {
    return Qfalse;
}
VALUE RubyTool::OnButtonDown(int, VALUE, VALUE, VALUE, VALUE) {
    return Qfalse;
}
VALUE RubyTool::OnButtonUp(int, VALUE, VALUE, VALUE, VALUE) {
    return Qfalse;
}
VALUE RubyTool::OnButtonDoubleClick(int, VALUE, VALUE, VALUE, VALUE) {
    return Qfalse;
}
VALUE RubyTool::OnKeyDown(VALUE, VALUE, VALUE, VALUE) {
    return Qfalse;
}
VALUE RubyTool::OnKeyUp(VALUE, VALUE, VALUE, VALUE) {
    return Qfalse;
}

// With a context, the model selects the nil tool, which leaves this one, and then the view is
// invalidated so it redraws. The view is invalidated even without a context, and the answer is
// always Qtrue.
VALUE RubyTool::OnCancel(VALUE, VALUE view) {
    SmartRubyPointer held(values_.get(), view);
    // A tool made outside the application's selectors has no model to leave.
    if (context_) {
        SmartRubyPointer model(values_.get(), context_->GetModel());
        model.Call(dictionary_->id_select_tool, Qnil);
    }
    held.Call(dictionary_->id_invalidate);
    return Qtrue;
}

VALUE RubyTool::Draw(VALUE) {
    return Qfalse;
}
VALUE RubyTool::OnSetCursor() {
    return Qfalse;
}
VALUE RubyTool::EnableVCB() {
    return Qfalse;
}
VALUE RubyTool::OnUserText(VALUE, VALUE) {
    return Qfalse;
}

// BoundingBox.new with no arguments gives an empty box.
VALUE RubyTool::GetExtents() {
    SmartRubyPointer boundingBoxClass(values_.get(), dictionary_->cls_Geom_BoundingBox);
    return boundingBoxClass.Call(dictionary_->id_new);
}

void RubyTool::OnContextSet() {}

// The tool's own cells are marked first, then each holder in the order AddMark added it.
void RubyTool::MarkAll() {
    MarkRubyCells(values_.get());
    for (orvelle::iface::IMark* mark : marks_) mark->Mark();
}

bool RubyTool::PickInputPoint(SmartRubyPointer& out, VALUE view, VALUE x, VALUE y, VALUE reference) {
    SmartRubyPointer inputPointClass(values_.get(), dictionary_->cls_Sketchup_InputPoint);
    out = inputPointClass.Call(dictionary_->id_new);
    // A nil reference means the three-argument pick is used.
    if (NIL_P(reference))
        out.Call(dictionary_->id_pick, view, x, y);
    else
        out.Call(dictionary_->id_pick, view, x, y, reference);
    // Only exact Qtrue counts, so any other answer makes the pick invalid.
    return out.Call(dictionary_->id_valid_p) == Qtrue;
}

void RubyTool::SetStatusText(const std::string& text) {
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    sketchup.Call(dictionary_->id_set_status_text, text);
}

// A direct conversion is tried first. If it fails, the value's to_f is converted, and a failure
// there too leaves 0.0.
float RubyTool::ToFloat(VALUE number) {
    double value = 0.0;
    if (!orvelle::ruby::TryValueToDouble(number, value)) {
        SmartRubyPointer held(values_.get(), number);
        orvelle::ruby::TryValueToDouble(held.Call(dictionary_->id_to_f), value);
    }
    return static_cast<float>(value);
}

// Each coordinate stays wrapped until all three are converted.
std::array<float, 3> RubyTool::PointToFloats(VALUE point) {
    SmartRubyPointer held(values_.get(), point);
    SmartRubyPointer x(values_.get(), held.Call(dictionary_->id_x));
    SmartRubyPointer y(values_.get(), held.Call(dictionary_->id_y));
    SmartRubyPointer z(values_.get(), held.Call(dictionary_->id_z));
    return {ToFloat(x.Value()), ToFloat(y.Value()), ToFloat(z.Value())};
}

} // namespace ui

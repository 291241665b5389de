/*
 * Aims a light at a point the user picks: mouse moves copy the picked input point so Draw can show
 * it with its tooltip, and a left click turns the light to face the clicked position. The light
 * sits in a ToolValue and the cursor point in an InputPoint, both registered with the tool.
 */
#include "LightTargetTool.h"

#include "RubyDictionary.h"

namespace ui {

LightTargetTool::LightTargetTool() : light_(new ToolValue(this)), cursorPoint_(new InputPoint(this)) {}

LightTargetTool::~LightTargetTool() {
    cursorPoint_.Release();
    light_.Release();
}

VALUE LightTargetTool::Activate() {
    SetStatusText("Select target point for selected light.");
    return Qtrue;
}

VALUE LightTargetTool::OnMouseMove(int, VALUE, VALUE x, VALUE y, VALUE view) {
    SmartRubyPointer picked(values_.get());
    // When nothing can be picked, the last copied point stays as it was and is still drawn.
    if (!PickInputPoint(picked, view, x, y, Qnil)) return Qfalse;
    cursorPoint_->CopyFrom(picked.Value());
    cursorPoint_->ShowTooltip(view);
    // The view is invalidated so that Draw runs again and shows the new point.
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    return Qtrue;
}

VALUE LightTargetTool::OnButtonDown(int button, VALUE, VALUE x, VALUE y, VALUE view) {
    if (button != 1) return Qfalse;
    SmartRubyPointer picked(values_.get());
    if (!PickInputPoint(picked, view, x, y, Qnil)) return Qfalse;
    SmartRubyPointer point(values_.get(), picked.Call(dictionary_->id_position));
    AimAt(point.Value());
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    return Qtrue;
}

VALUE LightTargetTool::Draw(VALUE view) {
    // Nothing is drawn until a mouse move has copied a first point.
    if (!NIL_P(cursorPoint_->Get())) cursorPoint_->Draw(view);
    return Qtrue;
}

void LightTargetTool::AimAt(VALUE point) {
    SmartRubyPointer& light = light_->Pointer();
    // With no light held, a click changes nothing and is still reported as handled.
    if (NIL_P(light.Value())) return;
    SmartRubyPointer transformation(values_.get(), light.Call(dictionary_->id_transformation));
    SmartRubyPointer origin(values_.get(), transformation.Call(dictionary_->id_origin));
    SmartRubyPointer axis(values_.get(), origin.Call(dictionary_->id_vector_to, point));
    SmartRubyPointer transformationClass(values_.get(), dictionary_->cls_Geom_Transformation);
    // Geom::Transformation.new(point, vector) puts the z axis along the vector at the point: a
    // light at the origin clicked towards (0,0,10) keeps its origin and has its z axis along
    // (0,0,10).
    SmartRubyPointer aimed(values_.get(), transformationClass.Call(dictionary_->id_new, origin, axis));
    light.Call(dictionary_->id_transformation_set, aimed);
}

} // namespace ui

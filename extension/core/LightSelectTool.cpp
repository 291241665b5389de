/*
 * Picks a light with a left click: it ray-tests the model along the view's pick ray and takes the
 * first light component instance on the path that was hit. It then selects every instance of that
 * light's definition and opens the light editor on the one picked. The cursor is loaded the first
 * time the host asks for it and is kept for the tool's life.
 */
#include "LightSelectTool.h"

#include "Context.h"
#include "RubyCalls.h"
#include "RubyDictionary.h"
#include "rubyLight.h"

namespace ui {

LightSelectTool::~LightSelectTool() {
    cursor_.Release();
}

VALUE LightSelectTool::Activate() {
    SetStatusText("Select light to edit.");
    return Qtrue;
}

VALUE LightSelectTool::OnSetCursor() {
    // The cursor is registered with the tool's mark list and is loaded only once; later calls only
    // set it again.
    if (!cursor_) {
        cursor_ = new Cursor(this);
        cursor_->Load(kCursorFolder, "light_cursor.png", 0, 16);
    }
    cursor_->Set();
    return Qtrue;
}

VALUE LightSelectTool::FirstLightOnPath(VALUE path) {
    SmartRubyPointer entities(values_.get(), path);
    // The path is the entity array of a raytest hit; nil entries and entities that are not
    // component instances are skipped.
    const int count = orvelle::ruby::ValueToInt(entities.Call(dictionary_->id_length));
    for (int i = 0; i < count; ++i) {
        SmartRubyPointer entity(values_.get(), entities.Call(dictionary_->id_aref, i));
        if (NIL_P(entity.Value()) || !entity.IsKindOf(dictionary_->cls_Sketchup_ComponentInstance)) continue;
        if (orvelle::ruby::rubyLight::IsLight(values_.get(), entity.Value())) return entity.Value();
    }
    return Qnil;
}

void LightSelectTool::SelectLight(VALUE light) {
    SmartRubyPointer model(values_.get(), context_->GetModel());
    SmartRubyPointer picked(values_.get(), light);
    SmartRubyPointer definition(values_.get(), picked.Call(dictionary_->id_definition));
    SmartRubyPointer instances(values_.get(), definition.Call(dictionary_->id_instances));
    SmartRubyPointer selection(values_.get(), model.Call(dictionary_->id_selection));
    // The selection is cleared first, so only the instances of the picked light's definition
    // remain selected.
    selection.CallByName("clear");
    selection.Call(dictionary_->id_add, instances);
    context_->OpenLightEditor(picked.Value());
}

VALUE LightSelectTool::OnButtonDown(int button, VALUE, VALUE x, VALUE y, VALUE view) {
    if (button != 1) return Qfalse;
    // A tool object made in Ruby rather than through the application has no model.
    if (!context_) throw orvelle::ruby::RubyError::New(rb_eRuntimeError, "The light tool has no model.");
    SmartRubyPointer model(values_.get(), context_->GetModel());
    SmartRubyPointer ray(values_.get(), SmartRubyPointer(values_.get(), view).Call(dictionary_->id_pickray, x, y));
    SmartRubyPointer hit(values_.get(), model.Call(dictionary_->id_raytest, ray));
    // raytest answers nil on a miss and otherwise an array of the hit point followed by the entity
    // path, so at least two elements are needed.
    if (NIL_P(hit.Value()) || !RB_TYPE_P(hit.Value(), T_ARRAY) || RARRAY_LEN(hit.Value()) < 2) return Qfalse;
    SmartRubyPointer path(values_.get(), hit.Call(dictionary_->id_aref, 1));
    SmartRubyPointer light(values_.get(), FirstLightOnPath(path.Value()));
    if (!NIL_P(light.Value())) SelectLight(light.Value());
    // A hit counts as handled even when its path holds no light and nothing is selected.
    return Qtrue;
}

} // namespace ui

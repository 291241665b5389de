/*
 * Lets the user inspect and copy materials by pointing at faces. A pick resolves to a Side: the
 * face, whether the camera sees its back, and that side's own material. When that side has no
 * material, the pick ray is walked from the innermost entity outwards and the first material found
 * is used. That material is what the tooltip names, what a click opens in the editor, and what a
 * Shift click stores in source_. A later left-button release without Shift paints source_ onto the
 * face under the cursor, or onto the entity its material comes from, and then clears it.
 */
#include "rubyMaterialSelectTool.h"

#include "Context.h"
#include "RubyCalls.h"
#include "RubyDictionary.h"

#include <string>

namespace ui {
namespace {

const char* const kStatusText =
    "Hover over face to display tip with its material. Select to edit. Shift to drag and copy. ";

// Identifiers only this tool calls.
struct Ids {
    ID pickray = orvelle::ruby::RubyIntern("pickray");
    ID raytest = orvelle::ruby::RubyIntern("raytest");
};
// The function-local static interns both names on the first call only and reuses them afterwards.
const Ids& ToolIds() {
    static const Ids ids;
    return ids;
}

} // namespace

// cursor_ stays empty here; OnSetCursor creates it when first needed.
rubyMaterialSelectTool::rubyMaterialSelectTool() : source_(new ToolValue(this)) {
    SetStatusText(kStatusText);
}

rubyMaterialSelectTool::~rubyMaterialSelectTool() {
    source_.Release();
    cursor_.Release();
}

// Each activation drops any pending copy source.
VALUE rubyMaterialSelectTool::Activate() {
    source_->Set(Qnil);
    SetStatusText(kStatusText);
    OpenEditor(Qnil);
    return Qtrue;
}

VALUE rubyMaterialSelectTool::Deactivate(VALUE) {
    source_->Set(Qnil);
    return Qtrue;
}

void rubyMaterialSelectTool::OpenEditor(VALUE material) {
    // A tool made outside the application's selectors has no model and no editor.
    if (context_) context_->OpenMaterialEditor(material);
}

// False when the pick misses or hits no face.
bool rubyMaterialSelectTool::PickSide(SmartRubyPointer& picked, VALUE x, VALUE y, VALUE view, Side& side) {
    return PickInputPoint(picked, view, x, y, Qnil) && SideOf(picked, view, side);
}

// The face normal is moved into model space by the pick's transformation and dotted with the
// vector from the hit to the eye; a negative product means the back is seen. Example: normal
// (0,0,1) with the eye above the hit gives a positive product, so the front is seen.
bool rubyMaterialSelectTool::SideOf(SmartRubyPointer& picked, VALUE view, Side& side) {
    SmartRubyPointer face(values_.get(), picked.Call(dictionary_->id_face));
    if (NIL_P(face.Value())) return false;
    SmartRubyPointer position(values_.get(), picked.Call(dictionary_->id_position));
    SmartRubyPointer camera(values_.get(), SmartRubyPointer(values_.get(), view).Call(dictionary_->id_camera));
    SmartRubyPointer eye(values_.get(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer transformation(values_.get(), picked.Call(dictionary_->id_transformation));
    SmartRubyPointer normal(values_.get(), face.Call(dictionary_->id_normal));
    SmartRubyPointer placed(values_.get(), normal.Call(dictionary_->id_transform, transformation));
    SmartRubyPointer toEye(values_.get(), position.Call(dictionary_->id_vector_to, eye));
    // Seen exactly edge-on, a face counts as showing its front.
    side.back = ToFloat(placed.Call(dictionary_->id_dot, toEye)) < 0.0f;
    side.face = face.Value();
    side.material = face.Call(side.back ? dictionary_->id_back_material : dictionary_->id_material);
    return true;
}

// raytest answers nil or a pair whose element 1 is the path of entities hit. The loop runs from
// the last element to the first, skipping nil entries, and answers the first material found, or
// the entity holding it when wantOwner is set. Only a Face is asked for back_material.
VALUE rubyMaterialSelectTool::FindAlongRay(VALUE x, VALUE y, VALUE view, bool back, bool wantOwner) {
    SmartRubyPointer viewHeld(values_.get(), view);
    SmartRubyPointer ray(values_.get(), viewHeld.Call(ToolIds().pickray, x, y));
    SmartRubyPointer model(values_.get(), viewHeld.Call(dictionary_->id_model));
    SmartRubyPointer hit(values_.get(), model.Call(ToolIds().raytest, ray));
    if (NIL_P(hit.Value())) return Qnil;
    SmartRubyPointer path(values_.get(), hit.Call(dictionary_->id_aref, 1));
    if (NIL_P(path.Value())) return Qnil;
    const long count = orvelle::ruby::ValueToInt(path.Call(dictionary_->id_length));
    for (long i = count - 1; i >= 0; --i) {
        SmartRubyPointer element(values_.get(), path.Call(dictionary_->id_aref, static_cast<int>(i)));
        if (NIL_P(element.Value())) continue;
        const bool faceBack = back && element.IsKindOf(dictionary_->cls_Sketchup_Face);
        SmartRubyPointer material(values_.get(),
                                  element.Call(faceBack ? dictionary_->id_back_material : dictionary_->id_material));
        if (!NIL_P(material.Value())) return wantOwner ? element.Value() : material.Value();
    }
    return Qnil;
}

VALUE rubyMaterialSelectTool::FindInheritedMaterial(VALUE x, VALUE y, VALUE view, bool back) {
    return FindAlongRay(x, y, view, back, false);
}

VALUE rubyMaterialSelectTool::FindMaterialOwner(VALUE x, VALUE y, VALUE view, bool back) {
    return FindAlongRay(x, y, view, back, true);
}

VALUE rubyMaterialSelectTool::OnMouseMove(int button, VALUE flags, VALUE x, VALUE y, VALUE view) {
    std::string prefix = "Edit: ";
    // The prefix becomes Paste onto: only while button 1 is down with Shift held and a source is
    // stored.
    if (button == 1 && IsHeld(orvelle::ruby::ValueToInt(flags), dictionary_->CONSTRAIN_MODIFIER_MASK) &&
        !NIL_P(source_->Get()))
        prefix = "Paste onto: ";
    SmartRubyPointer picked(values_.get());
    Side side;
    // A miss leaves the current tooltip as it is.
    if (!PickSide(picked, x, y, view, side)) return Qtrue;
    SmartRubyPointer material(values_.get(), side.material);
    if (NIL_P(material.Value())) {
        material = FindInheritedMaterial(x, y, view, side.back);
        // Example: a face with no material inside a painted group shows Edit: (group/component)
        // followed by the group's material name.
        if (!NIL_P(material.Value())) prefix += "(group/component) ";
    }
    SmartRubyPointer viewHeld(values_.get(), view);
    if (NIL_P(material.Value())) {
        viewHeld.Call(dictionary_->id_tooltip_set, "<Default> Apply material before editing!");
        return Qtrue;
    }
    const std::string name = orvelle::ruby::RubyStringBytes(material.Call(dictionary_->id_name));
    viewHeld.Call(dictionary_->id_tooltip_set, prefix + name);
    return Qtrue;
}

// With Shift held, the found material becomes the copy source; otherwise the editor opens on it. A
// click that finds no material changes nothing.
VALUE rubyMaterialSelectTool::OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view) {
    if (button != 1) return Qfalse;
    SmartRubyPointer picked(values_.get());
    Side side;
    if (!PickSide(picked, x, y, view, side)) return Qtrue;
    SmartRubyPointer material(values_.get(), side.material);
    if (NIL_P(material.Value())) material = FindInheritedMaterial(x, y, view, side.back);
    if (NIL_P(material.Value())) return Qtrue;
    if (IsHeld(orvelle::ruby::ValueToInt(flags), dictionary_->CONSTRAIN_MODIFIER_MASK))
        source_->Set(material.Value());
    else
        OpenEditor(material.Value());
    return Qtrue;
}

VALUE rubyMaterialSelectTool::OnButtonUp(int button, VALUE flags, VALUE x, VALUE y, VALUE view) {
    if (button != 1) return Qfalse;
    // The copy waits for a release without Shift.
    if (IsHeld(orvelle::ruby::ValueToInt(flags), dictionary_->CONSTRAIN_MODIFIER_MASK)) return Qtrue;
    // A release without a stored source is nothing to paste.
    if (NIL_P(source_->Get())) return Qtrue;
    SmartRubyPointer picked(values_.get());
    if (!PickInputPoint(picked, view, x, y, Qnil)) return Qtrue;
    Side side;
    if (SideOf(picked, view, side)) {
        SmartRubyPointer target(values_.get(), side.face);
        // When the seen side has no own material, the paint goes to the entity whose material it
        // inherits; if the ray finds none, nothing is painted.
        if (NIL_P(side.material)) target = FindMaterialOwner(x, y, view, side.back);
        if (!NIL_P(target.Value())) {
            // A group or component has no back material.
            const bool face = target.IsKindOf(dictionary_->cls_Sketchup_Face);
            target.Call(face && side.back ? dictionary_->id_back_material_set : dictionary_->id_material_set,
                        source_->Pointer());
            OpenEditor(source_->Get());
        }
    }
    // After any release without Shift the source is cleared, whether or not the paint landed, so
    // each copy pastes at most once.
    source_->Set(Qnil);
    return Qtrue;
}

// The cursor image is created and loaded on the first call only; every call then sets it.
VALUE rubyMaterialSelectTool::OnSetCursor() {
    if (!cursor_) {
        cursor_ = new Cursor(this);
        cursor_->Load(kCursorFolder, "paint_cursor.png", 0, 16);
    }
    cursor_->Set();
    return Qtrue;
}

} // namespace ui

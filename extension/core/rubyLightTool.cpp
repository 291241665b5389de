/*
 * Runs the click sequence shared by the light placement tools as a small state machine in state_.
 * State 0 waits for the reference click, 1 for the light's position and 2 for a third point, and
 * each Take*Point step answers the next state. Mouse clicks and text typed into the value box both
 * feed the current step: a click is picked with the previous click as inference reference, and
 * typed text offsets the reference towards the cursor by the typed length. CreateLight builds each
 * light as a named component instance inside one host undo operation and puts it on the light
 * layer.
 */
#include "rubyLightTool.h"

#include "Context.h"
#include "OperationCapsule.h"
#include "RubyCalls.h"
#include "RubyDictionary.h"
#include "StringUtils.h"
#include "rubyPointLight.h"
#include "rubySpotLight.h"

#include <cmath>

namespace ui {
namespace {

constexpr int kEscapeKey = 27;
// The status bar field that OnMouseMove fills with the distance from the last click to the cursor.
constexpr int kVcbValueField = 2;
// EnsureLightLayer and CreateLight both look the layer up by this name, so the two must agree.
constexpr const char* kLightLayer = "OVL_Light_Layer";

// Float, Fixnum and Bignum count as numbers; TypedLength treats any other result of to_l, nil
// included, as unreadable.
bool IsNumber(VALUE value) {
    return RB_FLOAT_TYPE_P(value) || FIXNUM_P(value) || RB_TYPE_P(value, T_BIGNUM);
}

} // namespace

// Each InputPoint and ToolValue is created with this tool as its owner; the destructor releases
// them in reverse order.
rubyLightTool::rubyLightTool(const char* referencePrompt, const char* positionPrompt)
    : referencePrompt_(referencePrompt),
      positionPrompt_(positionPrompt),
      cursorPoint_(new InputPoint(this)),
      referencePoint_(new InputPoint(this)),
      firstPoint_(new ToolValue(this)),
      secondPoint_(new ToolValue(this)) {}

rubyLightTool::~rubyLightTool() {
    secondPoint_.Release();
    firstPoint_.Release();
    referencePoint_.Release();
    cursorPoint_.Release();
}

// Goes back to state 0 and clears every picked point and the lock key. Activate, Deactivate and,
// through Activate, OnCancel all pass through here.
void rubyLightTool::Reset() {
    state_ = 0;
    cursorPoint_->Set(Qnil);
    referencePoint_->Set(Qnil);
    firstPoint_->Set(Qnil);
    secondPoint_->Set(Qnil);
    lockedKey_ = 0;
}

VALUE rubyLightTool::Activate() {
    Reset();
    ShowReferencePrompt();
    return Qtrue;
}

void rubyLightTool::ShowReferencePrompt() {
    SetStatusText(referencePrompt_);
}

VALUE rubyLightTool::Deactivate(VALUE view) {
    Reset();
    // Redraws the view so the markers and rubber bands of the abandoned placement disappear.
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    return Qtrue;
}

VALUE rubyLightTool::PickReference() const {
    // In state 0 the pick has no reference, so the first click snaps freely.
    return state_ != 0 ? referencePoint_->Get() : Qnil;
}

// If the pick fails, the cursor point keeps its last value and Qfalse is answered. From state 1
// on, the value field shows the distance from the last click to the cursor, as the host's to_s
// text of that length.
VALUE rubyLightTool::OnMouseMove(int, VALUE, VALUE x, VALUE y, VALUE view) {
    SmartRubyPointer picked(values_.get());
    if (!PickInputPoint(picked, view, x, y, PickReference())) return Qfalse;
    cursorPoint_->CopyFrom(picked.Value());
    cursorPoint_->ShowTooltip(view);
    if (state_ != 0) {
        SmartRubyPointer from(values_.get(), referencePoint_->GetPosition());
        SmartRubyPointer to(values_.get(), cursorPoint_->GetPosition());
        SmartRubyPointer distance(values_.get(), from.Call(dictionary_->id_distance, to));
        SmartRubyPointer text(values_.get(), distance.Call(dictionary_->id_to_s));
        SmartRubyPointer(values_.get(), dictionary_->cls_Sketchup)
            .Call(dictionary_->id_set_status_text, text, kVcbValueField);
    }
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    return Qtrue;
}

// A state outside 0..2 is answered unchanged, so the tool stays in it.
int rubyLightTool::TakePoint(VALUE point) {
    switch (state_) {
    case 0:
        return TakeFirstPoint(point);
    case 1:
        return TakeSecondPoint(point);
    case 2:
        return TakeThirdPoint(point);
    default:
        return state_;
    }
}

// Only button 1 is handled. Both the cursor and the reference take the picked point, so this click
// becomes the reference for the next pick and for typed distances. The step's answer becomes the
// new state.
VALUE rubyLightTool::OnButtonDown(int button, VALUE, VALUE x, VALUE y, VALUE view) {
    if (button != 1) return Qfalse;
    SmartRubyPointer picked(values_.get());
    if (!PickInputPoint(picked, view, x, y, PickReference())) return Qfalse;
    cursorPoint_->CopyFrom(picked.Value());
    referencePoint_->CopyFrom(picked.Value());
    SmartRubyPointer point(values_.get(), referencePoint_->GetPosition());
    state_ = TakePoint(point.Value());
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    return Qtrue;
}

// A lock_inference call with no points releases any lock; clearing lockedKey_ lets the next
// constrain key press lock again.
void rubyLightTool::UnlockInference(VALUE view) {
    SmartRubyPointer target(values_.get(), view);
    target.Call(dictionary_->id_lock_inference);
    lockedKey_ = 0;
    target.Call(dictionary_->id_invalidate);
}

// Fresh InputPoint copies are passed, so later picks that overwrite cursorPoint_ and
// referencePoint_ leave the locked points alone. With no reference yet, the lock uses the cursor
// alone. lockedKey_ is set only when the view reports the lock took, so a second press of that key
// can release it.
void rubyLightTool::LockInference(VALUE view) {
    SmartRubyPointer target(values_.get(), view);
    SmartRubyPointer inputPointClass(values_.get(), dictionary_->cls_Sketchup_InputPoint);
    SmartRubyPointer cursorCopy(values_.get(), inputPointClass.Call(dictionary_->id_new));
    cursorCopy.Call(dictionary_->id_copy_bang, cursorPoint_->Get());
    if (NIL_P(referencePoint_->Get())) {
        target.Call(dictionary_->id_lock_inference, cursorCopy);
    } else {
        SmartRubyPointer referenceCopy(values_.get(), inputPointClass.Call(dictionary_->id_new));
        referenceCopy.Call(dictionary_->id_copy_bang, referencePoint_->Get());
        target.Call(dictionary_->id_lock_inference, cursorCopy, referenceCopy);
    }
    if (target.Call(dictionary_->id_inference_locked_p) == Qtrue) {
        lockedKey_ = dictionary_->CONSTRAIN_MODIFIER_KEY;
        target.Call(dictionary_->id_invalidate);
    } else {
        lockedKey_ = 0;
    }
}

VALUE rubyLightTool::OnKeyDown(VALUE key, VALUE repeat, VALUE, VALUE view) {
    const int code = orvelle::ruby::ValueToInt(key);
    const int repeats = orvelle::ruby::ValueToInt(repeat);
    // Only first presses count (repeat 1). Pressing the locking key again, or Escape, unlocks.
    // Example: Shift down locks and stores its code; a second Shift press matches lockedKey_ and
    // unlocks.
    if (repeats == 1 && (code == lockedKey_ || code == kEscapeKey)) {
        UnlockInference(view);
        return INT2FIX(0);
    }
    // Locking needs a cursor point to lock on.
    if (NIL_P(cursorPoint_->Get()) || code != dictionary_->CONSTRAIN_MODIFIER_KEY || repeats != 1) return Qfalse;
    LockInference(view);
    return Qtrue;
}

// Any key release drops the lock, so the lock holds only while the key stays down.
VALUE rubyLightTool::OnKeyUp(VALUE, VALUE, VALUE, VALUE view) {
    UnlockInference(view);
    return Qtrue;
}

// Restarts from state 0 and releases any inference lock. Only a cancel that arrives while already
// in state 0 goes on to RubyTool::OnCancel, so the first cancel abandons the current light and
// only a second one reaches the base.
VALUE rubyLightTool::OnCancel(VALUE reason, VALUE view) {
    const int before = state_;
    Activate();
    SmartRubyPointer target(values_.get(), view);
    target.Call(dictionary_->id_lock_inference);
    target.Call(dictionary_->id_invalidate);
    if (before == 0) RubyTool::OnCancel(reason, view);
    return Qtrue;
}

// Draws a dash-dot line in the color set_color_from_line chooses for the segment: two pixels wide
// while inference is locked, otherwise one.
void rubyLightTool::DrawRubberBand(SmartRubyPointer& view, VALUE from, VALUE to) {
    view.Call(dictionary_->id_set_color_from_line, from, to);
    view.Call(dictionary_->id_line_stipple_set, "-.-");
    view.Call(dictionary_->id_line_width_set, lockedKey_ != 0 ? 2 : 1);
    view.Call(dictionary_->id_draw_line, from, to);
}

// State 0 draws only the cursor. Later states mark the first point in red. State 1 runs a band to
// the cursor; state 2 also marks the second point, with a band from first to second and another
// from second to cursor. Any other state draws only the first point.
VALUE rubyLightTool::Draw(VALUE view) {
    const bool hasCursor = !NIL_P(cursorPoint_->Get());
    if (state_ == 0) {
        if (hasCursor) cursorPoint_->Draw(view);
        return Qtrue;
    }
    SmartRubyPointer target(values_.get(), view);
    const VALUE first = firstPoint_->Get();
    target.Call(dictionary_->id_draw_points, first, 6.0, 1.0, "red");
    if (hasCursor) cursorPoint_->Draw(view);
    SmartRubyPointer end(values_.get());
    if (state_ == 1) {
        if (!hasCursor) return Qtrue;
        end = cursorPoint_->GetPosition();
    } else if (state_ == 2) {
        end = secondPoint_->Get();
        target.Call(dictionary_->id_draw_points, end, 6.0, 1.0, "red");
    } else {
        return Qtrue;
    }
    DrawRubberBand(target, first, end.Value());
    if (state_ == 2 && hasCursor) {
        SmartRubyPointer cursor(values_.get(), cursorPoint_->GetPosition());
        DrawRubberBand(target, secondPoint_->Get(), cursor.Value());
    }
    return Qtrue;
}

VALUE rubyLightTool::EnableVCB() {
    // The value box takes input only after the reference click, which matches the early return in
    // OnUserText.
    return state_ != 0 ? Qtrue : Qfalse;
}

// Any Ruby error from to_l other than an interrupt beeps, reports invalid text and clears the
// value field; interrupts are rethrown so they still stop the Ruby side.
double rubyLightTool::TypedLength(VALUE text) {
    SmartRubyPointer typed(values_.get(), text);
    try {
        SmartRubyPointer length(values_.get(), typed.Call(dictionary_->id_to_l));
        if (!IsNumber(length.Value())) return 0;
        double value = 0;
        orvelle::ruby::TryValueToDouble(length.Value(), value);
        return value;
    } catch (const orvelle::ruby::RubyError& error) {
        if (error.Interrupts()) throw;
        orvelle::ruby::RubyEval("UI.beep");
        orvelle::ruby::RubyEval("Sketchup.set_status_text(\"Invalid text entered\")");
        orvelle::ruby::RubyEval("Sketchup.set_status_text(\"\", SB_VCB_VALUE)");
        return 0;
    }
}

// The cursor supplies only the direction; its own distance from the reference is replaced by the
// typed length.
VALUE rubyLightTool::TypedPoint(double length) {
    SmartRubyPointer from(values_.get(), referencePoint_->GetPosition());
    SmartRubyPointer to(values_.get(), cursorPoint_->GetPosition());
    SmartRubyPointer direction(values_.get(), from.Call(dictionary_->id_vector_to, to));
    return from.Call(dictionary_->id_offset, direction, length);
}

// Adds a temporary construction point at the typed point, picks at its screen position so the
// reference lands on it, then erases the marker. If the pick fails, the reference stays where it
// was.
void rubyLightTool::MoveReferenceTo(VALUE point, VALUE view) {
    SmartRubyPointer entities(values_.get(), ActiveEntities());
    SmartRubyPointer marker(values_.get(), entities.Call(dictionary_->id_add_cpoint, point));
    SmartRubyPointer screen(values_.get(),
                            SmartRubyPointer(values_.get(), view).Call(dictionary_->id_screen_coords, point));
    const float x = ToFloat(SmartRubyPointer(values_.get(), screen.Call(dictionary_->id_x)).Value());
    const float y = ToFloat(SmartRubyPointer(values_.get(), screen.Call(dictionary_->id_y)).Value());
    SmartRubyPointer picked(values_.get());
    if (PickInputPoint(picked, view, SmartRubyPointer::NewFloat(x), SmartRubyPointer::NewFloat(y), Qnil))
        referencePoint_->CopyFrom(picked.Value());
    entities.Call(dictionary_->id_erase_entities, marker);
}

// Example: reference at the origin, cursor out along x, typed 100 gives (100,0,0). In state 1 the
// reference moves there first, so later picks and typed lengths start from the light's position;
// state 2 leaves it in place.
VALUE rubyLightTool::OnUserText(VALUE text, VALUE view) {
    if (state_ == 0) return Qfalse;
    const double length = TypedLength(text);
    // A typed infinity or NaN has no place in the model: it is ignored like a 0.
    if (!std::isfinite(length) || static_cast<float>(length) == 0.0f) return Qfalse;
    // The length passes through float, so a value such as 1e-50 that rounds to 0 as a float was
    // already rejected above.
    SmartRubyPointer point(values_.get(), TypedPoint(static_cast<float>(length)));
    if (state_ == 1) {
        MoveReferenceTo(point.Value(), view);
        state_ = TakeSecondPoint(point.Value());
    } else if (state_ == 2) {
        state_ = TakeThirdPoint(point.Value());
    }
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    return Qtrue;
}

// Grows the base bounding box by the cursor and by each point already placed in the current state,
// the same points Draw shows.
VALUE rubyLightTool::GetExtents() {
    SmartRubyPointer box(values_.get(), RubyTool::GetExtents());
    if (!NIL_P(cursorPoint_->Get())) {
        SmartRubyPointer cursor(values_.get(), cursorPoint_->GetPosition());
        box.Call(dictionary_->id_add, cursor);
    }
    if (state_ == 1 || state_ == 2) box.Call(dictionary_->id_add, firstPoint_->Get());
    if (state_ == 2) box.Call(dictionary_->id_add, secondPoint_->Get());
    return box.Value();
}

// Stores the reference click, asks for the position and answers 1.
int rubyLightTool::TakeFirstPoint(VALUE point) {
    firstPoint_->Set(point);
    SetStatusText(positionPrompt_);
    return 1;
}

// The base step only stores the point and answers 2; pointLightTool overrides it to build the
// light and answer 0.
int rubyLightTool::TakeSecondPoint(VALUE point) {
    secondPoint_->Set(point);
    return 2;
}

// The base third step ends the placement at 0 without building anything.
int rubyLightTool::TakeThirdPoint(VALUE) {
    return 0;
}

VALUE rubyLightTool::Model() const {
    // A tool object made in Ruby rather than through the application has no model.
    if (!context_) throw orvelle::ruby::RubyError::New(rb_eRuntimeError, "The light tool has no model.");
    return context_->GetModel();
}

VALUE rubyLightTool::ActiveEntities() {
    SmartRubyPointer model(values_.get(), Model());
    return model.Call(dictionary_->id_active_entities);
}

// The layer is added only when looking it up by name gives nil, so repeated calls add no
// duplicates.
void rubyLightTool::EnsureLightLayer() {
    SmartRubyPointer model(values_.get(), Model());
    SmartRubyPointer layers(values_.get(), model.Call(dictionary_->id_layers));
    if (NIL_P(layers.Call(dictionary_->id_aref, kLightLayer))) layers.Call(dictionary_->id_add, kLightLayer);
}

// Example: a parent named Room gives Room.PointLight. A nil entity list, a parent that has no name
// or is nil, and an empty or non-string name all give the bare base name.
std::wstring rubyLightTool::LightName(const char* baseName) {
    SmartRubyPointer entities(values_.get(), ActiveEntities());
    if (NIL_P(entities.Value())) return ToWide(baseName);
    SmartRubyPointer parent(values_.get(), entities.Call(dictionary_->id_parent));
    if (NIL_P(parent.Value()) || !parent.RespondsTo(dictionary_->id_name)) return ToWide(baseName);
    SmartRubyPointer name(values_.get(), parent.Call(dictionary_->id_name));
    const std::string parentName =
        orvelle::ruby::IsRubyString(name.Value()) ? orvelle::ruby::RubyStringBytes(name.Value()) : std::string();
    if (parentName.empty()) return ToWide(baseName);
    return ToWide(parentName + "." + baseName);
}

void rubyLightTool::CreatePointLight(VALUE position) {
    CreateLight(Kind::Point, position, Qnil);
}

void rubyLightTool::CreateSpotLight(VALUE position, VALUE target) {
    CreateLight(Kind::Spot, position, target);
}

void rubyLightTool::CreateLight(Kind kind, VALUE position, VALUE target) {
    // Model() comes first: it throws when there is no context, before context_ is dereferenced for
    // the undo operation.
    SmartRubyPointer model(values_.get(), Model());
    // Every edit below, up to the layer assignment, falls within this capsule's lifetime, which
    // ends when the method returns.
    orvelle::ruby::OperationCapsule undo("(ov) Insert Light", context_->GetOperation());
    SmartRubyPointer entities(values_.get(), ActiveEntities());
    SmartRubyPointer group(values_.get(), entities.Call(dictionary_->id_add_group));
    SmartRubyPointer transformationClass(values_.get(), dictionary_->cls_Geom_Transformation);
    SmartRubyPointer transformation(values_.get());
    // A point light is only translated to its position; a spot light is also oriented along the
    // vector from its position to its target.
    if (kind == Kind::Point) {
        transformation = transformationClass.Call(dictionary_->id_new, position);
    } else {
        SmartRubyPointer from(values_.get(), position);
        SmartRubyPointer axis(values_.get(), from.Call(dictionary_->id_vector_to, target));
        transformation = transformationClass.Call(dictionary_->id_new, position, axis);
    }
    SmartRubyPointer instance(values_.get(), group.Call(dictionary_->id_to_component));
    SmartRubyPointer definition(values_.get(), instance.Call(dictionary_->id_definition));
    if (kind == Kind::Point) {
        definition.Call(dictionary_->id_name_set, "ovl_pointlight");
        instance.Call(dictionary_->id_transformation_set, transformation);
    } else {
        instance.Call(dictionary_->id_transformation_set, transformation);
        definition.Call(dictionary_->id_name_set, "ovl_spotlight");
    }

    SmartRubyPointer materials(values_.get(), model.Call(dictionary_->id_materials));
    // Every light receives the material answered by materials.add, set to white at alpha 0.25.
    SmartRubyPointer material(values_.get(), materials.Call(dictionary_->id_add, "OrVelle"));
    SmartRubyPointer colorClass(values_.get(), dictionary_->cls_Sketchup_Color);
    SmartRubyPointer white(values_.get(), colorClass.Call(dictionary_->id_new, 255, 255, 255));
    material.Call(dictionary_->id_color_set, white);
    material.Call(dictionary_->id_alpha_set, 0.25);
    instance.Call(dictionary_->id_material_set, material);

    const std::wstring name = LightName(kind == Kind::Point ? "PointLight" : "SpotLight");
    // The light object is created with this tool as its owner and held by this local
    // reference_pointer.
    reference_pointer<orvelle::ruby::rubyLight> light;
    if (kind == Kind::Point)
        light = new orvelle::ruby::rubyPointLight(instance.Value(), this);
    else
        light = new orvelle::ruby::rubySpotLight(instance.Value(), this);
    light->SetName(name.c_str());
    light->BuildProxyGeometry();

    EnsureLightLayer();
    SmartRubyPointer layers(values_.get(), model.Call(dictionary_->id_layers));
    SmartRubyPointer layer(values_.get(), layers.Call(dictionary_->id_aref, kLightLayer));
    instance.Call(dictionary_->id_layer_set, layer);
}

} // namespace ui

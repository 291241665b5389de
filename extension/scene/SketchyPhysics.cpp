/*
 * Drives the physics add-on's three forms through their Ruby classes. Start checks that a form's
 * constants exist and creates its client. Step calls nextFrame once per frame. Stop clears the
 * active view's animation, then stops and resets or rewinds the client. Step and Stop answer false
 * until a client exists.
 */
#include "SketchyPhysics.h"

#include "RubyDictionary.h"

namespace orvelle {

namespace {

// Lines end with CR LF, as the add-on's own Ruby files do.
constexpr const char* kHackClass =
    "class SketchyPhysicsHack < SketchyPhysicsClient\r\n"
    "def special_pause_reset\r\n"
    "@@bPause=false\r\n"
    "end\r\n"
    "end\r\n";

} // namespace

SketchyPhysics::SketchyPhysics(VALUE model, iface::IMarkList* owner)
    : BaseMarked(owner), model_(std::make_unique<SmartRubyPointer>(Values(), model)) {}

// Each held value is cleared to nil before its holder is released.
SketchyPhysics::~SketchyPhysics() {
    if (client_) client_->Set(Qnil);
    model_->Set(Qnil);
    client_.reset();
    model_.reset();
}

bool SketchyPhysics::ConstantDefined(VALUE holder, const char* name) const {
    SmartRubyPointer scope(Values(), holder);
    // Only an answer of exactly true counts, so nil or any other value gives false.
    return scope.Call(dictionary_->id_const_defined_p, name) == Qtrue;
}

bool SketchyPhysics::OwnConstantDefined(VALUE module, const char* name) const {
    SmartRubyPointer scope(Values(), module);
    // The false argument limits the lookup to the module's own constants and leaves out inherited
    // and top-level ones.
    return scope.Call(dictionary_->id_const_defined_p, name, false) == Qtrue;
}

bool SketchyPhysics::CreateClient(const char* classPath) {
    // Start confirms the constant exists first, so this evaluation names a defined class.
    SmartRubyPointer made(Values(), ruby::RubyEval(classPath));
    if (!made.RespondsTo(dictionary_->id_new)) return false;
    // The holder exists before new is called, so if new raises, client_ holds nil and HasClient
    // stays false.
    client_ = std::make_unique<SmartRubyPointer>(Values(), Qnil);
    *client_ = made.Call(dictionary_->id_new);
    return true;
}

bool SketchyPhysics::HasClient() const {
    return client_ && !NIL_P(client_->Value());
}

bool SketchyPhysics::StepClient(int count, VALUE view, bool pauseReset) {
    if (!HasClient()) return false;
    SmartRubyPointer shown(Values(), view);
    // Only the older form asks for this, and a class without the method is simply stepped.
    if (pauseReset && client_->RespondsTo(dictionary_->id_special_pause_reset))
        client_->Call(dictionary_->id_special_pause_reset);
    // A count of zero or less steps nothing but still answers true.
    for (int i = 0; i < count; ++i) client_->Call(dictionary_->id_nextFrame, shown);
    return true;
}

bool SketchyPhysics::StopClient(ID finish) {
    if (!HasClient()) return false;
    SmartRubyPointer view(Values(), model_->Call(dictionary_->id_active_view));
    view.Call(dictionary_->id_animation_set, Qnil);
    client_->Call(dictionary_->id_stop);
    // The finishing method is resetSimulation or rewind, depending on the form.
    client_->Call(finish);
    return true;
}

bool SketchyPhysics2Hack::Start() {
    if (!ConstantDefined(dictionary_->cls_Object, "SketchyPhysicsClient")) return false;
    // The subclass is evaluated at most once per process, and later starts reuse it.
    if (!ConstantDefined(dictionary_->cls_Object, "SketchyPhysicsHack")) ruby::RubyEval(kHackClass);
    return CreateClient("SketchyPhysicsHack");
}

bool SketchyPhysics2Hack::Step(int count, VALUE view) {
    return StepClient(count, view, true);
}
bool SketchyPhysics2Hack::Stop() {
    return StopClient(dictionary_->id_resetSimulation);
}

bool SketchyPhysics3Client::Start() {
    if (!ConstantDefined(dictionary_->cls_Object, "MSketchyPhysics3")) return false;
    SmartRubyPointer module(Values(), ruby::RubyEval("MSketchyPhysics3"));
    // A plain const_defined? would also find the top-level SketchyPhysicsClient.
    if (!OwnConstantDefined(module.Value(), "SketchyPhysicsClient")) return false;
    return CreateClient("MSketchyPhysics3::SketchyPhysicsClient");
}

bool SketchyPhysics3Client::Step(int count, VALUE view) {
    return StepClient(count, view, false);
}
bool SketchyPhysics3Client::Stop() {
    return StopClient(dictionary_->id_resetSimulation);
}

bool SketchyPhysics3Replay::Start() {
    if (!ConstantDefined(dictionary_->cls_Object, "SketchyReplay")) return false;
    SmartRubyPointer module(Values(), ruby::RubyEval("SketchyReplay"));
    // A plain check would let the module find itself.
    if (!OwnConstantDefined(module.Value(), "SketchyReplay")) return false;
    return CreateClient("SketchyReplay::SketchyReplay");
}

bool SketchyPhysics3Replay::Step(int count, VALUE view) {
    return StepClient(count, view, false);
}
bool SketchyPhysics3Replay::Stop() {
    return StopClient(dictionary_->id_rewind);
}

} // namespace orvelle

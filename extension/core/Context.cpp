/*
 * Keeps one open host model for the GUI and hands out the render object, the scene iterator, the
 * undo operations and new camera and environment settings, all registered with the same mark list
 * as the context. The render and the scene iterator are each kept twice: a holder owns the
 * reference, and a raw pointer reaches the concrete class for Stop and LetGoOfModel. Closing the
 * model runs LetGoOfModel, which stops the render, has each part drop the model and then clears
 * the context's own model value. The destructor stops the render before letting the parts go.
 */
#include "Context.h"

#include "Camera.h"
#include "ContextOwner.h"
#include "Environment.h"
#include "GuiEntry.h"
#include "GuiInterop.h"
#include "OperationCapsule.h"
#include "Render.h"
#include "RubyDictionary.h"
#include "rubyLight.h"
#include "rubyMaterial.h"
#include "rubyOperation.h"
#include "rubySceneIterator.h"

namespace orvelle {

// The model sits in a ToolValue registered with the mark list, so it stays marked for as long as
// the context holds it.
Context::Context(ContextOwner* app, VALUE model, int contextId, iface::IMarkList* owner)
    : Markable(owner), model_(new ui::ToolValue(owner)), app_(app), markOwner_(owner), contextId_(contextId) {
    model_->Set(model);
    auto* render = new Render(this, owner);
    // The cast goes through IRender, so the holder keeps the reference_data base reached from the
    // interface the GUI is given.
    renderHolder_ = static_cast<reference_data*>(static_cast<iface::IRender*>(render));
    render_ = render;
    auto* sceneIterator = new ruby::rubySceneIterator(this, owner);
    sceneIteratorHolder_ = sceneIterator;
    sceneIterator_ = sceneIterator;
    // The operations register themselves as the model's own (rubyOperation::OfModel) for as long
    // as they live.
    operation_ = new ruby::rubyOperation(model, owner);
}

void Context::LetGoOfModel() {
    // A nil model means the model was already let go of, which makes a second call do nothing.
    if (NIL_P(model_->Get())) return;
    // The render stops before anything lets go of the model, so no running render reads a model
    // that is being dropped.
    render_->Stop();
    render_->LetGoOfModel();
    sceneIterator_->LetGoOfModel();
    operation_->LetGoOfModel();
    // Cleared last, after every part has dropped its own hold on the model.
    model_->Set(Qnil);
}

// The render stops first, and each raw pointer is cleared before its holder is released, so no
// pointer is left to an object that may already be freed.
Context::~Context() {
    if (render_) render_->Stop();
    render_ = nullptr;
    renderHolder_.Release();
    sceneIterator_ = nullptr;
    sceneIteratorHolder_.Release();
    operation_.Release();
    model_.Release();
}

iface::IRender* Context::GetRender() {
    return render_;
}
iface::ISceneIterator* Context::GetSceneIterator() {
    return sceneIterator_;
}

iface::ICamera* Context::CreateCamera() {
    return MakeCamera();
}

iface::IEnvironment* Context::CreateEnvironment() {
    return MakeEnvironment();
}

Camera* Context::MakeCamera() {
    return FromGui(nullptr, [&] { return new Camera(GetModel(), markOwner_); });
}

Environment* Context::MakeEnvironment() {
    return FromGui(nullptr, [&] { return new Environment(GetModel(), markOwner_); });
}

iface::ILibrary* Context::GetLibrary() {
    return app_->GetLibrary();
}
iface::IOperation* Context::GetOperation() {
    return operation_.get();
}
GuiInterop* Context::GetGuiInterop() const {
    return app_->GetGuiInterop();
}

bool Context::SelectMaterialTool() {
    return FromGui(false, [&] { return app_->SelectMaterialTool(); });
}

bool Context::SelectLightTool() {
    return FromGui(false, [&] { return app_->SelectLightTool(); });
}

bool Context::IsModelValid() {
    // A nil model answers false without calling the host, and anything other than Qtrue from
    // valid? also counts as invalid.
    return FromGui(false,
                   [&] { return !NIL_P(model_->Get()) && model_->Pointer().Call(dictionary_->id_valid_p) == Qtrue; });
}

void Context::OpenMaterialEditor(VALUE material) {
    reference_pointer<iface::IOperation> operation(GetOperation());
    // Opened before the GUI checks, so the capsule covers every way out of the method, including
    // the early returns.
    ruby::OperationCapsule undo("(ov) Initialize Material Editor", operation.get());
    reference_pointer<GuiInterop> gui(GetGuiInterop());
    if (!gui || !gui->OpenMaterialDialog) return;
    if (NIL_P(material)) {
        gui->OpenMaterialDialog(nullptr, this);
        return;
    }
    // Held for the call only: the editor keeps its own reference, and a material it
    // does not keep is gone afterwards.
    const reference_pointer<ruby::rubyMaterial> held(new ruby::rubyMaterial(material, GetLibrary(), markOwner_));
    gui->OpenMaterialDialog(held.get(), this);
}

VALUE Context::SelectedEntity() const {
    // Only a selection of exactly one object gives an entity; an empty selection or several
    // objects give nil.
    SmartRubyPointer selection(Values(), model_->Pointer().Call(dictionary_->id_selection));
    if (selection.Call(dictionary_->id_single_object_p) != Qtrue) return Qnil;
    return selection.Call(dictionary_->id_first);
}

bool Context::OpenLightEditor(VALUE light) {
    reference_pointer<GuiInterop> gui(GetGuiInterop());
    if (!gui || !gui->OpenLightDialog) return true;
    SmartRubyPointer entity(Values(), light);
    // With no light given, the entity selected in the model is used instead.
    if (NIL_P(entity.Value())) entity = SelectedEntity();
    if (NIL_P(entity.Value())) {
        gui->OpenLightDialog(nullptr, this);
        return true;
    }
    if (!ruby::rubyLight::IsLight(Values(), entity.Value())) {
        gui->OpenLightDialog(nullptr, this);
        return true;
    }
    // Opened only once the entity is known to be a light; the editor opened empty takes no
    // operation.
    ruby::OperationCapsule undo("(ov) New Light", GetOperation());
    int kind = 0;
    // A kind that is no number names no light, like any unknown kind: the editor opens empty.
    if (!ruby::rubyLight::ReadKind(Values(), entity.Value(), kind)) kind = 0;
    // Held for the call only, as a material is: the editor takes its own reference.
    const reference_pointer<ruby::rubyLight> held(ruby::rubyLight::Make(kind, entity.Value(), markOwner_));
    gui->OpenLightDialog(held.get(), this);
    return true;
}

} // namespace orvelle

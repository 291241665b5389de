#include "Context.h"

#include "ContextParts.h"
#include "Dictionary.h"
#include "GuiEntry.h"
#include "GuiInterop.h"
#include "OperationCapsule.h"
#include "OrvelleApp.h"
#include "RubyDictionary.h"
#include "rubyOperation.h"

namespace orvelle {
namespace {

// Light kinds stored under "Light_GUID" of the dictionary "Kerkythea".
constexpr int kPointLight = 6;
constexpr int kProjectorLight = 8;

} // namespace

Context::Context(OrvelleApp* app, VALUE model, int contextId, iface::IMarkList* owner)
    : Markable(owner), model_(new ui::ToolValue(owner)), app_(app), markOwner_(owner), contextId_(contextId) {
    model_->Set(model);
    render_ = MakeContextRender(*this, owner, renderHolder_);
    sceneIterator_ = MakeContextSceneIterator(*this, owner, sceneIteratorHolder_);
    operation_ = new ruby::rubyOperation(model, owner);
}

Context::~Context() {
    if (render_) StopContextRender(render_);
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
    return FromGui(nullptr, [&]() -> iface::ICamera* { return MakeContextCamera(*this, markOwner_); });
}

iface::IEnvironment* Context::CreateEnvironment() {
    return FromGui(nullptr, [&]() -> iface::IEnvironment* { return MakeContextEnvironment(*this, markOwner_); });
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
    return FromGui(false,
                   [&] { return !NIL_P(model_->Get()) && model_->Pointer().Call(dictionary_->id_valid_p) == Qtrue; });
}

void Context::OpenMaterialEditor(VALUE material) {
    reference_pointer<iface::IOperation> operation(GetOperation());
    ruby::OperationCapsule undo("(ov) Initialize Material Editor", operation.get());
    reference_pointer<GuiInterop> gui(GetGuiInterop());
    if (!gui || !gui->OpenMaterialDialog) return;
    if (NIL_P(material)) {
        gui->OpenMaterialDialog(nullptr, this);
        return;
    }
    // Held for the call only: the editor keeps its own reference, and a material it
    // does not keep is gone afterwards.
    reference_pointer<reference_data> holder;
    gui->OpenMaterialDialog(MakeContextMaterial(material, GetLibrary(), markOwner_, holder), this);
}

VALUE Context::SelectedEntity() const {
    SmartRubyPointer selection(Values(), model_->Pointer().Call(dictionary_->id_selection));
    if (selection.Call(dictionary_->id_single_object_p) != Qtrue) return Qnil;
    return selection.Call(dictionary_->id_first);
}

VALUE Context::LightCarrierOf(SmartRubyPointer& entity) const {
    if (entity.IsKindOf(dictionary_->cls_Sketchup_ComponentInstance)) return entity.Call(dictionary_->id_definition);
    return entity.Value();
}

bool Context::OpenLightEditor(VALUE light) {
    reference_pointer<GuiInterop> gui(GetGuiInterop());
    if (!gui || !gui->OpenLightDialog) return true;
    SmartRubyPointer entity(Values(), light);
    if (NIL_P(entity.Value())) entity = SelectedEntity();
    if (NIL_P(entity.Value())) {
        gui->OpenLightDialog(nullptr, this);
        return true;
    }
    SmartRubyPointer carrier(Values(), LightCarrierOf(entity));
    SmartRubyPointer kindValue(Values(), GetAttribute(Values(), carrier.Value(), "Kerkythea", "Light_GUID"));
    if (NIL_P(kindValue.Value())) {
        gui->OpenLightDialog(nullptr, this);
        return true;
    }
    ruby::OperationCapsule undo("(ov) New Light", GetOperation());
    int kind = 0;
    if (!ruby::TryValueToInt(kindValue.Value(), kind)) kind = ruby::ValueToInt(kindValue.Value());
    reference_pointer<reference_data> holder;
    iface::ILight* made = kind >= kPointLight && kind <= kProjectorLight
                              ? MakeContextLight(kind, entity.Value(), markOwner_, holder)
                              : nullptr;
    // Held for the call only, as a material is: the editor takes its own reference.
    gui->OpenLightDialog(made, this);
    return true;
}

} // namespace orvelle

#include "ObserverBinding.h"

#include "GuiEntry.h"

#include "AppObject.h"
#include "OrvelleApp.h"
#include "RubyDictionary.h"
#include "SmartRubyPointer.h"
#include "ValueUtilityList.h"

namespace orvelle::ruby {
namespace {

const rb_data_type_t kObserverType = {"OrvelleObserver", {nullptr, nullptr, nullptr, nullptr, {}}, nullptr, nullptr, 0};

VALUE AllocateObserver(VALUE klass) {
    return TypedData_Wrap_Struct(klass, &kObserverType, nullptr);
}

VALUE ReturnSelf(VALUE self) {
    return self;
}

// An observer class: its objects hold nothing, so that the host calls only its named methods.
VALUE DefineObserverClass(const char* name) {
    VALUE klass = rb_define_class(name, rb_cObject);
    rb_define_alloc_func(klass, AllocateObserver);
    rb_define_method(klass, "initialize", ReturnSelf, 0);
    return klass;
}

VALUE OnMaterialChanged(VALUE, VALUE, VALUE material) {
    return EnterFromRuby([material] {
        OrvelleApp* app = AppOfGlobal();
        if (!app) return Qtrue;
        FlagMaterialChanged(*app, material);
        // A material changed in the modeller (recoloured, given a picture): the open windows show it. The windows'
        // own edits show already what they wrote.
        if (!InsideGuiEntry()) app->RefreshWindows();
        return Qtrue;
    });
}

VALUE OnQuit(VALUE, VALUE) {
    return EnterFromRuby([] {
        if (OrvelleApp* app = AppOfGlobal()) app->QuitGui();
        return Qtrue;
    });
}

VALUE OnModel(VALUE, VALUE model) {
    return EnterFromRuby([model] {
        OrvelleApp* app = AppOfGlobal();
        if (!app) return Qtrue;
        app->CreateContext(model);
        ArmMaterialObserver(*app);
        ArmModelObserver();
        return Qtrue;
    });
}

// An undo or a redo changed the model under the open windows.
VALUE OnTransaction(VALUE, VALUE) {
    return EnterFromRuby([] {
        if (OrvelleApp* app = AppOfGlobal()) app->RefreshWindows();
        return Qtrue;
    });
}

} // namespace

namespace {

// Only a flag stored as false says the material is unchanged; an absent one reads as changed already, so only a false
// one is written. The host makes a step of every write, and a write that changes what no reader tells apart would be
// a step of no one's action after the modeller's own (an added material, a recolour), which the user's next Undo
// would take instead of theirs.
void RaiseChangedFlag(const SmartRubyPointer& material) {
    RubyDictionary* d = RubyDictionary::Instance();
    if (material.Call(d->id_get_attribute, "Orvelle", "mat_changed") != Qfalse) return;
    material.Call(d->id_set_attribute, "Orvelle", "mat_changed", Qtrue);
}

} // namespace

void FlagMaterialChanged(OrvelleApp& app, VALUE material) {
    reference_pointer<ui::ValueUtilityList> list(new ui::ValueUtilityList(&app));
    RaiseChangedFlag(SmartRubyPointer(list->Values(), material));
}

void ArmMaterialObserver(OrvelleApp& app) {
    if (RubyEval("Object.const_defined?(\"OrvelleMatObserver\")") != Qtrue) return;
    RubyDictionary* d = RubyDictionary::Instance();
    reference_pointer<ui::ValueUtilityList> list(new ui::ValueUtilityList(&app));
    SmartRubyPointer materials(list->Values(), RubyEval("Sketchup.active_model.materials"));
    SmartRubyPointer observer(list->Values(), RubyEval("OrvelleMatObserver.new"));
    materials.Call(d->id_add_observer, observer);
    SmartRubyPointer all(list->Values(), materials.Call(d->id_to_a));
    if (!RB_TYPE_P(all.Value(), T_ARRAY)) return;
    SmartRubyPointer material(list->Values());
    for (long i = 0; i < RARRAY_LEN(all.Value()); ++i) {
        material = RARRAY_AREF(all.Value(), i);
        RaiseChangedFlag(material);
    }
}

// The application observer also watches the active model: the host tells undo and redo to model observers only.
void ArmModelObserver() {
    if (RubyEval("Object.const_defined?(\"OrvelleAppObserver\")") != Qtrue) return;
    RubyEval("Sketchup.active_model.add_observer(OrvelleAppObserver.new)");
}

void DefineMatObserver() {
    VALUE klass = DefineObserverClass("OrvelleMatObserver");
    rb_define_method(klass, "onMaterialAdd", OnMaterialChanged, 2);
    rb_define_method(klass, "onMaterialChange", OnMaterialChanged, 2);
}

void DefineAppObserver() {
    VALUE klass = DefineObserverClass("OrvelleAppObserver");
    rb_define_method(klass, "onQuit", OnQuit, 1);
    rb_define_method(klass, "onNewModel", OnModel, 1);
    rb_define_method(klass, "onOpenModel", OnModel, 1);
    rb_define_method(klass, "onTransactionUndo", OnTransaction, 1);
    rb_define_method(klass, "onTransactionRedo", OnTransaction, 1);
}

} // namespace orvelle::ruby

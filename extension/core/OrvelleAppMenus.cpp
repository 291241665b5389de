// The application's entries in the host's interface: the "Plugins" submenu, the
// context-menu handler and the toolbar, and the component layer behaviour that the
// context menu offers.
#include "Context.h"
#include "Dictionary.h"
#include "OperationCapsule.h"
#include "GuiInterop.h"
#include "OrvelleApp.h"
#include "RubyDictionary.h"
#include "SmartRubyPointer.h"
#include "StringUtils.h"
#include "ValueUtilityList.h"
#include "rubyLight.h"

#include <string>

namespace orvelle {
namespace {

// What a menu entry, toolbar button or context-menu item does; each value has one block in BlockOf
// and one branch in RunProcedure, so a new value needs both.
enum class Procedure {
    Render,
    PointLight,
    SpotLight,
    LightEditor,
    Material,
    View,
    Options,
    LightTarget,
    LayersVisibleOnly,
    LayersAll,
    AllComponentsVisibleOnly,
    AllComponentsAll,
};

// The entries of the Plugins menu, worded by the GUI library in the user's language.
struct MenuEntry {
    iface::TextId text;
    Procedure procedure;
};

// Listed in the order the Plugins submenu shows them; only the first seven procedures appear here,
// the rest are offered by the context menu.
constexpr MenuEntry kMenuItems[] = {
    {iface::TextId::MenuRender, Procedure::Render},
    {iface::TextId::MenuPointLightTool, Procedure::PointLight},
    {iface::TextId::MenuSpotLightTool, Procedure::SpotLight},
    {iface::TextId::MenuLightEditor, Procedure::LightEditor},
    {iface::TextId::MenuMaterialEditor, Procedure::Material},
    {iface::TextId::MenuViewTool, Procedure::View},
    {iface::TextId::MenuOptions, Procedure::Options},
};

// The toolbar's commands: a text, an icon and a tip (its tooltip and status text), the texts worded by the GUI library
// in the user's language as the menu's are.
struct ToolbarEntry {
    iface::TextId text;
    const char* icon;
    iface::TextId tip;
    Procedure procedure;
};

// Toolbar buttons in display order, which differs from the menu's: Options comes before the view
// tool, and the material button has its own text.
constexpr ToolbarEntry kToolbarItems[] = {
    {iface::TextId::MenuRender, "render_icon.png", iface::TextId::TipRender, Procedure::Render},
    {iface::TextId::MenuPointLightTool, "omni_icon.png", iface::TextId::TipPointLightTool, Procedure::PointLight},
    {iface::TextId::MenuSpotLightTool, "spot_icon.png", iface::TextId::TipSpotLightTool, Procedure::SpotLight},
    {iface::TextId::MenuLightEditor, "light_dialog.png", iface::TextId::TipLightEditor, Procedure::LightEditor},
    {iface::TextId::ToolbarSelectMaterial, "select_mat.png", iface::TextId::TipSelectMaterial, Procedure::Material},
    {iface::TextId::MenuOptions, "options.png", iface::TextId::TipOptions, Procedure::Options},
    {iface::TextId::MenuViewTool, "view_tool.png", iface::TextId::TipViewTool, Procedure::View},
};

// Values of the toolbar's last saved state that BuildMenus acts on: never shown makes it visible,
// visible restores it, and any other state gets no call.
constexpr int kToolbarNeverShown = -1;
constexpr int kToolbarVisible = 1;

// Runs the entry's action on the application; tool selectors return the new tool object (or false
// or nil), the other actions true or their boolean result.
VALUE RunProcedure(OrvelleApp& app, Procedure procedure) {
    switch (procedure) {
    case Procedure::Render:
        return app.OpenRenderWindow() ? Qtrue : Qfalse;
    case Procedure::PointLight:
        return app.SelectPointLightTool();
    case Procedure::SpotLight:
        return app.SelectSpotLightTool();
    case Procedure::LightEditor:
        return app.OpenLightEditor() ? Qtrue : Qfalse;
    case Procedure::Material:
        return app.SelectMaterialTool() ? Qtrue : Qfalse;
    case Procedure::View:
        return app.SelectViewTool();
    case Procedure::Options:
        return app.OpenOptions() ? Qtrue : Qfalse;
    case Procedure::LightTarget:
        return app.SelectLightTargetTool();
    case Procedure::LayersVisibleOnly:
        app.SetComponentLayerBehavior(false);
        return Qtrue;
    case Procedure::LayersAll:
        app.SetComponentLayerBehavior(true);
        return Qtrue;
    case Procedure::AllComponentsVisibleOnly:
        app.SetAllComponentsLayerBehavior(false);
        return Qtrue;
    case Procedure::AllComponentsAll:
        app.SetAllComponentsLayerBehavior(true);
        return Qtrue;
    }
    // Reached only for a value outside the enumeration.
    return Qnil;
}

// The block the host calls for an entry; the application object travels as data.
template <Procedure P>
VALUE ProcedureBlock(VALUE, VALUE data, int, const VALUE*, VALUE) {
    // The template parameter carries the procedure, since the host passes back only the data
    // value, which holds the application pointer.
    return ruby::EnterFromRuby([data] { return RunProcedure(*reinterpret_cast<OrvelleApp*>(data), P); });
}

// Maps a runtime procedure to its instantiated block, so callers can pass a Procedure where a
// function pointer is needed; null only for a value outside the enumeration.
rb_block_call_func_t BlockOf(Procedure procedure) {
    switch (procedure) {
    case Procedure::Render:
        return ProcedureBlock<Procedure::Render>;
    case Procedure::PointLight:
        return ProcedureBlock<Procedure::PointLight>;
    case Procedure::SpotLight:
        return ProcedureBlock<Procedure::SpotLight>;
    case Procedure::LightEditor:
        return ProcedureBlock<Procedure::LightEditor>;
    case Procedure::Material:
        return ProcedureBlock<Procedure::Material>;
    case Procedure::View:
        return ProcedureBlock<Procedure::View>;
    case Procedure::Options:
        return ProcedureBlock<Procedure::Options>;
    case Procedure::LightTarget:
        return ProcedureBlock<Procedure::LightTarget>;
    case Procedure::LayersVisibleOnly:
        return ProcedureBlock<Procedure::LayersVisibleOnly>;
    case Procedure::LayersAll:
        return ProcedureBlock<Procedure::LayersAll>;
    case Procedure::AllComponentsVisibleOnly:
        return ProcedureBlock<Procedure::AllComponentsVisibleOnly>;
    case Procedure::AllComponentsAll:
        return ProcedureBlock<Procedure::AllComponentsAll>;
    }
    return nullptr;
}

// The context-menu handler's block: the host passes the menu to fill as the first argument, and
// the application arrives as data.
VALUE ContextMenuBlock(VALUE menu, VALUE data, int, const VALUE*, VALUE) {
    return ruby::EnterFromRuby([menu, data] { return reinterpret_cast<OrvelleApp*>(data)->FillContextMenu(menu); });
}

// One method call that receives a block. The older host's interpreter takes blocks
// through rb_iterate, whose iterator routine makes the call; these routines run
// inside the interpreter and hold nothing that needs unwinding.
struct BlockCall {
    VALUE receiver;
    ID method;
    int argc;
    const VALUE* argv;
};

// Makes the call the block attaches to; data points to a BlockCall on the caller's stack, which
// stays valid while rb_iterate runs.
VALUE IterateCall(VALUE data) {
    const auto* call = reinterpret_cast<const BlockCall*>(data);
    return rb_funcallv(call->receiver, call->method, call->argc, call->argv);
}

// Evaluates the expression (a maker of one command) and calls it, passing the block on.
VALUE IterateCommandMaker(VALUE source) {
    // The maker is a lambda taking a block; calling it inside rb_iterate passes the iterate block
    // in as &procedure, which UI::Command.new then receives.
    VALUE maker = rb_eval_string(reinterpret_cast<const char*>(source));
    return rb_funcall(maker, rb_intern("call"), 0);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
VALUE Iterate(VALUE (*iterator)(VALUE), VALUE data, rb_block_call_func_t block, OrvelleApp* app) {
    // The application pointer becomes the block's data value.
    return ruby::Protect([&] { return rb_iterate(iterator, data, block, reinterpret_cast<VALUE>(app)); });
}
#pragma GCC diagnostic pop

VALUE CallWithBlock(VALUE receiver, ID method, int argc, const VALUE* argv, rb_block_call_func_t block,
                    OrvelleApp* app) {
    // The older interpreter takes the block through rb_iterate with IterateCall, newer ones
    // through rb_block_call; both run under Protect.
    if (ruby::ActiveRubyApi() == ruby::RubyApi::Ruby18) {
        BlockCall call{receiver, method, argc, argv};
        return Iterate(IterateCall, reinterpret_cast<VALUE>(&call), block, app);
    }
    return ruby::Protect(
        [&] { return rb_block_call(receiver, method, argc, argv, block, reinterpret_cast<VALUE>(app)); });
}

VALUE AddItem(VALUE menu, const char* text, Procedure procedure, OrvelleApp* app) {
    // The label is held in the application's value set, which MarkAll marks, while the call runs.
    SmartRubyPointer label(app->Values(), SmartRubyPointer::NewString(text));
    const VALUE argv[] = {label.Value()};
    return CallWithBlock(menu, ruby::RubyDictionary::Instance()->id_add_item, 1, argv, BlockOf(procedure), app);
}

// A Ruby literal of the text: inside single quotes only the backslash and the quote are special.
std::string SingleQuoted(const std::string& text) {
    // Example: it's gives 'it\'s' and a\b gives 'a\\b'; every other character is copied unchanged.
    std::string literal = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') literal += '\\';
        literal += c;
    }
    return literal + "'";
}

VALUE MakeCommand(const char* text, Procedure procedure, OrvelleApp* app) {
    // On the older interpreter the command is made by evaluating a lambda under rb_iterate, so the
    // block reaches UI::Command.new; elsewhere new is called with the block directly.
    if (ruby::ActiveRubyApi() == ruby::RubyApi::Ruby18) {
        // The text stands in the expression as a literal: worded in the user's language, it may hold any character.
        const std::string source =
            std::string("lambda { |&procedure| UI::Command.new(") + SingleQuoted(text) + ", &procedure) }";
        return Iterate(IterateCommandMaker, reinterpret_cast<VALUE>(source.c_str()), BlockOf(procedure), app);
    }
    SmartRubyPointer commandClass(app->Values(), ruby::RubyEval("UI::Command"));
    SmartRubyPointer label(app->Values(), SmartRubyPointer::NewString(text));
    const VALUE argv[] = {label.Value()};
    return CallWithBlock(commandClass.Value(), ruby::RubyDictionary::Instance()->id_new, 1, argv, BlockOf(procedure),
                         app);
}

void DecorateCommand(SmartRubyPointer& command, const std::string& imagesFolder, const char* icon,
                     const std::string& tip) {
    const ruby::RubyDictionary* d = ruby::RubyDictionary::Instance();
    // One picture serves both icon sizes, and the tip text serves as both status-bar text and
    // tooltip.
    const std::string picture = imagesFolder + "/" + icon;
    command.Call(d->id_large_icon_set, picture);
    command.Call(d->id_small_icon_set, picture);
    command.Call(d->id_status_bar_text_set, tip);
    command.Call(d->id_tooltip_set, tip);
}

} // namespace

void OrvelleApp::BuildMenus() {
    // Guarded by menusBuilt_, so a second call adds no duplicate submenu, handler or toolbar.
    if (menusBuilt_) return;
    menusBuilt_ = true;
    SmartRubyPointer ui(values_.get(), dictionary_->cls_UI);
    SmartRubyPointer plugins(values_.get(), ui.Call(dictionary_->id_menu, "Plugins"));
    SmartRubyPointer submenu(values_.get(), plugins.Call(dictionary_->id_add_submenu, "Orvelle"));
    for (const MenuEntry& item : kMenuItems)
        AddItem(submenu.Value(), ToNarrow(gui_->Word(item.text)).c_str(), item.procedure, this);
    // The handler's block calls FillContextMenu with the menu the host is building.
    CallWithBlock(ui.Value(), dictionary_->id_add_context_menu_handler, 0, nullptr, ContextMenuBlock, this);

    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer folder(values_.get(), sketchup.Call(dictionary_->id_find_support_file, "Plugins/Orvelle"));
    // When the support folder is not found (not a string), the path becomes "/Images" alone.
    const std::string images =
        (ruby::IsRubyString(folder.Value()) ? ruby::RubyStringBytes(folder.Value()) : std::string()) + "/Images";
    SmartRubyPointer toolbar(values_.get(), ruby::RubyEval("UI::Toolbar.new(\"Orvelle\")"));
    SmartRubyPointer command(values_.get());
    for (const ToolbarEntry& item : kToolbarItems) {
        command = MakeCommand(ToNarrow(gui_->Word(item.text)).c_str(), item.procedure, this);
        DecorateCommand(command, images, item.icon, ToNarrow(gui_->Word(item.tip)));
        toolbar.Call(dictionary_->id_add_item, command);
    }
    int state = 0;
    // A state that is not an integer leaves the toolbar untouched; so does any state other than
    // the two constants.
    if (!ruby::TryValueToInt(toolbar.Call(dictionary_->id_get_last_state), state)) return;
    if (state == kToolbarNeverShown)
        toolbar.Call(dictionary_->id_show);
    else if (state == kToolbarVisible)
        toolbar.Call(dictionary_->id_restore);
}

// Always adds a separator and an Orvelle submenu; the submenu stays empty when the selection is
// neither a light nor a component instance. These labels are literal English, not the GUI's
// wording.
VALUE OrvelleApp::FillContextMenu(VALUE menu) {
    reference_pointer<ui::ValueUtilityList> list(new ui::ValueUtilityList(this));
    SmartRubyPointer context(list->Values(), menu);
    context.Call(dictionary_->id_add_separator);
    SmartRubyPointer submenu(list->Values(), context.Call(dictionary_->id_add_submenu, "Orvelle"));
    // A light is checked first, so the component items appear only when the selection is not a
    // light.
    if (IsLightSelected()) {
        AddItem(submenu.Value(), "Edit Light", Procedure::LightEditor, this);
        AddItem(submenu.Value(), "Set Light Target", Procedure::LightTarget, this);
    } else if (IsComponentSelected()) {
        // Each item offers the opposite of the current setting: with IgnoreDefinitionVisibility
        // true (all layers) the item switches to visible layers only, and the other way round.
        if (GetComponentLayerBehavior())
            AddItem(submenu.Value(), "Render only visible Layers in Component", Procedure::LayersVisibleOnly, this);
        else
            AddItem(submenu.Value(), "Render all Layers in Component", Procedure::LayersAll, this);
        if (GetAllComponentsLayerBehavior())
            AddItem(submenu.Value(), "Render only visible Layers in ALL Components",
                    Procedure::AllComponentsVisibleOnly, this);
        else
            AddItem(submenu.Value(), "Render all Layers in ALL Components", Procedure::AllComponentsAll, this);
    }
    return Qtrue;
}

VALUE OrvelleApp::SelectedEntity() {
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer model(values_.get(), sketchup.Call(dictionary_->id_active_model));
    SmartRubyPointer selection(values_.get(), model.Call(dictionary_->id_selection));
    // Nil for an empty selection and for several entities; single_object? must answer exactly
    // true.
    if (selection.Call(dictionary_->id_single_object_p) != Qtrue) return Qnil;
    return selection.Call(dictionary_->id_first);
}

bool OrvelleApp::IsLightSelected() {
    SmartRubyPointer entity(values_.get(), SelectedEntity());
    if (NIL_P(entity.Value())) return false;
    return ruby::rubyLight::IsLight(values_.get(), entity.Value());
}

bool OrvelleApp::IsComponentSelected() {
    SmartRubyPointer entity(values_.get(), SelectedEntity());
    // Nil or any other kind of entity answers false.
    return entity.IsKindOf(dictionary_->cls_Sketchup_ComponentInstance);
}

bool OrvelleApp::GetComponentLayerBehavior() {
    SmartRubyPointer entity(values_.get(), SelectedEntity());
    if (!entity.IsKindOf(dictionary_->cls_Sketchup_ComponentInstance)) return false;
    SmartRubyPointer definition(values_.get(), entity.Call(dictionary_->id_definition));
    // Only an attribute equal to true counts; an absent one or any other value reads as false.
    return GetAttribute(values_.get(), definition.Value(), "Orvelle", "IgnoreDefinitionVisibility") == Qtrue;
}

bool OrvelleApp::GetAllComponentsLayerBehavior() {
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer model(values_.get(), sketchup.Call(dictionary_->id_active_model));
    return GetAttribute(values_.get(), model.Value(), "Orvelle", "IgnoreAllDefinitionVisibility") == Qtrue;
}

void OrvelleApp::SetComponentLayerBehavior(bool renderAllLayers) {
    // Works on the context's model only while it is still valid, and re-reads the selection there
    // rather than using SelectedEntity.
    Context* context = GetContext();
    if (!context || !context->IsModelValid()) return;
    SmartRubyPointer model(values_.get(), context->GetModel());
    SmartRubyPointer selection(values_.get(), model.Call(dictionary_->id_selection));
    if (selection.Call(dictionary_->id_single_object_p) != Qtrue) return;
    SmartRubyPointer entity(values_.get(), selection.Call(dictionary_->id_first));
    if (!entity.IsKindOf(dictionary_->cls_Sketchup_ComponentInstance)) return;
    SmartRubyPointer definition(values_.get(), entity.Call(dictionary_->id_definition));
    // The capsule starts a named undo step here and commits it when the function returns, so the
    // attribute write forms one step the user can undo.
    ruby::OperationCapsule undo("(ov) Component Layer Behavior", context->GetOperation());
    definition.Call(dictionary_->id_set_attribute, "Orvelle", "IgnoreDefinitionVisibility", renderAllLayers);
}

void OrvelleApp::SetAllComponentsLayerBehavior(bool renderAllLayers) {
    Context* context = GetContext();
    if (!context || !context->IsModelValid()) return;
    SmartRubyPointer model(values_.get(), context->GetModel());
    // The model-wide flag is written inside its own undo step, under the same name as the
    // single-component change.
    ruby::OperationCapsule undo("(ov) Component Layer Behavior", context->GetOperation());
    model.Call(dictionary_->id_set_attribute, "Orvelle", "IgnoreAllDefinitionVisibility", renderAllLayers);
}

} // namespace orvelle

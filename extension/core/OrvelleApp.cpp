/*
 * Builds and tears down the application object and routes the host's requests to the active
 * model's context. Initialize loads the GUI library, hands its helper and temporary folder to the
 * resource collection, starts the engine and material library, then makes the first context,
 * showing a message box for each failure. Contexts live in a map keyed by an id that is also
 * written on the model as ContextID, and GetContext reads that attribute back from the active
 * model to find its context. The tool selectors make Ruby tool objects, give their native part
 * that context and select them on the active model.
 */
#include "OrvelleApp.h"

#include "Context.h"
#include "Dictionary.h"
#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "GuiInterop.h"
#include "ILibrary.h"
#include "IMark.h"
#include "IRender.h"
#include "IUIHelper.h"
#include "LightTargetTool.h"
#include "ResourceCollection.h"
#include "RubyDictionary.h"
#include "RubyTool.h"
#include "SmartRubyPointer.h"
#include "StringUtils.h"
#include "ToolBinding.h"
#include "theaLibrary.h"

#include <algorithm>
#include <string>

namespace orvelle {
namespace {

// Size in wide characters of the buffer the UI helper fills with the temporary folder.
constexpr int kTempFolderLength = 1024;
constexpr const char* kFatalError = "A fatal error occurred initializing Orvelle Render";

// The GUI library built for the host's Ruby: the older interpreter gets the file name without the
// suffix.
std::wstring GuiLibraryFileName() {
    return ruby::ActiveRubyApi() == ruby::RubyApi::Ruby18 ? L"OrvelleWidgets.so" : L"OrvelleWidgets2014.so";
}

std::string EngineIniPath(const std::string& folder) {
    // A separator is added only when the folder lacks one: "a/b" and "a/b/" both give "a/b/"
    // followed by the ini name, and an empty folder gives "/" followed by it.
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return folder + (separated ? "" : "/") + "Kerkythea.ini";
}

} // namespace

OrvelleApp::OrvelleApp()
    : values_(std::make_unique<RubyValueSet>()),
      gui_(new GuiInterop(GuiLibraryFileName())),
      dictionary_(ruby::RubyDictionary::Instance()) {}

// The order matters: the log is unbound and the library released while the GUI still runs, KillGui
// comes next, the resource collection's helper pointer is cleared before gui_ is released, and the
// contexts go last.
OrvelleApp::~OrvelleApp() {
    // A GUI that is closing must not be handed log lines.
    UnbindGuiLog(gui_.get());
    library_.Release();
    if (gui_ && gui_->KillGui) {
        try {
            gui_->KillGui();
        } catch (...) {
            // The host is going away; nothing is left to report to.
        }
    }
    // The collection lends the helper without a count; it dies with the GUI library.
    if (ResourceCollection* resources = ResourceCollection::Existing()) resources->SetUIHelper(nullptr);
    gui_.Release();
    contexts_.clear();
}

void OrvelleApp::AddMark(iface::IMark* mark) {
    marks_.Add(mark);
}

void OrvelleApp::RemoveMark(iface::IMark* mark) {
    marks_.Remove(mark);
}

void OrvelleApp::SendRenderMessage(const wchar_t* text, int kind) {
    if (gui_ && gui_->SendRenderMessage) gui_->SendRenderMessage(text, kind);
}

void OrvelleApp::MarkAll() {
    MarkRubyCells(values_.get());
    marks_.MarkEach();
    if (ResourceCollection* resources = ResourceCollection::Existing()) MarkRubyCells(resources->Values());
}

void OrvelleApp::ShowMessageBox(const char* text) {
    SmartRubyPointer ui(values_.get(), dictionary_->cls_UI);
    ui.Call(dictionary_->id_messagebox, text);
}

bool OrvelleApp::Initialize(const std::string& pluginFolder) {
    const std::wstring folder = ToWide(pluginFolder);
    // A failed load is only reported here; IsComplete below then decides whether start-up goes on.
    if (gui_->Load(folder))
        BindGuiLog(gui_.get());
    else
        ShowMessageBox("Unable to load Orvelle Render UI");
    if (!gui_->IsComplete()) {
        ShowMessageBox(kFatalError);
        return false;
    }
    reference_pointer<iface::IUIHelper> helper(gui_->GetUIHelperObject());
    if (!helper) {
        ShowMessageBox(kFatalError);
        return false;
    }
    // Zero-filled, and the last character forced to a terminator after the helper writes, so the
    // folder reads as a terminated string even when the helper fills every slot.
    wchar_t tempFolder[kTempFolderLength] = {};
    helper->Initialise(folder.c_str(), tempFolder, kTempFolderLength);
    tempFolder[kTempFolderLength - 1] = L'\0';
    ResourceCollection* resources = ResourceCollection::Instance();
    resources->SetUIHelper(helper.get());
    resources->SetTempFolder(tempFolder);

    if (!thea::InitEngine(pluginFolder, EngineIniPath(pluginFolder))) {
        ShowMessageBox("Error loading KT SDK");
        return false;
    }
    library_ = new thea::theaLibrary(this, helper.get());
    helper->ScanLibraries(library_.get());
    // Qnil makes the first context for the active model; its result is Initialize's result.
    return CreateContext(Qnil);
}

bool OrvelleApp::CreateContext(VALUE model) {
    // Ids only grow, so each call gets a fresh one: the first makes id 0, the next 1, even for the
    // same model, whose attribute then names the newer context.
    const int id = nextContextId_++;
    SmartRubyPointer target(values_.get(), model);
    if (NIL_P(target.Value())) {
        SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
        target = sketchup.Call(dictionary_->id_active_model);
    }
    // Outside any undo operation: the id is bookkeeping, not a user's edit.
    target.Call(dictionary_->id_set_attribute, "Orvelle", "ContextID", id);
    reference_pointer<Context> context(new Context(this, target.Value(), id, this));
    contexts_[id] = context;
    if (gui_->ResetDialogs) gui_->ResetDialogs(context.get());
    // The host closes its model as it makes or opens the next one, and tells no one:
    // contexts whose model is no longer valid let go of it once the windows have left them.
    for (const auto& [number, other] : contexts_)
        if (number != id && !other->IsModelValid()) other->LetGoOfModel();
    return true;
}

Context* OrvelleApp::GetContext() {
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer model(values_.get(), sketchup.Call(dictionary_->id_active_model));
    // The attribute CreateContext wrote; a model never given a context has none and yields null.
    SmartRubyPointer id(values_.get(), GetAttribute(values_.get(), model.Value(), "Orvelle", "ContextID"));
    if (NIL_P(id.Value())) return nullptr;
    int number = 0;
    // The fast conversion first; the raising one handles other values, and only an interrupt is
    // let through, any other Ruby error meaning no context.
    if (!ruby::TryValueToInt(id.Value(), number)) {
        try {
            number = ruby::ValueToInt(id.Value());
        } catch (const ruby::RubyError& error) {
            if (error.Interrupts()) throw;
            return nullptr; // a value no context id can be
        }
    }
    // An id that converts but names no stored context also yields null.
    auto found = contexts_.find(number);
    return found == contexts_.end() ? nullptr : found->second.get();
}

bool OrvelleApp::RefreshWindows() {
    Context* context = GetContext();
    if (context && gui_->RefreshDialogs) gui_->RefreshDialogs(context);
    return true;
}

bool OrvelleApp::OpenRenderWindow() {
    Context* context = GetContext();
    // The render window opens even without a context: the GUI is then handed a null one.
    if (gui_->OpenRenderDialog) gui_->OpenRenderDialog(context);
    return true;
}

bool OrvelleApp::OpenLightEditor() {
    Context* context = GetContext();
    // No context gives false and no editor; otherwise the context's own answer.
    return context && context->OpenLightEditor(Qnil);
}

bool OrvelleApp::OpenOptions() {
    Context* context = GetContext();
    // Converted to the interface the GUI takes; a null context stays null.
    if (gui_->OpenOptionsDialog) gui_->OpenOptionsDialog(static_cast<iface::ISketchupContext*>(context));
    return true;
}

bool OrvelleApp::QuitGui() {
    if (gui_ && gui_->KillGui) gui_->KillGui();
    return true;
}

VALUE OrvelleApp::SelectTool(const char* className, const char* definedTest) {
    // The context is looked up before the class test, so a tool gets null when the active model
    // has none.
    Context* context = GetContext();
    if (ruby::RubyEval(definedTest) != Qtrue) return Qfalse;
    const std::string make = std::string(className) + ".new";
    SmartRubyPointer tool(values_.get(), ruby::RubyEval(make.c_str()));
    if (ui::RubyTool* native = ruby::ToolOfValue(tool.Value())) {
        native->SetContext(context);
        native->OnContextSet();
    }
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer model(values_.get(), sketchup.Call(dictionary_->id_active_model));
    model.Call(dictionary_->id_select_tool, tool);
    return tool.Value();
}

bool OrvelleApp::SelectMaterialTool() {
    return SelectTool("OrvelleMaterialSelectTool", "Object.const_defined?(\"OrvelleMaterialSelectTool\")") != Qfalse;
}

bool OrvelleApp::SelectLightTool() {
    return SelectTool("OrvelleLightSelectTool", "Object.const_defined? \"OrvelleLightSelectTool\"") != Qfalse;
}

VALUE OrvelleApp::SelectPointLightTool() {
    return SelectTool("OrvellePointLightTool", "Object.const_defined? \"OrvellePointLightTool\"");
}

VALUE OrvelleApp::SelectSpotLightTool() {
    return SelectTool("OrvelleSpotLightTool", "Object.const_defined? \"OrvelleSpotLightTool\"");
}

VALUE OrvelleApp::SelectViewTool() {
    return SelectTool("OrvelleFixedRatioTool", "Object.const_defined? \"OrvelleFixedRatioTool\"");
}

VALUE OrvelleApp::SelectLightTargetTool() {
    // Requires the selection's one entity to be a light; that entity is read again below for
    // SetLight.
    if (!IsLightSelected()) return Qnil;
    Context* context = GetContext();
    SmartRubyPointer light(values_.get(), SelectedEntity());
    // No defined-class test here, unlike SelectTool: the class name is evaluated directly.
    SmartRubyPointer tool(values_.get(), ruby::RubyEval("OrvelleLightTargetTool.new"));
    if (ui::RubyTool* native = ruby::ToolOfValue(tool.Value())) {
        native->SetContext(context);
        native->OnContextSet();
        // Ruby made the tool: its native part comes back as the tool binding's base class.
        if (auto* target = dynamic_cast<ui::LightTargetTool*>(native)) target->SetLight(light.Value());
    }
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer model(values_.get(), sketchup.Call(dictionary_->id_active_model));
    model.Call(dictionary_->id_select_tool, tool);
    return tool.Value();
}

} // namespace orvelle

#pragma once
// The extension's one application object, wrapped by the Ruby object OrvelleLib. It
// owns the GUI binding, the engine material library, the model contexts and the
// holders of Ruby values registered with it, which it marks for the collector. It
// starts the system, opens the GUI's windows, chooses the host tools for the menus,
// toolbar and GUI, and closes the GUI when the host quits.

#include "ContextOwner.h"
#include "IMarkList.h"
#include "MarkRegistry.h"
#include "IMessager.h"
#include "RubyValueSet.h"
#include "reference_data.h"

#include <ruby.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {
class Context;
class GuiInterop;
namespace iface {
class ILibrary;
}
namespace ruby {
class RubyDictionary;
}

class OrvelleApp : public iface::IMarkList, public iface::IMessager, public ContextOwner {
public:
    OrvelleApp();
    OrvelleApp(const OrvelleApp&) = delete;
    OrvelleApp& operator=(const OrvelleApp&) = delete;
    ~OrvelleApp() override;

    void AddMark(iface::IMark* mark) override;
    void RemoveMark(iface::IMark* mark) override;
    void SendRenderMessage(const wchar_t* text, int kind) override;

    // The start-up: GUI library, the GUI's folders, engine, material libraries and the
    // active model's context. Shows the host's message box for each failure.
    bool Initialize(const std::string& pluginFolder);

    // A new context for the model (nil: the active model), handed to the GUI.
    bool CreateContext(VALUE model);
    // The context of the active model, or null.
    Context* GetContext();

    bool OpenRenderWindow();
    bool OpenLightEditor();
    bool OpenOptions();
    bool SelectMaterialTool() override;
    bool SelectLightTool() override;
    // The new Ruby tool object, or false when its class is not defined.
    VALUE SelectPointLightTool();
    VALUE SelectSpotLightTool();
    VALUE SelectViewTool();
    // The new tool object for the selected light, or nil when no light is selected.
    VALUE SelectLightTargetTool();
    bool QuitGui();
    // The host undid or redid a step: the open windows show again what the active
    // model holds, writing nothing.
    bool RefreshWindows();

    // The "Plugins" submenu, the context-menu handler and the toolbar; once.
    void BuildMenus();
    VALUE FillContextMenu(VALUE menu);
    bool IsLightSelected();
    bool IsComponentSelected();
    bool GetComponentLayerBehavior();
    bool GetAllComponentsLayerBehavior();
    void SetComponentLayerBehavior(bool renderAllLayers);
    void SetAllComponentsLayerBehavior(bool renderAllLayers);

    // Marks the application's own cells, every registered holder in registration
    // order, then the resource collection's cells.
    void MarkAll();

    RubyValueSet* Values() const { return values_.get(); }
    std::size_t MarkCount() const { return marks_.Size(); }
    GuiInterop* GetGuiInterop() const override { return gui_.get(); }
    iface::ILibrary* GetLibrary() const override { return library_.get(); }
    std::size_t ContextCount() const { return contexts_.size(); }

private:
    void ShowMessageBox(const char* text);
    // Evaluates `<className>.new`, gives the tool the active model's context and
    // selects it; false when `definedTest` does not answer true.
    VALUE SelectTool(const char* className, const char* definedTest);
    // The selection's one entity, or nil when it holds none or several.
    VALUE SelectedEntity();

    std::unique_ptr<RubyValueSet> values_;
    // The registered holders in registration order: a build registers a few per
    // definition it walks, and each leaves in one look.
    MarkRegistry marks_;
    reference_pointer<GuiInterop> gui_;
    reference_pointer<iface::ILibrary> library_;
    ruby::RubyDictionary* dictionary_;
    std::map<int, reference_pointer<Context>> contexts_;
    int nextContextId_ = 0;
    bool menusBuilt_ = false;
};

} // namespace orvelle

#pragma once
// The extension's handle on one open host model: what the GUI receives with every
// window it opens. Registered with the application's mark list, like everything it
// makes, so the model stays marked while the context lives.
// The GUI's calls that reach the host (making settings objects, choosing tools, asking
// the model) run under FromGui; the getters of held objects cannot fail and do not.
// Once the host has closed its model the context stays (the application keeps it), but
// lets go of the model and of what its parts held for it (LetGoOfModel).

#include "Markable.h"
#include "ModelContext.h"
#include "ToolValue.h"

#include <ruby.h>

namespace orvelle {
class ContextOwner;
class Render;
namespace ruby {
class rubySceneIterator;
class rubyOperation;
} // namespace ruby

class Context : public ModelContext, public Markable {
public:
    Context(ContextOwner* app, VALUE model, int contextId, iface::IMarkList* owner);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() override;

    iface::IRender* GetRender() override;
    iface::ISceneIterator* GetSceneIterator() override;
    iface::ICamera* CreateCamera() override;
    iface::IEnvironment* CreateEnvironment() override;
    iface::ILibrary* GetLibrary() override;
    bool SelectMaterialTool() override;
    bool SelectLightTool() override;
    iface::IOperation* GetOperation() override;
    bool IsModelValid() override;

    VALUE GetModel() const override { return model_->Get(); }
    GuiInterop* GetGuiInterop() const override;
    Camera* MakeCamera() override;
    Environment* MakeEnvironment() override;
    int GetContextId() const { return contextId_; }

    // Opens the material editor on the host material, or empty for nil.
    void OpenMaterialEditor(VALUE material);
    // Opens the light editor on the light (nil: the selected entity); a non-light
    // opens it empty. Always true.
    bool OpenLightEditor(VALUE light);

    // The host closed the model: its render ends, and the context, its render, scene
    // iterator and operation let go of the model's values, so the collector can free
    // it; the engine scene and what was kept for the model's next build are given back.
    // The parts then answer as for a closed model. Once; later calls do nothing.
    void LetGoOfModel();

private:
    VALUE SelectedEntity() const;

    reference_pointer<ui::ToolValue> model_;
    reference_pointer<reference_data> renderHolder_;
    Render* render_ = nullptr;
    reference_pointer<reference_data> sceneIteratorHolder_;
    ruby::rubySceneIterator* sceneIterator_ = nullptr;
    reference_pointer<ruby::rubyOperation> operation_;
    ContextOwner* app_;
    iface::IMarkList* markOwner_;
    int contextId_;
};

} // namespace orvelle

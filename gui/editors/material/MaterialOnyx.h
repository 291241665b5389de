#pragma once
// The material editor as the user sees it: the editor under an Onyx title bar
// with a button that starts the host's material pick tool and the menus
// "Templates", "From Scene" and "Tools".

#include "MaterialBase.h"
#include "reference_data.h"

class MaterialTemplateManager;
class ovOnyxImageButton;
class ovOnyxMenu;
class ovOnyxMenuBar;
class ovOnyxTitleBar;
class wxString;

// The order of the "From Scene" menu: ignoring case first, and names that differ
// only in case by their exact characters, so that they stand together in one
// order every time.
bool CompareMaterialNames(const wxString& a, const wxString& b);

class MaterialOnyx : public MaterialBase {
public:
    MaterialOnyx(wxWindow* parent, const wxPoint& pos, const wxSize& size);
    ~MaterialOnyx() override;

    // Also enables "Templates" exactly while a material is held.
    void SetMaterial(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context) override;

    void OnFromScene(wxCommandEvent& event);
    void OnResetAll(wxCommandEvent& event);

    // More model materials than this are not listed.
    static constexpr int kMaxSceneMaterials = 200;

    ovOnyxTitleBar* GetTitleBar() const { return titleBar; }
    ovOnyxImageButton* GetPaintButton() const { return paintButton; }
    ovOnyxMenu* GetTemplatesMenu() const { return templatesMenu; }
    ovOnyxMenu* GetFromSceneMenu() const { return fromSceneMenu; }
    ovOnyxMenu* GetToolsMenu() const { return toolsMenu; }

private:
    void CreateTitleBar();
    void BuildTemplatesMenu(ovOnyxMenuBar* bar);
    void BuildToolsMenu(ovOnyxMenuBar* bar);

    ovOnyxTitleBar* titleBar = nullptr;
    ovOnyxImageButton* paintButton = nullptr;
    ovOnyxMenu* templatesMenu = nullptr;
    ovOnyxMenu* fromSceneMenu = nullptr;
    ovOnyxMenu* toolsMenu = nullptr;
    // The menu's items point at its templates: kept for the editor's life.
    reference_pointer<MaterialTemplateManager> templates;
};

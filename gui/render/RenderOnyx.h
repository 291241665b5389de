/*
 * Declares the Onyx render window as a RenderBase that holds plain pointers to its title bar, menu
 * bar, the items whose state changes and the panes rebuilt on opening. The getters hand out these
 * pointers, which the constructor sets.
 */
#pragma once
// The render window in the Onyx look: its own title bar carrying the menu bar
// with "Render", "View", "Cameras", "Layers" and "Layouts". The changing menus
// are rebuilt from the model each time they open.

#include "RenderBase.h"

class ovOnyxMenu;
class ovOnyxMenuBar;
class ovOnyxMenuButton;
class ovOnyxMenuPane;
class ovOnyxTitleBar;

class RenderOnyx : public RenderBase {
public:
    RenderOnyx(wxWindow* parent, const wxPoint& pos, const wxSize& size);

    // Calls RenderBase's version first, then sets the Onyx menu items.
    void UpdateControls() override;

    ovOnyxTitleBar* GetTitleBar() const { return titleBar; }
    ovOnyxMenuBar* GetOnyxMenuBar() const { return menuBar; }
    ovOnyxMenuButton* GetRenderItem() const { return renderItem; }
    ovOnyxMenuButton* GetStopItem() const { return stopItem; }
    ovOnyxMenuButton* GetPauseItem() const { return pauseItem; }
    ovOnyxMenuButton* GetExportItem() const { return exportItem; }
    ovOnyxMenu* GetCamerasMenu() const { return camerasMenu; }
    ovOnyxMenu* GetLayersMenu() const { return layersMenu; }
    ovOnyxMenu* GetLayoutsMenu() const { return layoutsMenu; }
    ovOnyxMenuPane* GetLoadPane() const { return loadPane; }
    ovOnyxMenuPane* GetDeletePane() const { return deletePane; }

private:
    void CreateMenus();
    ovOnyxMenuButton* AddEntry(ovOnyxMenuPane* pane, const wxString& label, const wxString& help,
                               void (RenderBase::*handler)(wxCommandEvent&));
    void OnCamerasMenu(wxCommandEvent& event);
    void OnLayersMenu(wxCommandEvent& event);
    void OnLayoutsMenu(wxCommandEvent& event);

    // Set while the constructor builds the title bar and menus; each stays null until then.
    ovOnyxTitleBar* titleBar = nullptr;
    ovOnyxMenuBar* menuBar = nullptr;
    ovOnyxMenuButton* renderItem = nullptr;
    ovOnyxMenuButton* stopItem = nullptr;
    ovOnyxMenuButton* pauseItem = nullptr;
    ovOnyxMenuButton* exportItem = nullptr;
    ovOnyxMenu* camerasMenu = nullptr;
    ovOnyxMenu* layersMenu = nullptr;
    ovOnyxMenu* layoutsMenu = nullptr;
    ovOnyxMenuPane* loadPane = nullptr;
    ovOnyxMenuPane* deletePane = nullptr;
};

/*
 * Builds the Onyx-style render window and keeps its menus in step with the render and the model.
 * The constructor puts a title bar at the top of the body sizer, makes the menu bar from it and
 * fills the menus. Fixed entries bind straight to RenderBase handlers. Cameras, Layers and Layouts
 * bind their own open handlers, which clear and refill their panes from the render's scene
 * iterator or the layout manager, and tag each item with an index or name so one shared RenderBase
 * handler can tell which item was picked. UpdateControls runs after RenderBase's and enables items
 * by the render state.
 */
#include "RenderOnyx.h"

#include "ICamera.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "LayoutManager.h"
#include "MenuTags.h"
#include "RenderManager.h"
#include "ovEvents.h"
#include "ovOnyxArtProvider.h"
#include "ovOnyxMenus.h"
#include "ovOnyxTitleBar.h"

#include <wx/sizer.h>

#include <algorithm>

namespace {

// No system caption: the Onyx title bar stands in for it.
constexpr long kFrameStyle = wxCLIP_CHILDREN | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;
// Buffer length, in wide characters, for page and layer names; longer names are cut to one less
// than this.
constexpr int kNameLength = 1024;
// Tags for the All and None items; being negative, they never match a layer item's tag, which runs
// from 0 up.
constexpr int kAllLayers = -9;
constexpr int kNoLayers = -8;

// Items go into the root column of the menu's drop-down; the menu must already have one.
ovOnyxMenuPane* PaneOf(ovOnyxMenu* menu) {
    return menu->GetDropDown()->GetRootColumn();
}

// The reader gets a zeroed buffer and its length; the last element is then forced to zero, so a
// reader that fills the whole buffer still gives a terminated name.
template <class Read>
wxString ReadName(Read read) {
    wchar_t buffer[kNameLength] = {};
    read(buffer, kNameLength);
    buffer[kNameLength - 1] = L'\0';
    return wxString(buffer);
}

} // namespace

// The title bar goes in at index 0 so it sits above what RenderBase put in the body sizer. The
// menu bar gets a clone of the art provider, not the local one. Layout runs only after the menus
// exist, so the sizes include them.
RenderOnyx::RenderOnyx(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : RenderBase(parent, pos, size, kFrameStyle) {
    titleBar = ovOnyxTitleBar::CreateFor(this, GetProductTitle());
    reference_pointer<ovOnyxShinyArtProvider> art(CreateOnyxArtProvider());
    bodySizer->Insert(0, titleBar, 0, wxEXPAND | wxALL, 0);
    menuBar = titleBar->CreateMenuBar(100);
    menuBar->SetArtProvider(art->Clone());
    menuBar->RefreshArt();
    CreateMenus();
    titleBar->Layout();
    Layout();
}

// The cast makes this object the RenderBase receiver the member-function pointer needs; the item
// is returned so callers can keep the ones whose state changes later.
ovOnyxMenuButton* RenderOnyx::AddEntry(ovOnyxMenuPane* pane, const wxString& label, const wxString& help,
                                       void (RenderBase::*handler)(wxCommandEvent&)) {
    ovOnyxMenuButton* item = pane->AddItem(label, false);
    item->SetHelpText(help);
    item->Bind(ovEVT_ONYX_COMMAND, handler, static_cast<RenderBase*>(this));
    return item;
}

void RenderOnyx::CreateMenus() {
    ovOnyxMenu* renderMenu = menuBar->AddMenu(_("Render"), true);
    renderMenu->SetToolTip(_("Render the current scene or close the render window."));
    ovOnyxMenuPane* pane = PaneOf(renderMenu);
    renderItem = AddEntry(pane, _("Render"), _("Start render."), &RenderBase::OnStartRender);
    stopItem = AddEntry(pane, _("Stop Render"), _("Stop current render..."), &RenderBase::OnStop);
    pauseItem = AddEntry(pane, _("Pause Render"), _("Pause current render..."), &RenderBase::OnPauseResume);
    AddEntry(pane, _("Save Image"), _("Save current rendered image..."), &RenderBase::OnSaveImage);
    exportItem = AddEntry(pane, _("Export Scene"), _("Export scene to Kerkythea XML..."), &RenderBase::OnExportScene);
    AddEntry(pane, _("Save SketchUp View"), _("Save image snapshot of the SketchUp view at render size"),
             &RenderBase::OnSaveHostView);
    AddEntry(pane, _("Exit"), _("Close render window..."), &RenderBase::OnExit);

    ovOnyxMenu* viewMenu = menuBar->AddMenu(_("View"), true);
    viewMenu->SetToolTip(_("Restore panels that have been closed."));
    AddEntry(PaneOf(viewMenu), _("Toolbar"), _("Display toolbar if hidden..."), &RenderBase::OnShowToolbar);
    AddEntry(PaneOf(viewMenu), _("Settings"), _("Display settings if hidden..."), &RenderBase::OnShowSettings);

    camerasMenu = menuBar->AddMenu(_("Cameras"), true);
    camerasMenu->SetToolTip(_("Select one of SketchUp's scenes to render from, or use the Current View."));
    camerasMenu->Bind(ovEVT_ONYX_COMMAND, &RenderOnyx::OnCamerasMenu, this);
    layersMenu = menuBar->AddMenu(_("Layers"), true);
    layersMenu->SetToolTip(_("Select which layers to render."));
    layersMenu->Bind(ovEVT_ONYX_COMMAND, &RenderOnyx::OnLayersMenu, this);

    layoutsMenu = menuBar->AddMenu(_("Layouts"), false);
    layoutsMenu->SetToolTip(_("Save, restore, or delete the layout of the window panels."));
    layoutsMenu->Bind(ovEVT_ONYX_COMMAND, &RenderOnyx::OnLayoutsMenu, this);
    pane = PaneOf(layoutsMenu);
    AddEntry(pane, _("Default"), _("Use default layout..."), &RenderBase::OnDefaultLayout);
    AddEntry(pane, _("Save Current"), _("Save current layout..."), &RenderBase::OnSaveLayout);
    ovOnyxSubMenuButton* loadItem = nullptr;
    // AddSubMenu returns the pane and writes its button through the out-pointer, which the next
    // line uses.
    loadPane = pane->AddSubMenu(_("Load"), &loadItem);
    loadItem->SetHelpText(_("Use a previously saved layout..."));
    ovOnyxSubMenuButton* deleteItem = nullptr;
    deletePane = pane->AddSubMenu(_("Delete"), &deleteItem);
    deleteItem->SetHelpText(_("Delete a previously saved layout..."));

    // Stop and Pause stay off until UpdateControls enables them.
    stopItem->Disable();
    pauseItem->Disable();
}

// Example: with a render paused, active and paused are both true, so Render, Export and Stop are
// off and Pause is on, labelled "Resume Render". With no render active, the early return leaves
// the pause label as it was last set.
void RenderOnyx::UpdateControls() {
    RenderBase::UpdateControls();
    const bool idle = IsIdle();
    const bool active = IsRenderUnderWay();
    const bool paused = IsPaused();
    renderItem->Enable(idle);
    stopItem->Enable(active && !paused);
    exportItem->Enable(idle);
    pauseItem->Enable(active);
    if (!active) return;
    pauseItem->SetLabel(paused ? _("Resume Render") : _("Pause Render"));
    pauseItem->SetHelpText(paused ? _("Resume Current Render...") : _("Pause Current Render..."));
}

// Page 0 is the current view; the check mark goes on the camera's stored page if the model still
// has it. Example: with 3 pages, stored 2 checks page 2, while stored 5 checks page 0. Each item's
// tag is its page index.
void RenderOnyx::OnCamerasMenu(wxCommandEvent&) {
    ovOnyxMenuPane* pane = PaneOf(camerasMenu);
    pane->Clear();
    orvelle::iface::IRender* render = GetRender();
    orvelle::iface::ISceneIterator* scene = render ? render->GetSceneIterator() : nullptr;
    if (scene) {
        const reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
        const int count = scene->GetPageCount();
        // A stored page the model no longer has renders the current view, as a negative one does.
        const int stored = camera ? camera->GetAltIndex() : 0;
        const int chosen = stored > 0 && stored < count ? stored : 0;
        for (int i = 0; i < count; ++i) {
            const wxString name = ReadName([&](wchar_t* buffer, int length) { scene->GetPageName(i, buffer, length); });
            ovOnyxMenuButton* item = pane->AddItem(name, true);
            item->SetToolTip(i == 0 ? _("Use the current view from SketchUp.")
                                    : _("Use the saved view for this scene."));
            // The separator after the current view appears only when saved scenes follow it.
            if (i == 0 && count > 1) item->SetSeparator(true);
            item->SetChecked(i == chosen);
            item->Bind(ovEVT_ONYX_COMMAND, &RenderBase::OnSelectCamera, static_cast<RenderBase*>(this), wxID_ANY,
                       wxID_ANY, new MenuIDTag(i));
        }
    }
    // Runs even when no scene left the pane empty, so the drop-down fits the cleared pane.
    camerasMenu->GetDropDown()->Relayout();
}

// All and None are plain items; each layer is a check item showing whether that layer renders,
// tagged with its index.
void RenderOnyx::OnLayersMenu(wxCommandEvent&) {
    ovOnyxMenuPane* pane = PaneOf(layersMenu);
    pane->Clear();
    orvelle::iface::IRender* render = GetRender();
    orvelle::iface::ISceneIterator* scene = render ? render->GetSceneIterator() : nullptr;
    const auto connect = [this](ovOnyxMenuButton* item, int tag) {
        item->Bind(ovEVT_ONYX_COMMAND, &RenderBase::OnLayerItem, static_cast<RenderBase*>(this), wxID_ANY, wxID_ANY,
                   new MenuIDTag(tag));
    };
    if (scene) {
        ovOnyxMenuButton* all = pane->AddItem(_("All"), false);
        all->SetHelpText(_("Enable all the scene's layers for render."));
        connect(all, kAllLayers);
        ovOnyxMenuButton* none = pane->AddItem(_("None"), false);
        none->SetHelpText(_("Disable rendering for all the scene's layers."));
        none->SetSeparator(true);
        connect(none, kNoLayers);
        const int count = scene->GetLayerCount();
        for (int i = 0; i < count; ++i) {
            const wxString name =
                ReadName([&](wchar_t* buffer, int length) { scene->GetLayerName(i, buffer, length); });
            ovOnyxMenuButton* item = pane->AddItem(name, true);
            item->SetChecked(scene->GetLayerRendered(i));
            connect(item, i);
        }
    }
    layersMenu->GetDropDown()->Relayout();
}

// Load and Delete get the same list, skipping names IsWindowLayoutName accepts; each item carries
// its layout name in a MenuStringTag.
void RenderOnyx::OnLayoutsMenu(wxCommandEvent&) {
    loadPane->Clear();
    deletePane->Clear();
    for (const wxString& name : LayoutManager::Get().GetLayoutNames()) {
        if (IsWindowLayoutName(name)) continue;
        loadPane->AddItem(name, false)
            ->Bind(ovEVT_ONYX_COMMAND, &RenderBase::OnLoadLayout, static_cast<RenderBase*>(this), wxID_ANY, wxID_ANY,
                   new MenuStringTag(name));
        deletePane->AddItem(name, false)
            ->Bind(ovEVT_ONYX_COMMAND, &RenderBase::OnDeleteLayout, static_cast<RenderBase*>(this), wxID_ANY, wxID_ANY,
                   new MenuStringTag(name));
    }
    layoutsMenu->GetDropDown()->Relayout();
}

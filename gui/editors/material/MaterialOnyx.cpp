/*
 * Builds the material editor frame around MaterialBase: the constructor creates a custom title bar
 * holding a paint button and three drop-down menus, then inserts it at the top of the body sizer.
 * Menu commands go to MaterialBase handlers or to OnFromScene and OnResetAll here; template and
 * scene items carry a MenuPtrTag or MenuIDTag telling the handler which template or scene material
 * was chosen. The Templates menu stays disabled until SetMaterial receives a material, and the
 * From Scene list is rebuilt from the scene iterator each time that menu fires its command.
 */
#include "MaterialOnyx.h"

#include "ISceneIterator.h"
#include "ISketchupContext.h"
#include "MaterialTemplateManager.h"
#include "MenuTags.h"
#include "PathsManager.h"
#include "PictureFile.h"
#include "UndoableEdit.h"
#include "ovEvents.h"
#include "ovMessageDialog.h"
#include "ovOnyxArtProvider.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "ovOnyxTitleBar.h"

#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The editor wears its own title bar instead of the system's caption; it floats
// over its owner and stays off the task bar.
constexpr long kFrameStyle = wxCLIP_CHILDREN | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;
// Wide characters per scene material name buffer; the last one is forced to the terminator, so at
// most 1023 characters of a name are kept.
constexpr int kTextLength = 1024;
// Room for the title left of the menus.
constexpr int kMenuBarOffset = 110;

// Yields an empty bitmap when there is no PathsManager, no valid path for the cursor image, or the
// image does not load.
wxBitmap PaintPicture() {
    const PathsManager* paths = PathsManager::Get();
    const wxString file = paths ? paths->FindValidPath("Images/paint_cursor.png") : wxString();
    const wxImage image = file.empty() ? wxImage() : PictureFile::Load(file);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

} // namespace

// Example: "Wood" and "wood" are equal ignoring case, so the exact comparison decides and "Wood"
// comes first because 'W' sorts below 'w'; "apple" still precedes "Banana".
bool CompareMaterialNames(const wxString& a, const wxString& b) {
    const int folded = a.CmpNoCase(b);
    if (folded != 0) return folded < 0;
    return a.Cmp(b) < 0;
}

MaterialOnyx::MaterialOnyx(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : MaterialBase(parent, pos, size, kFrameStyle) {
    // Lays out the new title bar's own controls, then the frame, so the inserted bar takes its
    // place.
    CreateTitleBar();
    titleBar->Layout();
    Layout();
}

MaterialOnyx::~MaterialOnyx() = default;

void MaterialOnyx::CreateTitleBar() {
    // The art provider is held only for this function; the smaller contrast font and the accent
    // colour are set before Clone so that the menu bar receives the adjusted look.
    const reference_pointer<ovOnyxShinyArtProvider> look(CreateOnyxArtProvider());
    titleBar = ovOnyxTitleBar::CreateFor(this, _("Material Editor"));

    paintButton = new ovOnyxImageButton(titleBar, wxID_ANY, wxDefaultPosition, wxSize(24, -1));
    paintButton->SetHelpText(_("Launch material selection tool."));
    paintButton->SetBitmap(PaintPicture());
    paintButton->Bind(ovEVT_ONYX_COMMAND, &MaterialBase::OnSelectTool, static_cast<MaterialBase*>(this));
    titleBar->AddControl(paintButton, 2);
    titleBar->HandArtTo(paintButton);

    ovOnyxMenuBar* bar = titleBar->CreateMenuBar(kMenuBarOffset);
    wxFont smaller = look->GetFont(ovONYX_CONTRAST);
    smaller.SetPointSize(smaller.GetPointSize() - 2);
    look->SetFont(ovONYX_CONTRAST, smaller);
    look->SetColour(ovONYX_ACCENT, wxColour(20, 20, 120, 255));
    bar->SetArtProvider(look->Clone());

    // The menus stand on the bar in the order they are added: Templates, From Scene, Tools;
    // RefreshArt follows once all are present.
    BuildTemplatesMenu(bar);
    fromSceneMenu = bar->AddMenu(_("From Scene"), true);
    fromSceneMenu->SetToolTip(_("Select a material from the model to edit."));
    fromSceneMenu->Bind(ovEVT_ONYX_COMMAND, &MaterialOnyx::OnFromScene, this);
    BuildToolsMenu(bar);
    bar->RefreshArt();

    // Index 0 puts the title bar above everything else in the body sizer.
    GetBodySizer()->Insert(0, titleBar, 0, wxEXPAND | wxALL, 0);
}

void MaterialOnyx::BuildTemplatesMenu(ovOnyxMenuBar* bar) {
    templatesMenu = bar->AddMenu(_("Templates"), true);
    templatesMenu->SetToolTip(_("Apply one of Orvelle's templates to the SketchUp material"));
    // Starts disabled; SetMaterial enables it once a material is held.
    templatesMenu->Disable();
    templates = MaterialTemplateManager::Get();
    ovOnyxMenuPane* root = templatesMenu->GetDropDown()->GetRootColumn();
    // One submenu per category in the manager's order, each holding its templates; the category
    // description, empty when the file gives none, serves as both help text and tooltip.
    for (int category = 0; category < templates->GetCategoryCount(); ++category) {
        const wxString name = templates->GetCategoryName(category);
        ovOnyxSubMenuButton* button = nullptr;
        ovOnyxMenuPane* column = root->AddSubMenu(name, &button);
        const wxString description = templates->GetCategoryDescription(name);
        button->SetHelpText(description);
        button->SetToolTip(description);
        for (int index = 0; index < templates->GetTemplateCount(category); ++index) {
            MaterialTemplate* recipe = templates->GetTemplate(category, index);
            ovOnyxMenuButton* item = column->AddItem(recipe->GetName(), false);
            // The MenuPtrTag user data, owned by wxWidgets once bound, hands the chosen template
            // to MaterialBase::OnTemplateChosen.
            item->Bind(ovEVT_ONYX_COMMAND, &MaterialBase::OnTemplateChosen, static_cast<MaterialBase*>(this), wxID_ANY,
                       wxID_ANY, new MenuPtrTag(recipe));
        }
    }
}

void MaterialOnyx::BuildToolsMenu(ovOnyxMenuBar* bar) {
    toolsMenu = bar->AddMenu(_("Tools"), false);
    toolsMenu->SetToolTip(_("Material tools for the entire scene."));
    ovOnyxMenuPane* root = toolsMenu->GetDropDown()->GetRootColumn();
    auto* base = static_cast<MaterialBase*>(this);
    root->AddItem(_("Install Library"), false)->Bind(ovEVT_ONYX_COMMAND, &MaterialBase::OnInstallLibrary, base);
    root->AddItem(_("Import Material Attributes"), false)
        ->Bind(ovEVT_ONYX_COMMAND, &MaterialBase::OnImportAttributes, base);
    root->AddItem(_("Reset All"), false)->Bind(ovEVT_ONYX_COMMAND, &MaterialOnyx::OnResetAll, this);
}

void MaterialOnyx::SetMaterial(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context) {
    MaterialBase::SetMaterial(material, context);
    // Base state is set first; the menu is then enabled for a non-null material and disabled for
    // null.
    templatesMenu->Enable(material != nullptr);
    templatesMenu->Refresh();
}

void MaterialOnyx::OnFromScene(wxCommandEvent&) {
    // The disabler and busy cursor last until the function returns, early returns included.
    const wxWindowDisabler disabled(true);
    const wxBusyCursor busy;
    ovOnyxMenuPane* pane = fromSceneMenu->GetDropDown()->GetRootColumn();
    // Cleared before any check, so without a context or scene iterator, or with too many
    // materials, the menu is left empty.
    pane->Clear();
    orvelle::iface::ISketchupContext* context = GetContext();
    orvelle::iface::ISceneIterator* scene = context ? context->GetSceneIterator() : nullptr;
    if (!scene) return;
    const int count = scene->GetMaterialCount();
    // Exactly kMaxSceneMaterials (200) names are still listed; 201 shows the message instead.
    if (count > kMaxSceneMaterials) {
        ovMessageDialog tooMany(this, wxID_ANY, _("Materials..."),
                                _("There are too many materials in the scene to display in the menu."), wxOK);
        tooMany.ShowModal();
        return;
    }
    // Each name keeps its scene index, so sorting changes only the menu order, not which material
    // an item edits.
    std::vector<std::pair<wxString, int>> names;
    for (int index = 0; index < count; ++index) {
        wchar_t buffer[kTextLength] = {};
        scene->GetMaterialName(index, buffer, kTextLength);
        buffer[kTextLength - 1] = L'\0';
        names.emplace_back(buffer, index);
    }
    // Stable, so identical names keep their scene-index order.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return CompareMaterialNames(a.first, b.first); });
    auto* base = static_cast<MaterialBase*>(this);
    for (const auto& [name, index] : names)
        pane->AddItem(name, false)
            ->Bind(ovEVT_ONYX_COMMAND, &MaterialBase::OnEditSceneMaterial, base, wxID_ANY, wxID_ANY,
                   new MenuIDTag(index));
}

void MaterialOnyx::OnResetAll(wxCommandEvent&) {
    ovMessageDialog question(this, wxID_ANY, _("Reset All Materials?"),
                             _("Are you sure you want to reset all materials?"), wxYES_NO);
    // Any answer other than Yes leaves the materials untouched.
    if (question.ShowModal() != wxID_YES) return;
    orvelle::iface::ISketchupContext* context = GetContext();
    // Held by reference for the whole reset.
    const reference_pointer<orvelle::iface::ISceneIterator> scene(context ? context->GetSceneIterator() : nullptr);
    if (!scene) return;
    // The user asked for it: one step, which one Undo takes back whole.
    UndoableEdit("(ov) Reset All Materials", context, [&] { scene->ResetAllMaterials(); });
    // The material shown was reset too, maybe to another type whose channels the panels now edit.
    ShowModelEverywhere();
}

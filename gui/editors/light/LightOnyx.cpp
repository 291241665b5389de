/*
 * Adds a title bar of its own above the light editor's notebook, with a button for the modeller's
 * light tool and two menus. The From Scene menu is rebuilt each time it fires: All On, All Off,
 * then every collected light as name and instance count, sorted ignoring case, each entry carrying
 * its index for LightBase::OnLightMenuItem. The Convert menu's items call LightBase's conversions
 * and are enabled only while a light is held.
 */
#include "LightOnyx.h"

#include "ButtonPicture.h"
#include "ISceneIterator.h"
#include "MenuTags.h"
#include "ovEvents.h"
#include "ovMessageDialog.h"
#include "ovOnyxArtProvider.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "ovOnyxTitleBar.h"

#include <wx/sizer.h>

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

namespace {

// The editor wears its own title bar instead of the system's caption; it floats
// over its owner and stays off the task bar.
constexpr long kFrameStyle = wxCLIP_CHILDREN | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;
constexpr int kNameLength = 1024;

// Character by character after lowering; a prefix comes first.
bool LessIgnoringCase(const wxString& a, const wxString& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wxUniChar x, wxUniChar y) {
        // Compares lowered characters: "apple" sorts before "Bulb", and "lamp" before "Lamp2" as
        // its prefix.
        return std::towlower(static_cast<wint_t>(x.GetValue())) < std::towlower(static_cast<wint_t>(y.GetValue()));
    });
}

} // namespace

LightOnyx::LightOnyx(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : LightBase(parent, pos, size, kFrameStyle) {
    BuildTitleBar();
    // Index 0 puts the title bar above the notebook the base already placed.
    mainSizer->Insert(0, titleBar, 0, wxEXPAND, 0);
    titleBar->Layout();
    Layout();
}

void LightOnyx::BuildTitleBar() {
    const reference_pointer<ovOnyxShinyArtProvider> look(CreateOnyxArtProvider());
    titleBar = ovOnyxTitleBar::CreateFor(this, _("Light Editor"));

    lightToolButton = new ovOnyxImageButton(titleBar, wxID_ANY, wxDefaultPosition, wxSize(24, 24));
    // The button's clone is taken before the font and accent change below and the menu bar's
    // after, so only the menus carry them.
    lightToolButton->SetArtProvider(look->Clone());
    lightToolButton->SetBitmap(LoadButtonPicture("Images/light_cursor.png", 24));
    lightToolButton->SetHelpText(_("Launch light selection tool."));
    // The handler is a member of LightBase, so the base pointer is bound.
    lightToolButton->Bind(ovEVT_ONYX_COMMAND, &LightBase::LaunchLightTool, static_cast<LightBase*>(this));
    titleBar->AddControl(lightToolButton, 2);

    menuBar = titleBar->CreateMenuBar(150);
    // The menus use a smaller label font and a dark blue accent.
    wxFont labelFont = look->GetFont(ovONYX_CONTRAST);
    if (labelFont.IsOk()) {
        // Two points smaller but never below 1: 9 gives 7, 2 gives 1.
        labelFont.SetPointSize(std::max(1, labelFont.GetPointSize() - 2));
        look->SetFont(ovONYX_CONTRAST, labelFont);
    }
    look->SetColour(ovONYX_ACCENT, wxColour(20, 20, 120));
    menuBar->SetArtProvider(look->Clone());
    menuBar->RefreshArt();

    lightsMenu = menuBar->AddMenu(_("From Scene"), true);
    lightsMenu->SetHelpText(_("Select a Light Component from the scene to edit."));
    // Binding the rebuild to the menu's own command refreshes its entries each time it fires.
    lightsMenu->Bind(ovEVT_ONYX_COMMAND, &LightOnyx::RebuildLightsMenu, this);

    convertMenu = menuBar->AddMenu(_("Convert"), false);
    convertMenu->SetHelpText(_("Convert the current Light Component to a different type."));
    convertMenu->Bind(ovEVT_ONYX_COMMAND, &LightOnyx::UpdateConvertMenu, this);
    ovOnyxMenuPane* pane = convertMenu->GetDropDown()->GetRootColumn();
    const struct {
        wxString label;
        wxString tip;
        void (LightBase::*handler)(wxCommandEvent&);
    } conversions[] = {
        {_("Point"), _("Convert light to Point / Omni"), &LightBase::OnConvertToPoint},
        {_("Spot"), _("Convert light to Spot / IES"), &LightBase::OnConvertToSpot},
        {_("Projector"), _("Convert light to Projector"), &LightBase::OnConvertToProjector},
    };
    for (const auto& conversion : conversions) {
        ovOnyxMenuButton* item = pane->AddItem(conversion.label, false);
        item->SetHelpText(conversion.tip);
        item->Bind(ovEVT_ONYX_COMMAND, conversion.handler, static_cast<LightBase*>(this));
    }
}

void LightOnyx::RebuildLightsMenu(wxCommandEvent&) {
    ovOnyxMenuPane* pane = lightsMenu->GetDropDown()->GetRootColumn();
    // Cleared first, so repeated openings never pile up entries.
    pane->Clear();
    pane->AddItem(_("All On"), false)
        ->Bind(ovEVT_ONYX_COMMAND, &LightBase::OnAllLightsOn, static_cast<LightBase*>(this));
    ovOnyxMenuButton* allOff = pane->AddItem(_("All Off"), false);
    allOff->SetSeparator(true);
    allOff->Bind(ovEVT_ONYX_COMMAND, &LightBase::OnAllLightsOff, static_cast<LightBase*>(this));
    if (!sceneIterator) return;

    sceneIterator->CollectLights();
    const auto count = static_cast<unsigned>(sceneIterator->GetLightCount());
    // Above kMaxMenuLights a message replaces the light entries; All On and All Off stay.
    if (count > kMaxMenuLights) {
        ovMessageDialog tooMany(this, wxID_ANY, _("Lights..."),
                                _("There are too many lights in the scene to display in the menu."), wxOK);
        tooMany.ShowModal();
        return;
    }
    std::vector<std::pair<wxString, int>> entries;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        wchar_t name[kNameLength] = {};
        sceneIterator->GetLightName(i, name, kNameLength);
        // Forces a terminator in case the name filled the buffer.
        name[kNameLength - 1] = L'\0';
        // "Lamp" with three instances reads "Lamp[3]"; the pair keeps the collected index.
        entries.emplace_back(wxString::Format("%s[%d]", wxString(name), sceneIterator->GetLightInstanceCount(i)), i);
    }
    // A stable sort keeps names that differ only in case in their collected order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
    // Each entry's MenuIDTag is handed to Bind as user data, which the event table then owns;
    // OnLightMenuItem reads the index back from it.
    for (const auto& [text, index] : entries)
        pane->AddItem(text, false)
            ->Bind(ovEVT_ONYX_COMMAND, &LightBase::OnLightMenuItem, static_cast<LightBase*>(this), wxID_ANY, wxID_ANY,
                   new MenuIDTag(index));
}

void LightOnyx::UpdateConvertMenu(wxCommandEvent&) {
    // Only a held light counts here; Convert itself also needs the light to be in the model.
    convertMenu->GetDropDown()->GetRootColumn()->Enable(light.get() != nullptr);
}

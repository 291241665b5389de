#pragma once
// The light editor in the Onyx look: its own title bar with the light picking
// button and the menus "From Scene" (all lights on or off, or another light of
// the model to edit) and "Convert" (the held light to another kind).

#include "LightBase.h"

class ovOnyxImageButton;
class ovOnyxMenu;
class ovOnyxMenuBar;
class ovOnyxTitleBar;

class LightOnyx : public LightBase {
public:
    // More lights than this are not listed: such a menu would not fit a screen.
    static constexpr unsigned kMaxMenuLights = 200;

    LightOnyx(wxWindow* parent, const wxPoint& pos, const wxSize& size);

    // Collects the model's lights afresh and lists them, sorted by name
    // without regard to case, each with its number of placements.
    void RebuildLightsMenu(wxCommandEvent& event);
    // The conversions apply only to a held light.
    void UpdateConvertMenu(wxCommandEvent& event);

    ovOnyxTitleBar* GetTitleBar() const { return titleBar; }
    ovOnyxImageButton* GetLightToolButton() const { return lightToolButton; }
    ovOnyxMenu* GetLightsMenu() const { return lightsMenu; }
    ovOnyxMenu* GetConvertMenu() const { return convertMenu; }

private:
    void BuildTitleBar();

    ovOnyxTitleBar* titleBar;
    ovOnyxMenuBar* menuBar;
    ovOnyxImageButton* lightToolButton;
    ovOnyxMenu* lightsMenu;
    ovOnyxMenu* convertMenu;
};

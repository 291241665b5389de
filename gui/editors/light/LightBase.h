#pragma once
// The light editor: one light component of the open model at a time, on four
// light pages, and the model's environment on a fifth. The pages a light
// cannot use are disabled; without a light the environment page is shown.

#include "ILight.h"
#include "ovFrame.h"

class ovBackground;
class ovLightIES;
class ovLightProjector;
class ovLightSpot;
class ovLightStandard;
class wxAuiNotebook;
class wxActivateEvent;
class wxAuiNotebookEvent;
class wxBoxSizer;

namespace orvelle::iface {
class ISceneIterator;
class ISketchupContext;
} // namespace orvelle::iface

class LightBase : public ovFrame {
public:
    // The page indices of the notebook.
    enum Page { kStandardPage, kSpotPage, kIESPage, kProjectorPage, kSkyPage, kPageCount };

    LightBase(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style);
    ~LightBase() override;

    // The size the controller opens the editor with.
    static wxSize GetDefaultSize();
    // Shows the light (or none) of the context (or none) on every page, as one
    // undo step, and enables the pages the light's kind uses.
    void SetLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);
    // Shows the held light and the environment again as the model holds them,
    // writing nothing; a name still being typed stays unless the light's name changed.
    void ReadModelAgain();

    // Handlers of the title bar and its menus.
    void LaunchLightTool(wxCommandEvent& event);
    void OnAllLightsOn(wxCommandEvent& event);
    void OnAllLightsOff(wxCommandEvent& event);
    // The entry's user data holds the light's index in the last collected list.
    void OnLightMenuItem(wxCommandEvent& event);
    void OnConvertToPoint(wxCommandEvent& event);
    void OnConvertToSpot(wxCommandEvent& event);
    void OnConvertToProjector(wxCommandEvent& event);
    // Keeps the standard page (its name label above all) current on every tab switch.
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnActivate(wxActivateEvent& event);
    // A light is held and still in the model, so the light pages show it.
    bool ShowsLight() const;

    orvelle::iface::ILight* GetLight() const { return light.get(); }
    orvelle::iface::ISketchupContext* GetContext() const { return context; }
    orvelle::iface::ISceneIterator* GetSceneIterator() const { return sceneIterator; }
    wxAuiNotebook* GetNotebook() const { return notebook; }
    ovLightStandard* GetStandardPage() const { return standard; }
    ovLightSpot* GetSpotPage() const { return spot; }
    ovLightIES* GetIESPage() const { return ies; }
    ovLightProjector* GetProjectorPage() const { return projector; }
    ovBackground* GetBackgroundPage() const { return background; }

protected:
    wxWindow* parent;
    wxBoxSizer* mainSizer;
    wxAuiNotebook* notebook;
    reference_pointer<orvelle::iface::ILight> light;
    orvelle::iface::ISketchupContext* context = nullptr;
    orvelle::iface::ISceneIterator* sceneIterator = nullptr;
    // Whether the held light was in the model when the editor last looked.
    bool lightInModel = false;

private:
    void SwitchAllLights(bool on);
    // The pages the held light's kind uses.
    void EnablePages();
    // Replaces the held light by its conversion, selected in the model.
    void Convert(const char* label, orvelle::iface::ILight* (orvelle::iface::ILight::*conversion)());

    ovLightStandard* standard;
    ovLightSpot* spot;
    ovLightIES* ies;
    ovLightProjector* projector;
    ovBackground* background;
};

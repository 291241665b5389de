#pragma once
// The hidden frame every export reaches: it owns the GUI's windows and the
// helper lent to the extension, shows the extension's messages and questions,
// drives the toolkit's idle processing (the host owns the message loop) and
// writes the options and layouts when it goes.

#include "reference_data.h"

#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/timer.h>

class LightBase;
class MaterialBase;
class RenderBase;
class UIHelper;
class ovFrame;
class ovOptions;

namespace orvelle::iface {
class ILight;
class ISketchupContext;
class ITemplateMaterial;
} // namespace orvelle::iface

class ovController : public wxFrame {
public:
    static constexpr int kWindowId = 16637;
    static constexpr int kIdleTimerId = 16854;

    // Parent: the host's main window, or null when none was found.
    explicit ovController(wxWindow* parent);
    ~ovController() override;

    // Runs the toolkit's queued events and idle processing once.
    virtual void ProcessIdle();

    // Requests of the exports: the opening ones and the question are handled
    // before they return; a message waits for the next idle pass.
    void SendOpenRenderDialog(orvelle::iface::ISketchupContext* context);
    void SendOpenMaterialDialog(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context);
    void SendOpenOptionsDialog(void* value);
    void SendOpenLightDialog(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);
    void PostRenderMessage(const wchar_t* text, int kind);
    bool AskRenderQuestion(const wchar_t* text);

    // Lent without a reference; the controller holds one until it goes.
    UIHelper* GetUIHelper() const { return uiHelper.get(); }
    // Clears the editors and retargets the render window to the context (or to
    // nothing for null); the options window and the light editor close.
    void ResetWindows(orvelle::iface::ISketchupContext* context);
    // The windows that show the context read its model again, writing nothing;
    // the others, and the options window, are left as they are.
    void RefreshWindows(orvelle::iface::ISketchupContext* context);
    void ActivateWindow(wxFrame* frame);
    void SetWindowIcon();
    // Writes the options and layouts now, while a box can still be shown: a
    // store that cannot be written is told there, naming its file and why.
    // Once: a second call, and the controller's end, write them no more.
    void SaveStoresTellingUser();

private:
    // What an open request of an editor carries; lives for the call.
    struct DialogRequest {
        void* object;
        orvelle::iface::ISketchupContext* context;
    };

    void OnOpenRenderDialog(wxCommandEvent& event);
    void OnOpenMaterialDialog(wxCommandEvent& event);
    void OnOpenOptionsDialog(wxCommandEvent& event);
    void OnOpenLightDialog(wxCommandEvent& event);
    void OnIdleTimer(wxTimerEvent& event);
    void OnFocusHost(wxCommandEvent& event);
    void OnRenderMessage(wxCommandEvent& event);
    void OnRenderQuestion(wxCommandEvent& event);
    // A window changed the model by an action of its own: every window of that context shows it.
    void OnModelChanged(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnRenderWindowClose(wxCloseEvent& event);
    void OnMaterialEditorClose(wxCloseEvent& event);
    void OnOptionsClose(wxCloseEvent& event);
    void OnLightEditorClose(wxCloseEvent& event);

    wxCommandEvent MakeEvent(wxEventType type) const;
    void ShowNew(ovFrame* window);
    void QueueFocusHost();
    // What could not be written, in the user's words; empty when all was.
    wxString SaveStores() const;

    bool storesSaved = false;
    wxTimer* idleTimer = nullptr;
    RenderBase* renderWindow = nullptr;
    MaterialBase* materialEditor = nullptr;
    wxPoint renderWindowPos{200, 200};
    wxPoint materialEditorPos{100, 100};
    ovOptions* optionsWindow = nullptr;
    wxPoint optionsWindowPos{50, 50};
    LightBase* lightEditor = nullptr;
    wxPoint lightEditorPos{150, 150};
    reference_pointer<UIHelper> uiHelper;
    wxIcon windowIcon;

    wxDECLARE_EVENT_TABLE();
};

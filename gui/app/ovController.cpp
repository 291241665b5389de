/*
 * Runs the GUI's hidden controller frame, which turns the extension's calls into events and owns
 * the render window, material editor, options window and light editor. The Send methods and
 * AskRenderQuestion call ProcessEvent, so their handlers run before they return. PostRenderMessage
 * and QueueFocusHost queue their events instead. The 100 ms idle timer pumps that queue and the
 * toolkit's idle pass. The render window and material editor are hidden on close and reused, while
 * the options window and light editor are destroyed and rebuilt. Options and layouts are saved at
 * most once, guarded by storesSaved, either by SaveStoresTellingUser or by the destructor.
 */
#include "ovController.h"

#include "IconFile.h"
#include "ISketchupContext.h"
#include "LayoutManager.h"
#include "LightOnyx.h"
#include "MaterialOnyx.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "RenderNumbers.h"
#include "RenderOnyx.h"
#include "UIHelper.h"
#include "ovEvents.h"
#include "ovFrame.h"
#include "ovMessageDialog.h"
#include "ovOptions.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/tooltip.h>

// Every handler is matched by kWindowId. MakeEvent stamps each event with this frame's id, which
// is that value.
wxBEGIN_EVENT_TABLE(ovController, wxFrame) EVT_COMMAND(ovController::kWindowId, ovEVT_OPEN_RENDER_DIALOG,
                                                       ovController::OnOpenRenderDialog)
    EVT_COMMAND(ovController::kWindowId, ovEVT_OPEN_MATERIAL_DIALOG, ovController::OnOpenMaterialDialog)
        EVT_COMMAND(ovController::kWindowId, ovEVT_OPEN_OPTIONS_DIALOG, ovController::OnOpenOptionsDialog)
            EVT_COMMAND(ovController::kWindowId, ovEVT_OPEN_LIGHT_DIALOG, ovController::OnOpenLightDialog)
                EVT_TIMER(ovController::kIdleTimerId, ovController::OnIdleTimer)
                    EVT_COMMAND(ovController::kWindowId, ovEVT_FOCUS_HOST, ovController::OnFocusHost)
                        EVT_COMMAND(ovController::kWindowId, ovEVT_RENDER_MESSAGE, ovController::OnRenderMessage)
                            EVT_COMMAND(ovController::kWindowId, ovEVT_RENDER_QUESTION, ovController::OnRenderQuestion)
                                wxEND_EVENT_TABLE()

                                    namespace {
    // A null text becomes an empty string, so the event never holds a null pointer.
    wxString TextOf(const wchar_t* text) {
        return text ? wxString(text) : wxString();
    }

    orvelle::iface::IRender* RenderOf(orvelle::iface::ISketchupContext * context) {
        return context ? context->GetRender() : nullptr;
    }

    // The log window chains itself in front of the previous target, which it
    // keeps and puts back when it goes; nothing is handed back to delete here. The
    // helper's start says the log started, once the user's language is known.
    void MakeLogWindowTheLog() {
        // The third and fourth arguments make the log window start hidden and keep messages from
        // being passed on to the previous target.
        wxLog::SetActiveTarget(new wxLogWindow(nullptr, _("Log Window"), false, false));
    }

    // The toolkit words the prefix of an error or a warning line in the log with these, looked up in the add-on's
    // catalogue as in its own.
    [[maybe_unused]] const char* const kLogPrefixes[] = {wxTRANSLATE("Error: "), wxTRANSLATE("Warning: ")};

} // namespace

// Placed far off screen at 5 x 5 pixels, so the frame never shows as a window of its own. It stays
// on top of its parent, the host window, when one was found.
ovController::ovController(wxWindow* parent)
    : wxFrame(parent, kWindowId, "Orvelle", wxPoint(9999, 9999), wxSize(5, 5), wxFRAME_FLOAT_ON_PARENT, "frame") {
    MakeLogWindowTheLog();
    // Keeps this frame's command events from travelling up to the parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Bind(wxEVT_CLOSE_WINDOW, &ovController::OnClose, this);
    Bind(ovEVT_MODEL_CHANGED, &ovController::OnModelChanged, this);
    uiHelper = new UIHelper;
    // The timer is what makes queued events run: each tick calls ProcessIdle.
    idleTimer = new wxTimer(this, kIdleTimerId);
    idleTimer->Start(100);
    wxToolTip::Enable(true);
    wxInitAllImageHandlers();
}

// Saves here only when SaveStoresTellingUser has not already run. A failure is logged, because no
// dialog is shown from the destructor.
ovController::~ovController() {
    if (renderWindow) renderWindow->Shutdown();
    delete idleTimer;
    idleTimer = nullptr;
    if (!storesSaved) {
        const wxString failed = SaveStores();
        if (!failed.empty()) wxLogError("%s", failed);
    }
    Unbind(wxEVT_CLOSE_WINDOW, &ovController::OnClose, this);
    uiHelper.Release();
}

// Before the helper's Initialise, or without a per-user data folder, there is
// nowhere to write to.
wxString ovController::SaveStores() const {
    const PathsManager* paths = PathsManager::Get();
    // Without a per-user data folder nothing is written and an empty result means no failure.
    if (!paths || paths->GetUserDataDir().empty()) return {};
    wxString failed;
    wxString problem;
    const wxString options = wxFileName(paths->GetUserDataDir(), "options.xml").GetFullPath();
    // The same problem string is reused for both saves, and each Save fills it before it is read.
    if (!OptionsManager::Get().Save(options, &problem))
        failed << wxString::Format(_("The options could not be saved to %s (%s)."), options, problem) << "\n";
    const wxString layouts = wxFileName(paths->GetUserDataDir(), "layouts.dat").GetFullPath();
    if (!LayoutManager::Get().Save(layouts, &problem))
        failed << wxString::Format(_("The window layouts could not be saved to %s (%s)."), layouts, problem) << "\n";
    // Trim drops the trailing newline, leaving the two possible failures on separate lines.
    return failed.Trim();
}

void ovController::SaveStoresTellingUser() {
    if (storesSaved) return;
    const wxString failed = SaveStores();
    // Set even when a save failed, so the user is told once and the destructor does not try again.
    storesSaved = true;
    if (failed.empty()) return;
    wxLogError("%s", failed);
    ovMessageDialog box(
        nullptr, wxID_ANY, _("Settings not saved..."),
        failed + "\n" + _("The files on disk are left as they were; the changes of this session are lost."), wxOK);
    box.ShowModal();
}

wxCommandEvent ovController::MakeEvent(wxEventType type) const {
    wxCommandEvent event(type, GetId());
    event.SetEventObject(const_cast<ovController*>(this));
    return event;
}

void ovController::SendOpenRenderDialog(orvelle::iface::ISketchupContext* context) {
    wxCommandEvent event = MakeEvent(ovEVT_OPEN_RENDER_DIALOG);
    event.SetClientData(context);
    ProcessEvent(event);
}

// The request is handled before ProcessEvent returns, so it lives on the
// sender's stack and nothing can leak when no handler takes it.
void ovController::SendOpenMaterialDialog(orvelle::iface::ITemplateMaterial* material,
                                          orvelle::iface::ISketchupContext* context) {
    // The request is handed over by address only; it is read by the handler during ProcessEvent
    // and is gone after this method returns.
    DialogRequest request{material, context};
    wxCommandEvent event = MakeEvent(ovEVT_OPEN_MATERIAL_DIALOG);
    event.SetClientData(&request);
    ProcessEvent(event);
}

void ovController::SendOpenOptionsDialog(void* value) {
    wxCommandEvent event = MakeEvent(ovEVT_OPEN_OPTIONS_DIALOG);
    event.SetClientData(value);
    ProcessEvent(event);
}

void ovController::SendOpenLightDialog(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context) {
    DialogRequest request{light, context};
    wxCommandEvent event = MakeEvent(ovEVT_OPEN_LIGHT_DIALOG);
    event.SetClientData(&request);
    ProcessEvent(event);
}

void ovController::PostRenderMessage(const wchar_t* text, int kind) {
    wxCommandEvent event = MakeEvent(ovEVT_RENDER_MESSAGE);
    event.SetString(TextOf(text));
    event.SetInt(kind);
    // The event is copied into the queue and handled on a later timer tick. The text is already a
    // wxString, so the caller's buffer need not outlive the call.
    AddPendingEvent(event);
}

// The answer's address travels as client data: an int would cut a 64-bit pointer.
bool ovController::AskRenderQuestion(const wchar_t* text) {
    // Stays false when no handler takes the event.
    bool answer = false;
    wxCommandEvent event = MakeEvent(ovEVT_RENDER_QUESTION);
    event.SetString(TextOf(text));
    event.SetClientData(&answer);
    ProcessEvent(event);
    return answer;
}

void ovController::ShowNew(ovFrame* window) {
    // The icon is loaded when the first window is shown. A load that failed is tried again for
    // each later window.
    SetWindowIcon();
    if (windowIcon.IsOk()) window->SetIcon(windowIcon);
    window->Show(true);
}

void ovController::OnOpenRenderDialog(wxCommandEvent& event) {
    auto* context = static_cast<orvelle::iface::ISketchupContext*>(event.GetClientData());
    // A second request reuses the window: it takes the new render and context and is brought
    // forward.
    if (renderWindow) {
        renderWindow->SetRender(RenderOf(context), context);
        renderWindow->Show(true);
        ActivateWindow(renderWindow);
        renderWindow->Reveal();
        return;
    }
    renderWindow = new RenderOnyx(this, renderWindowPos, wxSize(800, 500));
    // Closing comes to the controller, which hides this window instead of letting the toolkit
    // destroy it.
    renderWindow->Bind(wxEVT_CLOSE_WINDOW, &ovController::OnRenderWindowClose, this);
    renderWindow->SetRender(RenderOf(context), context);
    ShowNew(renderWindow);
}

void ovController::OnOpenMaterialDialog(wxCommandEvent& event) {
    const auto* request = static_cast<const DialogRequest*>(event.GetClientData());
    auto* material = static_cast<orvelle::iface::ITemplateMaterial*>(request->object);
    if (materialEditor) {
        // A request without a material keeps what a shown editor is editing.
        if (material || !materialEditor->IsShown()) materialEditor->SetMaterial(material, request->context);
        materialEditor->Show(true);
        ActivateWindow(materialEditor);
        return;
    }
    materialEditor = new MaterialOnyx(this, materialEditorPos, MaterialBase::GetDefaultSize());
    materialEditor->SetMaterial(material, request->context);
    materialEditor->Bind(wxEVT_CLOSE_WINDOW, &ovController::OnMaterialEditorClose, this);
    ShowNew(materialEditor);
}

void ovController::OnOpenOptionsDialog(wxCommandEvent&) {
    if (optionsWindow) {
        optionsWindow->Refresh();
        optionsWindow->Show(true);
        ActivateWindow(optionsWindow);
        optionsWindow->Reveal();
        return;
    }
    optionsWindow = new ovOptions(this, optionsWindowPos, wxSize(650, 350));
    optionsWindow->Bind(wxEVT_CLOSE_WINDOW, &ovController::OnOptionsClose, this);
    optionsWindow->Refresh();
    ShowNew(optionsWindow);
}

void ovController::OnOpenLightDialog(wxCommandEvent& event) {
    const auto* request = static_cast<const DialogRequest*>(event.GetClientData());
    auto* light = static_cast<orvelle::iface::ILight*>(request->object);
    if (lightEditor) {
        lightEditor->SetLight(light, request->context);
        lightEditor->Show(true);
        ActivateWindow(lightEditor);
        return;
    }
    lightEditor = new LightOnyx(this, lightEditorPos, LightBase::GetDefaultSize());
    lightEditor->Bind(wxEVT_CLOSE_WINDOW, &ovController::OnLightEditorClose, this);
    lightEditor->SetLight(light, request->context);
    ShowNew(lightEditor);
}

void ovController::ActivateWindow(wxFrame* frame) {
    frame->SetFocus();
    frame->Raise();
    // With no host parent, a single focus and raise is all that is done.
    if (!GetParent()) return;
    frame->Show(true);
    frame->Raise();
    frame->SetFocus();
}

void ovController::QueueFocusHost() {
    wxCommandEvent event = MakeEvent(ovEVT_FOCUS_HOST);
    event.SetClientData(this);
    // Queued, so the host takes focus after the close handler and the hiding have finished.
    AddPendingEvent(event);
}

// The render window is kept: hidden, it still takes status texts and renders.
void ovController::OnRenderWindowClose(wxCloseEvent&) {
    wxCommandEvent focus = MakeEvent(ovEVT_FOCUS_HOST);
    focus.SetClientData(this);
    // The focus is returned at once and queued again after the window is hidden. The handler
    // neither skips the event nor destroys the window, so it survives the close.
    ProcessEvent(focus);
    renderWindowPos = renderWindow->GetPosition();
    renderWindow->Show(false);
    QueueFocusHost();
}

void ovController::OnMaterialEditorClose(wxCloseEvent&) {
    materialEditorPos = materialEditor->GetPosition();
    materialEditor->Show(false);
    // The hidden editor is cleared, so it refers to no material until the next request.
    materialEditor->SetMaterial(nullptr, nullptr);
    QueueFocusHost();
}

void ovController::OnOptionsClose(wxCloseEvent&) {
    ovOptions* window = optionsWindow;
    optionsWindowPos = window->GetPosition();
    // Detached and its pointer cleared before Destroy, so a later request builds a fresh window.
    RemoveChild(window);
    optionsWindow = nullptr;
    window->Destroy();
    QueueFocusHost();
}

void ovController::OnLightEditorClose(wxCloseEvent&) {
    LightBase* window = lightEditor;
    lightEditorPos = window->GetPosition();
    RemoveChild(window);
    // The light is cleared before the window goes, so the destroyed editor refers to no light.
    window->SetLight(nullptr, nullptr);
    lightEditor = nullptr;
    window->Destroy();
    QueueFocusHost();
}

void ovController::OnFocusHost(wxCommandEvent&) {
    wxWindow* host = GetParent();
    // A controller made without a host window has nothing to give focus to.
    if (!host) return;
    host->SetFocus();
    host->Raise();
    host->Show(true);
    host->Raise();
    host->SetFocus();
}

void ovController::OnRenderMessage(wxCommandEvent& event) {
    const wxString text = event.GetString();
    switch (event.GetInt()) {
    case orvelle::iface::message_kind::kStatus:
        // A status text is for the render window's status bar only.
        if (renderWindow) renderWindow->ShowStatusMessage(text);
        break;
    case orvelle::iface::message_kind::kLog:
        wxLogMessage("%s", text);
        break;
    case orvelle::iface::message_kind::kError: {
        // The log keeps what the box told.
        wxLogMessage("%s", text);
        ovMessageDialog dialog(this, wxID_ANY, _("Error..."), text, wxOK);
        dialog.ShowModal();
        break;
    }
    // Any other kind is dropped without a word.
    default:
        break;
    }
}

void ovController::OnRenderQuestion(wxCommandEvent& event) {
    auto* answer = static_cast<bool*>(event.GetClientData());
    const wxString text = event.GetString();
    wxLogMessage("%s", text);
    ovMessageDialog dialog(this, wxID_ANY, _("Question..."), text, wxYES_NO);
    const bool yes = dialog.ShowModal() == wxID_YES;
    // The answer pointer is null-checked, so the event can carry no client data.
    if (answer) *answer = yes;
}

// Close(false) runs the close handlers above: the material editor is hidden and cleared, while the
// light editor and options window are destroyed. The render window stays and takes the context's
// render, or none when context is null.
void ovController::ResetWindows(orvelle::iface::ISketchupContext* context) {
    if (materialEditor) {
        materialEditor->SetMaterial(nullptr, nullptr);
        materialEditor->Close(false);
    }
    if (renderWindow) renderWindow->SetRender(RenderOf(context), context);
    if (lightEditor) {
        lightEditor->SetLight(nullptr, nullptr);
        lightEditor->Close(false);
    }
    if (optionsWindow) optionsWindow->Close(false);
}

void ovController::RefreshWindows(orvelle::iface::ISketchupContext* context) {
    if (!context) return;
    // Only windows showing this same context read the model again; the options window is never
    // refreshed here.
    if (renderWindow && renderWindow->GetContext() == context) renderWindow->ReadModelAgain();
    if (materialEditor && materialEditor->GetContext() == context) materialEditor->ReadModelAgain();
    if (lightEditor && lightEditor->GetContext() == context) lightEditor->ReadModelAgain();
}

void ovController::OnModelChanged(wxCommandEvent& event) {
    RefreshWindows(static_cast<orvelle::iface::ISketchupContext*>(event.GetClientData()));
}

void ovController::SetWindowIcon() {
    // Once an icon has loaded, the file is not read again.
    if (windowIcon.IsOk()) return;
    const PathsManager* paths = PathsManager::Get();
    if (!paths) return;
    const wxString file = wxFileName(paths->GetPluginDir() + "/Images/orvelle.ico").GetFullPath();
    // A missing icon is no error: the windows go without one.
    if (wxFileName::FileExists(file)) windowIcon = IconFile::Load(file);
}

// A close that may be vetoed (the library unloading) leaves the controller to
// the toolkit's clean-up; only a forced close destroys it here.
void ovController::OnClose(wxCloseEvent& event) {
    // Stops the timer and the render window whatever the close; only whether the frame itself is
    // destroyed depends on the veto.
    if (idleTimer) idleTimer->Stop();
    if (renderWindow) renderWindow->Shutdown();
    if (!event.CanVeto()) Destroy();
}

void ovController::OnIdleTimer(wxTimerEvent&) {
    ProcessIdle();
}

void ovController::ProcessIdle() {
    if (!wxTheApp) return;
    // Pending events, such as render messages and focus requests, run first, then the idle pass,
    // which is when a controller scheduled for destruction goes.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

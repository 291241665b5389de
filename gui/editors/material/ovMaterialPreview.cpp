#include "ovMaterialPreview.h"

#include "AdvancedImageProcessor.h"
#include "ApplyWindowTextColour.h"
#include "ExpandedComboBox.h"
#include "FindParentStatusBar.h"
#include "IPreviewRender.h"
#include "IRender.h"
#include "ISketchupContext.h"
#include "ImageCanvas.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "TippedControls.h"
#include "RenderNumbers.h"
#include "ToneMapSettings.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <utility>

namespace {

constexpr int kPollMilliseconds = 500;
constexpr int kRetryMilliseconds = 100;

} // namespace

ovMaterialPreview::ovMaterialPreview(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxString& name)
    : ovPanel(parent, id, pos, size, style, name),
      pollTimer(this),
      startTimer(kRetryMilliseconds, [this] { RetryStart(); }) {
    CreateControls();
}

ovMaterialPreview::~ovMaterialPreview() {
    pollTimer.Stop();
    startTimer.Stop();
    Listen(nullptr);
}

void ovMaterialPreview::Listen(orvelle::iface::IPreviewRender* next) {
    if (next == renderer.get()) return;
    if (renderer) renderer->SetListener(nullptr);
    if (next) next->SetListener(this);
}

void ovMaterialPreview::PreviewEnded() {
    // Queued on this panel: a panel destroyed first takes its queued calls with it.
    CallAfter(&ovMaterialPreview::ShowFinishedPicture);
}

void ovMaterialPreview::ShowFinishedPicture() {
    if (!renderer || renderer->IsRendering()) return;
    pollTimer.Stop();
    UpdateImage();
}

void ovMaterialPreview::CreateControls() {
    Bind(wxEVT_TIMER, &ovMaterialPreview::OnPollTimer, this);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(15);
    canvas = new ImageCanvas(this, wxID_ANY, wxDefaultPosition, wxSize(134, 134));
    canvas->SetToolTip(_("Rendered preview of current material."));
    row->Add(canvas, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    refreshButton = TippedButton(this, _("Refresh"), _("Refresh the material preview."));
    refreshButton->Bind(wxEVT_BUTTON, &ovMaterialPreview::OnRefresh, this);
    row->Add(refreshButton, 0, wxALIGN_BOTTOM | wxALL, 3);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    sceneChooser =
        new ExpandedComboBox(this, wxID_ANY, wxDefaultPosition, wxSize(140, -1), wxTAB_TRAVERSAL | wxCB_READONLY);
    sceneChooser->SetToolTip(_("Select the preview scene to use when rendering material."));
    sceneChooser->Bind(wxEVT_CHOICE, &ovMaterialPreview::OnSceneChosen, this);
    column->Add(sceneChooser, 0, wxEXPAND | wxALL, 5);

    SetSizer(column);
    Layout();
    Fit();
    ApplyWindowTextColour(this);
}

void ovMaterialPreview::StopAll() {
    restartQueued = false;
    pollTimer.Stop();
    startTimer.Stop();
    if (renderer) renderer->Stop();
}

void ovMaterialPreview::SetMaterial(orvelle::iface::IApply* value) {
    StopAll();
    material = value;
}

void ovMaterialPreview::SetContext(orvelle::iface::ISketchupContext* value) {
    context = value;
    StopAll();
    if (!material || !context) {
        // A renderer of a context we no longer have may belong to a closed model.
        if (!context) {
            Listen(nullptr);
            renderer.Release();
            sceneValid = false;
        }
        return;
    }
    orvelle::iface::IRender* render = context->GetRender();
    orvelle::iface::IPreviewRender* next = render ? render->GetPreviewRender() : nullptr;
    // Another renderer has none of our scenes yet.
    if (next != renderer.get()) sceneValid = false;
    Listen(next);
    renderer = next;

    const OptionsManager& options = OptionsManager::Get();
    sceneChooser->Clear();
    scenePaths.clear();
    for (const wxString& scene : options.GetBuiltInPreviewScenes()) AddScene(scene);
    for (int i = 0; i < options.GetPreviewSceneCount(); ++i) AddScene(options.GetPreviewScene(i));
    const int select = options.PreviewSelect;
    sceneChooser->SetSelection(select >= 0 && select < sceneChooser->GetCount() ? select : 0);
    ShowChosenScene();
    SetScene(ChosenScenePath());
}

// A full path would not fit the strip, and would be cut at its start: the
// chooser names the scene by its file's name and its tip gives the path.
void ovMaterialPreview::AddScene(const wxString& path) {
    scenePaths.push_back(path);
    sceneChooser->Append(wxFileName(path).GetName());
}

wxString ovMaterialPreview::ChosenScenePath() const {
    const int chosen = sceneChooser->GetSelection();
    return chosen >= 0 && chosen < static_cast<int>(scenePaths.size()) ? scenePaths[chosen] : wxString();
}

void ovMaterialPreview::ShowChosenScene() {
    const wxString path = ChosenScenePath();
    sceneChooser->SetToolTip(_("Select the preview scene to use when rendering material.") +
                             (path.empty() ? wxString() : "\n" + path));
}

void ovMaterialPreview::SetScene(const wxString& path) {
    if (!material || !renderer || path.empty()) return;
    wxString found;
    if (wxFileName::FileExists(path)) {
        found = path;
    } else if (!wxFileName(path).IsAbsolute()) {
        const PathsManager* paths = PathsManager::Get();
        wxFileName file(paths ? paths->FindValidPath(path) : wxString());
        if (file.IsOk()) file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
        if (file.IsOk() && file.FileExists()) found = file.GetFullPath();
    }
    if (found.empty()) return;
    sceneValid = renderer->SetScene(wxFileName(found).GetFullPath().wc_str());
}

void ovMaterialPreview::Restart() {
    if (!material || !renderer || renderer->IsLocked()) return;
    refreshButton->Disable();
    startTimer.Stop();
    if (renderer->Stop())
        StartRender();
    else
        startTimer.Restart();
}

void ovMaterialPreview::RestartOnNextTurn() {
    if (restartQueued) return;
    restartQueued = true;
    // Queued on this panel: a panel destroyed first takes its queued calls with it.
    CallAfter([this] {
        if (!std::exchange(restartQueued, false)) return;
        Restart();
    });
}

void ovMaterialPreview::RetryStart() {
    if (!renderer) return;
    if (renderer->Stop())
        StartRender();
    else
        startTimer.Restart();
}

void ovMaterialPreview::ShowStatus(const wxString& text) {
    if (wxStatusBar* status = FindParentStatusBar(this)) status->SetStatusText(text, 0);
}

// No undo step of its own: a preview is no action of the user's. The pictures the renderer writes for a channel
// that follows the modeller's material need a moment's edit of the model, which the extension takes back at once
// when no step is open, and which joins the user's own step when one is.
bool ovMaterialPreview::StartRender() {
    // A preview that did not start leaves Refresh to try again (once threads start, say).
    if (!sceneValid) {
        ShowStatus(_("ERROR: Selected preview scene is invalid."));
        refreshButton->Enable();
        return false;
    }
    pollTimer.Stop();
    if (!renderer || renderer->IsRendering()) return false;
    renderer->SetMaterial(material);
    if (!renderer->Start()) {
        ShowStatus(_("ERROR: Unable to start material preview render."));
        refreshButton->Enable();
        return false;
    }
    pollTimer.Start(kPollMilliseconds);
    return true;
}

void ovMaterialPreview::OnPollTimer(wxTimerEvent& event) {
    if (&event.GetTimer() != &pollTimer) {
        event.Skip();
        return;
    }
    pollTimer.Stop();
    UpdateImage();
    if (renderer && renderer->IsRendering()) pollTimer.Start(kPollMilliseconds);
}

void ovMaterialPreview::UpdateImage() {
    if (!renderer) return;
    AdvancedImageProcessor processor(orvelle::iface::render_kind::kMaterialPreview);
    wxImage image;
    // The preview's picture is shown as the engine made it: a fixed neutral tone map.
    if (processor.UpdateFromRender(renderer.get(), image, ToneMapSettings())) canvas->SetImage(image);
    refreshButton->Enable(!renderer->IsRendering());
}

void ovMaterialPreview::OnRefresh(wxCommandEvent&) {
    if (renderer) renderer->SetLocked(false);
    refreshButton->Disable();
    Restart();
}

void ovMaterialPreview::OnSceneChosen(wxCommandEvent&) {
    OptionsManager::Get().PreviewSelect = sceneChooser->GetSelection();
    ShowChosenScene();
    SetScene(ChosenScenePath());
    Restart();
}

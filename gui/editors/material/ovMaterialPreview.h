#pragma once
// The strip under the material editor's pages: a small engine render of the
// material under edit on a chosen preview scene. It hands the preview renderer
// the scene and the material, starts it once the previous preview has stopped,
// polls its picture while it renders and shows the finished picture as soon as
// the renderer reports the end.

#include "DebounceTimer.h"
#include "IPreviewListener.h"
#include "ovPanel.h"
#include "reference_data.h"

#include <wx/timer.h>

#include <vector>

class ExpandedComboBox;
class ImageCanvas;
class wxButton;

namespace orvelle::iface {
class IApply;
class IPreviewRender;
class ISketchupContext;
} // namespace orvelle::iface

class ovMaterialPreview : public ovPanel, private orvelle::iface::IPreviewListener {
public:
    ovMaterialPreview(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                      const wxString& name);
    ~ovMaterialPreview() override;

    // Stops what runs and keeps the material (borrowed, may be null).
    void SetMaterial(orvelle::iface::IApply* material);
    // Keeps the context (borrowed); with a material, takes its preview renderer and
    // refills the scene chooser.
    void SetContext(orvelle::iface::ISketchupContext* context);
    // Renders the material again, as soon as the running preview has stopped.
    void Restart();
    // Restart, from the next turn of the window's events: out of the step the caller
    // may hold open at the host (showing a material is no step of the user's) and out
    // of an undo or redo under way, so what the start writes for the moment is taken
    // back. Stopping drops it.
    void RestartOnNextTurn();

    ImageCanvas* GetCanvas() const { return canvas; }
    ExpandedComboBox* GetSceneChooser() const { return sceneChooser; }
    wxButton* GetRefreshButton() const { return refreshButton; }
    bool IsSceneValid() const { return sceneValid; }
    bool IsPolling() const { return pollTimer.IsRunning(); }
    bool IsWaitingToStart() const { return restartQueued || startTimer.IsRunning(); }

private:
    void CreateControls();
    void StopAll();
    void SetScene(const wxString& path);
    // The chooser shows scene names; the paths behind them, in the same order.
    void AddScene(const wxString& path);
    wxString ChosenScenePath() const;
    void ShowChosenScene();
    bool StartRender();
    void UpdateImage();
    void ShowStatus(const wxString& text);
    // The engine's thread: the picture is shown on the window's.
    void PreviewEnded() override;
    void ShowFinishedPicture();
    // Listens to `next` (may be null) instead of the renderer held so far.
    void Listen(orvelle::iface::IPreviewRender* next);
    void OnPollTimer(wxTimerEvent& event);
    // Starts the render once the running preview has stopped, or waits again.
    void RetryStart();
    void OnRefresh(wxCommandEvent& event);
    void OnSceneChosen(wxCommandEvent& event);

    orvelle::iface::IApply* material = nullptr;
    orvelle::iface::ISketchupContext* context = nullptr;
    reference_pointer<orvelle::iface::IPreviewRender> renderer;
    ImageCanvas* canvas = nullptr;
    ExpandedComboBox* sceneChooser = nullptr;
    std::vector<wxString> scenePaths;
    wxButton* refreshButton = nullptr;
    bool sceneValid = false;
    bool restartQueued = false;
    wxTimer pollTimer;
    DebounceTimer startTimer;
};

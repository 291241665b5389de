#pragma once
// The render window: the image view in the centre, the toolbar and the
// settings notebook docked around it, a three-field status line. It owns the
// render manager, binds itself and its pages to the render object of the
// active model, pulls the image into the view and keeps its controls enabled
// by the render state. Starting a render, saving the image and exporting the
// scene are its commands too.

#include "DebounceTimer.h"
#include "RenderStatusLine.h"
#include "ovFrame.h"

#include <wx/aui/aui.h>
#include <wx/bitmap.h>

namespace orvelle::iface {
class IFrameManager;
class IRender;
class ISketchupContext;
} // namespace orvelle::iface
class DisplayImage;
class RenderManager;
class RenderPages;
class ovOnyxImageButton;
class ovOnyxToolbar;
class wxAuiNotebook;
class wxBoxSizer;
class wxMenu;
class wxStatusBar;

// The render window's own pane layouts, never offered in its menus.
inline constexpr const char* kDefaultLayoutName = "xx_default_xx";
inline constexpr const char* kLastLayoutName = "xx_last_xx";
// A name that begins and ends with "xx" belongs to the window.
bool IsWindowLayoutName(const wxString& name);

class RenderBase : public ovFrame {
public:
    RenderBase(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style);
    ~RenderBase() override;

    // Binds the window, its pages and its render manager to a model; one
    // reference is held on the render object, the context is borrowed.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    // The pages show again what the model holds, writing nothing.
    void ReadModelAgain();
    // In status field 1 for six seconds.
    void ShowStatusMessage(const wxString& text);
    // Stops the render and the timers and keeps the pane layout as the last one.
    void Shutdown();

    void OnClose(wxCloseEvent& event) override;
    void OnSize(wxSizeEvent& event) override;
    void OnMove(wxMoveEvent& event) override;
    void OnShow(wxShowEvent& event) override;
    // A RenderStatusLine: a changed field is painted with the next paint, not at once.
    wxStatusBar* OnCreateStatusBar(int fields, long style, wxWindowID id, const wxString& name) override;
    // Enables buttons and pages by the render state.
    virtual void UpdateControls();

    // Commands (toolbar, menus, image menu).
    void OnStartRender(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnPauseResume(wxCommandEvent& event);
    void OnSaveImage(wxCommandEvent& event);
    void OnSaveHostView(wxCommandEvent& event);
    void OnExportScene(wxCommandEvent& event);
    void OnRefreshImage(wxCommandEvent& event);
    void OnFitImage(wxCommandEvent& event);
    void OnStopNextPass(wxCommandEvent& event);
    void OnSelectCamera(wxCommandEvent& event);
    void OnLayerItem(wxCommandEvent& event);
    void OnShowToolbar(wxCommandEvent& event);
    void OnShowSettings(wxCommandEvent& event);
    void OnDefaultLayout(wxCommandEvent& event);
    void OnSaveLayout(wxCommandEvent& event);
    void OnLoadLayout(wxCommandEvent& event);
    void OnDeleteLayout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);

    // The preset check of the export: false when the user declined.
    bool CheckPreset();
    // export_mode bits from the selection and resource questions.
    int AskExportOptions();
    // False when the extension could not write the scene.
    bool ExportSceneToFile(const wxString& path, int flags);

    RenderManager* GetRenderManager() const { return renderManager; }
    orvelle::iface::IRender* GetRender() const { return render; }
    orvelle::iface::ISketchupContext* GetContext() const { return context; }
    DisplayImage* GetImageView() const { return imageView; }
    wxStatusBar* GetStatusLine() const { return statusLine; }
    wxAuiManager& GetPaneManager() { return paneManager; }
    wxAuiNotebook* GetNotebook() const { return notebook; }
    RenderPages* GetPages() const { return pages; }
    ovOnyxToolbar* GetToolbar() const { return toolbar; }
    ovOnyxImageButton* GetStartButton() const { return startButton; }
    ovOnyxImageButton* GetStopButton() const { return stopButton; }
    ovOnyxImageButton* GetPauseButton() const { return pauseButton; }
    ovOnyxImageButton* GetSaveButton() const { return saveButton; }
    ovOnyxImageButton* GetExportButton() const { return exportButton; }
    wxMenu* GetImageMenu() const { return imageMenu; }
    const wxTimer* GetMessageTimer() const { return &messageTimer.GetTimer(); }
    const wxTimer* GetRefreshTimer() const { return &refreshTimer.GetTimer(); }
    const wxBitmap& GetPauseBitmap() const { return pauseBitmap; }
    const wxBitmap& GetResumeBitmap() const { return resumeBitmap; }

protected:
    bool IsIdle() const;
    // Rendering or paused. Not named IsActive: that would hide the toolkit's (whether the window has the focus).
    bool IsRenderUnderWay() const;
    bool IsPaused() const;
    // Pulls the image from the render manager into the view.
    void PullImage(bool showStatus);

    wxBoxSizer* bodySizer = nullptr;

private:
    void CreateControls();
    void CreateToolbar();
    ovOnyxImageButton* AddToolButton(const wxString& picture, const wxString& help,
                                     void (RenderBase::*handler)(wxCommandEvent&), const wxBitmap* face = nullptr);
    void AddPanes();
    void PlaceFromLayoutStore();
    // A stored layout keeps the captions of the language it was saved in: the
    // panes are named again in the user's.
    void LoadLayout(const wxString& perspective);
    void RememberRectangle();

    void OnImageRightUp(wxMouseEvent& event);
    void OnPanesPaint(wxPaintEvent& event);
    void OnToneMapChanged(wxCommandEvent& event);
    void ClearStatusMessage();
    void OnRenderState(wxCommandEvent& event);
    void OnRenderStatus(wxCommandEvent& event);
    void OnImageReady(wxCommandEvent& event);

    // The start's steps; each false ends the start.
    bool ResolvePreset(wxString& preset, bool logCancel);
    bool AskAnimationName(orvelle::iface::IFrameManager& frames);
    bool AskSaveFileName();
    wxString AskImageFile(const wxString& title);
    int AskMessage(const wxString& key, const wxString& caption, const wxString& message, long style);
    void ShowNotice(const wxString& caption, const wxString& message);
    // The status line and a box name the file and why it was not written: the render
    // manager's reason, or the one given.
    void ReportImageNotSaved(const wxString& path);
    void TellImageNotSaved(const wxString& path, const wxString& reason);
    void SetStatusField(int field, const wxString& text);

    orvelle::iface::IRender* render = nullptr;
    orvelle::iface::ISketchupContext* context = nullptr;
    RenderManager* renderManager = nullptr;
    wxAuiManager paneManager;
    wxAuiNotebook* notebook = nullptr;
    wxWindow* parentWindow;
    // The status message goes six seconds after the last; the image is
    // pulled again a second after the last tone-map edit.
    DebounceTimer messageTimer;
    DebounceTimer refreshTimer;
    wxPanel* mainPanel = nullptr;
    RenderStatusLine* statusLine = nullptr;
    ovOnyxToolbar* toolbar = nullptr;
    RenderPages* pages = nullptr;
    DisplayImage* imageView = nullptr;
    wxMenu* imageMenu = nullptr;
    ovOnyxImageButton* startButton = nullptr;
    ovOnyxImageButton* stopButton = nullptr;
    ovOnyxImageButton* exportButton = nullptr;
    ovOnyxImageButton* pauseButton = nullptr;
    ovOnyxImageButton* saveButton = nullptr;
    wxBitmap pauseBitmap;
    wxBitmap resumeBitmap;
    int fitItemId = wxID_NONE;
};

#include "RenderBase.h"

#include "ApplyWindowTextColour.h"
#include "ButtonPicture.h"
#include "DisplayImage.h"
#include "IRender.h"
#include "LayoutManager.h"
#include "RenderManager.h"
#include "RenderPages.h"
#include "RenderStatusLine.h"
#include "StatusFieldWidths.h"
#include "renderPresetPanel.h"
#include "renderSizesSimplePanel.h"
#include "UndoableEdit.h"
#include "ovAuiDockArt.h"
#include "ovEvents.h"
#include "ovMessageDialog.h"
#include "ovOnyxArtProvider.h"
#include "ovOnyxButton.h"
#include "ovOnyxToolbar.h"

#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr int kMessageMilliseconds = 6000;
constexpr int kRefreshMilliseconds = 1000;
constexpr int kShownUpdateInterval = 10;
constexpr int kHiddenUpdateInterval = 100;
constexpr int kMessageFieldWidth = 5;

// The render's status (the last field) may name why a render went wrong and that nothing was saved: it gets its
// whole text first, then a message shown beside it (its field is open only while it holds one), then the first field
// (whose help texts are the buttons' tool tips too); the width left is shared 1, 1, 2. Where the status and the
// message cannot both be whole, the message gives way: it is gone within seconds while the status stays.
void SetFieldWidths(wxStatusBar* status) {
    FitStatusFields(
        status,
        {{.share = 1, .rank = 0}, {.share = 1, .emptyWidth = kMessageFieldWidth, .rank = 1}, {.share = 2, .rank = 2}});
}

} // namespace

bool IsWindowLayoutName(const wxString& name) {
    return name.StartsWith("xx") && name.EndsWith("xx");
}

RenderBase::RenderBase(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
    : ovFrame(parent, wxID_ANY, _("Orvelle Render"), pos, size, style, "frame"),
      parentWindow(parent),
      messageTimer(kMessageMilliseconds, [this] { ClearStatusMessage(); }),
      refreshTimer(kRefreshMilliseconds, [this] { PullImage(true); }) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // Each paint of the picture reaches its parents too. Erasing a background
    // nobody handles ends in the toolkit's own background as the system style
    // does, after a device context made for the erase (and the window's font
    // looked up for it anew): the system style skips straight to the end.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    mainPanel->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    bodySizer = new wxBoxSizer(wxVERTICAL);
    reference_pointer<ovOnyxShinyArtProvider> art(CreateOnyxArtProvider());
    toolbar = new ovOnyxToolbar(mainPanel, wxID_ANY, wxDefaultPosition, wxSize(250, 48));
    toolbar->SetArtProvider(art->Clone());
    bodySizer->Add(mainPanel, 1, wxEXPAND, 0);
    SetSizer(bodySizer);
    paneManager.SetManagedWindow(mainPanel);
    paneManager.SetArtProvider(new ovAuiDockArt);
    paneManager.Bind(wxEVT_PAINT, &RenderBase::OnPanesPaint, this);
    PlaceFromLayoutStore();
    CreateControls();
    paneManager.SetDockSizeConstraint(0.5, 0.5);
    // The docks take their sizes from the managed panel's when the panes are added: it has
    // the window's size first, not the toolkit's small default, or a first start without
    // a kept layout opens with docks a few pixels wide.
    Layout();
    AddPanes();

    SetBackgroundColour(paneManager.GetArtProvider()->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR));
    Layout();

    renderManager = new RenderManager;
    renderManager->Bind(ovEVT_RENDER_STATE, &RenderBase::OnRenderState, this);
    renderManager->Bind(ovEVT_RENDER_STATUS, &RenderBase::OnRenderStatus, this);
    renderManager->Bind(ovEVT_RENDER_ENDED, &RenderBase::OnImageReady, this);
    ApplyWindowTextColour(this);
}

// The render manager goes first: it takes its listener back from a render
// that still runs.
RenderBase::~RenderBase() {
    paneManager.UnInit();
    delete renderManager;
    renderManager = nullptr;
    delete imageMenu;
    if (render) render->ReleaseReference();
}

void RenderBase::PlaceFromLayoutStore() {
    WindowRectangle* stored = LayoutManager::Get().GetRectangle("Render");
    const wxRect placed = FitRectToDisplays(wxRect(stored->x, stored->y, stored->width, stored->height));
    if (placed.width > 0 && placed.height > 0) SetSize(placed);
}

void RenderBase::CreateControls() {
    CreateToolbar();
    // OnCreateStatusBar makes the window's line.
    statusLine = static_cast<RenderStatusLine*>(CreateStatusBar(3, wxSTB_SIZEGRIP, wxID_ANY, "status_line"));
    SetFieldWidths(statusLine);
    statusLine->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        SetFieldWidths(statusLine);
        event.Skip();
    });
    pages = new RenderPages(mainPanel);
    imageView = new DisplayImage(mainPanel, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxTAB_TRAVERSAL);
    imageView->Layout();
    imageView->Bind(wxEVT_RIGHT_UP, &RenderBase::OnImageRightUp, this);

    imageMenu = new wxMenu;
    const auto add = [this](const wxString& label, void (RenderBase::*handler)(wxCommandEvent&), bool check) {
        const int id = wxNewId();
        imageMenu->Append(id, label, wxEmptyString, check ? wxITEM_CHECK : wxITEM_NORMAL);
        Bind(wxEVT_MENU, handler, this, id);
        return id;
    };
    add(_("Save Image"), &RenderBase::OnSaveImage, false);
    add(_("Refresh Image"), &RenderBase::OnRefreshImage, false);
    fitItemId = add(_("Fit Image to Screen"), &RenderBase::OnFitImage, true);
    add(_("Stop Before Next Pass"), &RenderBase::OnStopNextPass, false);
    // A render is often larger than the window's first size: the whole picture shows until the user asks for 1:1.
    imageView->SetFitToWindow(true);
    imageMenu->Check(fitItemId, true);
    // The camera page announces tone-map edits; they rise to the frame.
    Bind(ovEVT_TONEMAP_CHANGED, &RenderBase::OnToneMapChanged, this);
}

ovOnyxImageButton* RenderBase::AddToolButton(const wxString& picture, const wxString& help,
                                             void (RenderBase::*handler)(wxCommandEvent&), const wxBitmap* face) {
    auto* button = new ovOnyxImageButton(toolbar, wxID_ANY, wxDefaultPosition, wxSize(32, 32));
    button->SetBitmap(face ? *face : LoadButtonPicture(picture));
    button->Bind(ovEVT_ONYX_COMMAND, handler, this);
    button->SetHelpText(help);
    toolbar->AddTool(button);
    return button;
}

void RenderBase::CreateToolbar() {
    startButton =
        AddToolButton("Images/render.png", _("Start render from current view..."), &RenderBase::OnStartRender);
    stopButton = AddToolButton("Images/stop.png", _("Stop current render..."), &RenderBase::OnStop);
    pauseBitmap = LoadButtonPicture("Images/pause.png");
    resumeBitmap = LoadButtonPicture("Images/resume.png");
    pauseButton =
        AddToolButton("Images/pause.png", _("Pause current render..."), &RenderBase::OnPauseResume, &pauseBitmap);
    saveButton = AddToolButton("Images/save_image.png", _("Save current rendered image..."), &RenderBase::OnSaveImage);
    exportButton =
        AddToolButton("Images/export.png", _("Export scene to Kerkythea XML..."), &RenderBase::OnExportScene);
    stopButton->Disable();
    pauseButton->Disable();
    toolbar->Layout();
}

void RenderBase::AddPanes() {
    paneManager.AddPane(imageView, wxAuiPaneInfo()
                                       .Name("imagePanel")
                                       .Caption(_("Render"))
                                       .CenterPane()
                                       .PaneBorder(true)
                                       .Resizable(true)
                                       .CaptionVisible(false)
                                       .Movable(false)
                                       .Floatable(false));
    paneManager.AddPane(toolbar, wxAuiPaneInfo()
                                     .Name("m_toolBar")
                                     .Caption(_("Tools"))
                                     .Top()
                                     .LeftDockable(false)
                                     .RightDockable(false)
                                     .CaptionVisible(false)
                                     .Gripper(true)
                                     .PaneBorder(true));
    notebook = new wxAuiNotebook(
        mainPanel, wxID_ANY, wxDefaultPosition, wxSize(350, -1),
        wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON);
    pages->AddTo(notebook);
    paneManager.AddPane(
        notebook,
        wxAuiPaneInfo().Name("m_book").Caption(_("Settings")).Right().TopDockable(false).BottomDockable(false));
    paneManager.Update();
    LayoutManager& layouts = LayoutManager::Get();
    if (WindowLayout* fresh = layouts.AddLayout(kDefaultLayoutName)) fresh->description = paneManager.SavePerspective();
    if (const WindowLayout* last = layouts.FindLayout(kLastLayoutName)) LoadLayout(last->description);
}

void RenderBase::LoadLayout(const wxString& perspective) {
    if (!paneManager.LoadPerspective(perspective, false)) return;
    paneManager.GetPane("imagePanel").Caption(_("Render"));
    paneManager.GetPane("m_toolBar").Caption(_("Tools"));
    paneManager.GetPane("m_book").Caption(_("Settings"));
    paneManager.Update();
}

// ---- Binding and state ----

void RenderBase::SetRender(orvelle::iface::IRender* newRender, orvelle::iface::ISketchupContext* newContext) {
    const bool another = newRender != render;
    // The window's reference on the render bound before goes once the manager has let go of it.
    const reference_pointer<orvelle::iface::IRender> before(render);
    if (another) {
        if (newRender) newRender->AddReference();
        if (render) render->ReleaseReference();
        render = newRender;
    }
    context = newContext;
    UndoableEdit("(ov) Initialize Render Window", context, [&] {
        pages->SetRender(render, context);
        // Another model's render: cleared first, and a render the manager lets go of says how it ended and what
        // became of its picture. The same render (the window opened again) shows how its last render ended.
        if (another) SetStatusField(2, wxString());
        renderManager->SetRenderObject(render, context);
        if (!another) SetStatusField(2, renderManager->GetStatusText());
        UpdateControls();
    });
}

void RenderBase::ReadModelAgain() {
    if (!render) return;
    pages->SetRender(render, context);
}

bool RenderBase::IsIdle() const {
    return renderManager->GetState() == RenderManager::Idle;
}

bool RenderBase::IsRenderUnderWay() const {
    const int state = renderManager->GetState();
    return state == RenderManager::Rendering || state == RenderManager::Paused;
}

bool RenderBase::IsPaused() const {
    return renderManager->GetState() == RenderManager::Paused;
}

void RenderBase::UpdateControls() {
    if (!render) return;
    const bool idle = IsIdle();
    const bool active = IsRenderUnderWay();
    const bool paused = IsPaused();
    startButton->Enable(idle);
    stopButton->Enable(active && !paused);
    exportButton->Enable(idle);
    pauseButton->Enable(active);
    if (active) {
        pauseButton->SetBitmap(paused ? resumeBitmap : pauseBitmap);
        pauseButton->SetHelpText(paused ? _("Resume Current Render...") : _("Pause Current Render..."));
        pauseButton->Refresh();
    }
    pages->EnableSettings(idle);
    toolbar->Layout();
    toolbar->Refresh();
}

void RenderBase::OnRenderState(wxCommandEvent&) {
    UpdateControls();
    // The host's view may have changed its proportions since the size was shown.
    if (IsIdle()) pages->GetRenderPage()->GetSizePanel()->UpdateActualSize();
}

void RenderBase::OnRenderStatus(wxCommandEvent&) {
    SetStatusField(2, renderManager->GetStatusText());
}

wxStatusBar* RenderBase::OnCreateStatusBar(int fields, long style, wxWindowID id, const wxString& name) {
    auto* line = new RenderStatusLine(this, id, style, name);
    line->SetFieldsCount(fields);
    return line;
}

void RenderBase::SetStatusField(int field, const wxString& text) {
    statusLine->SetStatusText(text, field);
    if (field == 2) SetFieldWidths(statusLine);
}

// ---- Status messages and the image ----

void RenderBase::ShowStatusMessage(const wxString& text) {
    SetStatusField(1, text);
    SetFieldWidths(statusLine);
    messageTimer.Restart();
}

void RenderBase::ClearStatusMessage() {
    SetStatusField(1, wxString());
    SetFieldWidths(statusLine);
}

void RenderBase::OnToneMapChanged(wxCommandEvent&) {
    refreshTimer.Restart();
}

void RenderBase::OnRefreshImage(wxCommandEvent&) {
    PullImage(true);
}

void RenderBase::PullImage(bool showStatus) {
    const RenderStatusLine::Batch batch(*statusLine);
    if (showStatus) SetStatusField(0, _("Updating Image..."));
    imageView->SetImage(renderManager->GetImage());
    if (!showStatus) return;
    if (imageView->HasCapture()) imageView->ReleaseMouse();
    SetStatusField(0, wxString());
}

void RenderBase::OnImageReady(wxCommandEvent&) {
    PullImage(IsShown());
}

void RenderBase::OnFitImage(wxCommandEvent&) {
    const bool fit = !imageView->GetFitToWindow();
    imageView->SetFitToWindow(fit);
    imageMenu->Check(fitItemId, fit);
}

void RenderBase::OnStopNextPass(wxCommandEvent&) {
    if (render) render->StopTracingNextPass();
}

// The toolkit draws a window's parents under it, so each paint of the picture reaches the
// panes' panel too, where the pane manager would draw every pane's border, caption and
// gripper again under a picture that covers them all: a paint that lies wholly inside the
// image view is the view's alone.
void RenderBase::OnPanesPaint(wxPaintEvent& event) {
    const wxRect update = mainPanel->GetUpdateRegion().GetBox();
    if (imageView->GetParent() == mainPanel && !update.IsEmpty() && imageView->GetRect().Contains(update)) {
        wxPaintDC dc(mainPanel);
        return;
    }
    event.Skip();
}

void RenderBase::OnImageRightUp(wxMouseEvent& event) {
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    const wxPoint screen = (source ? source : imageView)->ClientToScreen(event.GetPosition());
    imageView->PopupMenu(imageMenu, imageView->ScreenToClient(screen));
}

// ---- Render control ----

void RenderBase::OnStop(wxCommandEvent&) {
    renderManager->Stop();
}

void RenderBase::OnPauseResume(wxCommandEvent&) {
    if (IsPaused()) {
        renderManager->Resume();
        ShowStatusMessage(_("Render resumed..."));
    } else {
        renderManager->Pause();
        ShowStatusMessage(_("Render paused..."));
    }
    UpdateControls();
}

// ---- Frame events ----

void RenderBase::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && renderManager->GetState() == RenderManager::Rendering) {
        const wxString message = _("The scene is rendering.  Are you sure you want to close?") + "\r\n" +
                                 _("Your scene will still render in the background.");
        if (AskMessage("RenderInProgress", _("Rendering..."), message, wxYES_NO) != wxID_YES) {
            event.Veto();
            wxBell();
            return;
        }
    }
    messageTimer.Stop();
    event.Skip();
}

void RenderBase::RememberRectangle() {
    if (IsIconized()) return;
    WindowRectangle* stored = LayoutManager::Get().GetRectangle("Render");
    const wxRect rect = GetRect();
    stored->x = rect.x;
    stored->y = rect.y;
    stored->width = rect.width;
    stored->height = rect.height;
}

void RenderBase::OnSize(wxSizeEvent& event) {
    RememberRectangle();
    event.Skip();
}

void RenderBase::OnMove(wxMoveEvent& event) {
    RememberRectangle();
    event.Skip();
}

void RenderBase::OnShow(wxShowEvent& event) {
    renderManager->SetUpdateInterval(event.IsShown() ? kShownUpdateInterval : kHiddenUpdateInterval);
    event.Skip();
}

void RenderBase::Shutdown() {
    renderManager->Stop();
    messageTimer.Stop();
    refreshTimer.Stop();
    if (WindowLayout* last = LayoutManager::Get().AddLayout(kLastLayoutName))
        last->description = paneManager.SavePerspective();
}

int RenderBase::AskMessage(const wxString& key, const wxString& caption, const wxString& message, long style) {
    ovMessageDialog dialog(this, wxID_ANY, caption, message, style);
    return dialog.ShowModal(key);
}

void RenderBase::ShowNotice(const wxString& caption, const wxString& message) {
    ovMessageDialog dialog(this, wxID_ANY, caption, message, wxOK);
    dialog.ShowModal();
}

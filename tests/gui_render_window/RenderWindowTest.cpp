// The render window's frame: controls enabled by the render state, the timed
// status messages, the image refresh after tone-map edits, the close question,
// the binding to a render object, and the listener taken back from a render
// that still runs when the window lets go of it.

#include "WindowFixture.h"

#include "LayoutManager.h"
#include "DisplayImage.h"
#include "ExpandedComboBox.h"
#include "RenderPages.h"
#include "Spinner.h"
#include "renderAdvancedPanel.h"
#include "renderAnimationPanel.h"
#include "renderCameraPanel.h"
#include "renderPresetPanel.h"
#include "ScreenSaver.h"
#include "ovEvents.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "ovAuiDockArt.h"
#include "TestWait.h"

#include <wx/aui/auibook.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

// HOME and XDG_DATA_HOME in a fresh folder, which the library takes as the user's (the plug-in folder of the build
// gives the toolbar's pictures and the presets); every log line kept instead of shown.
static auto* const environment = ::testing::AddGlobalTestEnvironment(
    new ToolkitEnvironment({.log = ToolkitSetup::Log::recorded, .folder = "orvelle-rw", .home = true, .paths = true}));

namespace {

struct Controls {
    bool start, stop, pause, exportScene, settings;
    bool operator==(const Controls&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Controls& c) {
    return out << "start " << c.start << " stop " << c.stop << " pause " << c.pause << " export " << c.exportScene
               << " settings " << c.settings;
}

// The pages whose settings change only between renders, the camera's lens among them.
// While a start builds the scene every window is disabled anyway.
bool SettingsEnabled(RenderBase* window) {
    const bool starting = window->GetRenderManager()->GetState() == RenderManager::Processing;
    const RenderPages* pages = window->GetPages();
    const bool render = pages->GetRenderPage()->IsEnabled();
    EXPECT_EQ(pages->GetAnimationPage()->IsEnabled(), render);
    EXPECT_EQ(pages->GetAdvancedPage()->IsEnabled(), render);
    EXPECT_EQ(pages->GetCameraPage()->GetProjectionChoice()->IsEnabled(), render);
    EXPECT_EQ(pages->GetCameraPage()->GetFocalLength()->IsEnabled(), render);
    // The tone map and the notebook stay usable in every state.
    if (starting) return render;
    EXPECT_TRUE(pages->GetCameraPage()->IsEnabled());
    EXPECT_TRUE(pages->GetCameraPage()->GetFilterChoice()->IsEnabled());
    EXPECT_TRUE(window->GetNotebook()->IsEnabled());
    return render;
}

Controls ButtonsOf(RenderBase* window) {
    return {window->GetStartButton()->IsEnabled(), window->GetStopButton()->IsEnabled(),
            window->GetPauseButton()->IsEnabled(), window->GetExportButton()->IsEnabled(), SettingsEnabled(window)};
}

Controls MenuOf(RenderOnyx* window) {
    return {window->GetRenderItem()->IsEnabled(), window->GetStopItem()->IsEnabled(),
            window->GetPauseItem()->IsEnabled(), window->GetExportItem()->IsEnabled(), SettingsEnabled(window)};
}

void Press(ovOnyxButton* button) {
    button->Click();
}

// What a test counts of the window's paints; shared with the handlers and the dock art,
// which outlive the test's body until the window is gone.
struct PaintCounts {
    int borders = 0, status = 0, picture = 0;
};

// The window's dock art, counting the pane borders it draws.
class CountingDockArt : public ovAuiDockArt {
public:
    explicit CountingDockArt(std::shared_ptr<PaintCounts> counts) : counts(std::move(counts)) {}
    void DrawBorder(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane) override {
        ++counts->borders;
        ovAuiDockArt::DrawBorder(dc, window, rect, pane);
    }

private:
    std::shared_ptr<PaintCounts> counts;
};

} // namespace

TEST_F(WindowTest, ControlsFollowTheRenderState) {
    struct Case {
        const char* state;
        std::function<void(WindowTest&)> reach;
        Controls expected;
        const char* pauseHelp; // after the state was reached; empty when unchanged
    };
    const Case cases[] = {
        {"idle", [](WindowTest&) {}, {true, false, false, true, true}, ""},
        {"processing", nullptr, {false, false, false, false, false}, ""},
        {"rendering",
         [](WindowTest& t) { Press(t.window->GetStartButton()); },
         {false, true, true, false, false},
         "Pause Current Render..."},
        {"stopped",
         [](WindowTest& t) {
             Press(t.window->GetStartButton());
             t.Manager().NotifyFinished();
             Turn();
         },
         {false, false, false, false, false},
         "Pause Current Render..."},
        {"paused",
         [](WindowTest& t) {
             Press(t.window->GetStartButton());
             Press(t.window->GetPauseButton());
         },
         {false, false, true, false, false},
         "Resume Current Render..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Controls buttons{}, menu{};
        if (c.reach) {
            c.reach(*this);
            buttons = ButtonsOf(window);
            menu = MenuOf(window);
        } else {
            // Seen from inside the render object's start.
            render.onStart = [&] {
                EXPECT_EQ(Manager().GetState(), RenderManager::Processing);
                buttons = ButtonsOf(window);
                menu = MenuOf(window);
            };
            Press(window->GetStartButton());
            render.onStart = nullptr;
        }
        EXPECT_EQ(buttons, c.expected) << "toolbar and pages";
        EXPECT_EQ(menu, c.expected) << "\"Render\" menu and pages";
        if (*c.pauseHelp) {
            const bool resume = wxString(c.pauseHelp).StartsWith("Resume");
            EXPECT_EQ(window->GetPauseButton()->GetHelpText(), c.pauseHelp);
            EXPECT_EQ(window->GetPauseButton()->GetToolTipText(), c.pauseHelp);
            EXPECT_TRUE(window->GetPauseButton()->GetBitmap().IsSameAs(resume ? window->GetResumeBitmap()
                                                                              : window->GetPauseBitmap()));
            EXPECT_EQ(window->GetPauseItem()->GetLabel(), resume ? "Resume Render" : "Pause Render");
            EXPECT_EQ(window->GetPauseItem()->GetHelpText(), c.pauseHelp);
        }
        // Back to idle for the next case.
        Manager().Stop();
        Manager().NotifyFinished();
        Manager().NotifyFrameReady();
        ASSERT_TRUE(
            TurnUntil([&] { return Manager().GetState() == RenderManager::Idle; }, orvelle::testkit::WaitLimit()));
        EXPECT_EQ(ButtonsOf(window), (Controls{true, false, false, true, true}));
    }
}

TEST_F(WindowTest, PauseAndResumeSayTheirMessage) {
    Press(window->GetStartButton());
    Press(window->GetPauseButton());
    EXPECT_EQ(Status(1), "Render paused...");
    EXPECT_EQ(render.log.Count("pause"), 1);
    Press(window->GetPauseButton());
    EXPECT_EQ(Status(1), "Render resumed...");
    EXPECT_EQ(render.log.Count("resume"), 1);
    EXPECT_TRUE(window->GetStopButton()->IsEnabled());
}

TEST_F(WindowTest, WithoutARenderObjectTheControlsKeepTheirState) {
    window->SetRender(nullptr, nullptr);
    window->UpdateControls();
    EXPECT_EQ(ButtonsOf(window), (Controls{true, false, false, true, true}));
    // The "Render" menu follows the manager's state also unbound.
    EXPECT_TRUE(window->GetRenderItem()->IsEnabled());
}

TEST_F(WindowTest, ASecondMessageWithinSixSecondsReplacesTheFirstAndStaysSixSeconds) {
    EXPECT_EQ(FieldWidth(1), 5);
    window->ShowStatusMessage("first");
    EXPECT_EQ(Status(1), "first");
    EXPECT_GT(FieldWidth(1), window->GetStatusLine()->GetTextExtent("first").x) << "the field opens to its text";
    TurnFor(2s);
    window->ShowStatusMessage("second");
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_EQ(Status(1), "second");
    ASSERT_TRUE(TurnUntil([&] { return Status(1).empty(); }, orvelle::testkit::WaitLimit()));
    // Only a lower bound: a loaded machine turns the loop late, never early.
    EXPECT_GE(std::chrono::steady_clock::now() - shown, 5900ms) << "the first message's timer did not clear the second";
    EXPECT_EQ(FieldWidth(1), 5) << "the field shrinks back";
}

TEST_F(WindowTest, ABurstOfToneMapEditsRefreshesTheImageOnceASecondAfterTheLast) {
    render.toneMapPresent = true;
    window->SetRender(&render, &context);
    int before = render.fills;
    std::chrono::steady_clock::time_point lastEdit;
    // Exposure typed on the camera page five times, 200 ms apart, each edit restarting the refresh's one-second
    // wait. A loaded machine may stretch a gap past that second, and such a burst says nothing about the restart:
    // it is typed again (its refresh still pending is restarted by the next burst's first edit).
    bool quick = false;
    for (int burst = 0; burst < 10 && !quick; ++burst) {
        before = render.fills;
        quick = true;
        std::chrono::steady_clock::time_point previous;
        for (int i = 0; i < 5; ++i) {
            const auto starts = std::chrono::steady_clock::now();
            window->GetPages()->GetCameraPage()->GetExposure()->SetValue(1.5f + 0.25f * i);
            ASSERT_TRUE(window->GetRefreshTimer()->IsRunning()) << "the edit restarts the wait at once";
            lastEdit = std::chrono::steady_clock::now();
            if (i > 0 && lastEdit - previous >= 900ms) quick = false;
            previous = starts;
            TurnFor(200ms);
        }
    }
    ASSERT_TRUE(quick) << "in ten bursts, the machine never typed five edits within a second of each other";
    EXPECT_EQ(render.fills, before) << "no refresh during the burst";
    ASSERT_TRUE(TurnUntil([&] { return render.fills > before; }, orvelle::testkit::WaitLimit()));
    EXPECT_GE(std::chrono::steady_clock::now() - lastEdit, 950ms);
    TurnFor(1500ms);
    EXPECT_EQ(render.fills, before + 1) << "one refresh for the whole burst";
    wxImage shown;
    ASSERT_TRUE(window->GetImageView()->GetImage(shown));
    EXPECT_EQ(shown.GetWidth(), render.width);
}

// A refresh paints the picture once: the status line's "Updating Image..." and its clearing
// are not painted at once, the line is painted with the picture only where a field ends
// with another text than it had, and the panes' borders and captions, all beneath the
// picture or beside it, are not drawn again. An expose of the panes still draws them.
TEST_F(WindowTest, ARefreshPaintsThePictureWithoutTheStatusLineAtOnceOrThePanesBeneath) {
    const auto counts = std::make_shared<PaintCounts>();
    PaintCounts& count = *counts;
    window->GetPaneManager().SetArtProvider(new CountingDockArt(counts));
    wxStatusBar* line = window->GetStatusLine();
    line->Bind(wxEVT_PAINT, [counts](wxPaintEvent& event) {
        ++counts->status;
        event.Skip();
    });
    DisplayImage* view = window->GetImageView();
    view->GetImagePanel()->Bind(wxEVT_PAINT, [counts](wxPaintEvent& event) {
        ++counts->picture;
        event.Skip();
    });
    render.SetPicture(320, 240, 0.8f);
    wxCommandEvent refresh(wxEVT_MENU);
    window->OnRefreshImage(refresh); // the picture's first size lays the view out
    DrawWindow(window);
    ASSERT_TRUE(TurnUntil([&] { return count.borders > 0 && count.picture > 0; }, WaitLimit()));

    struct Case {
        const char* before; // the first field's text when the refresh starts
        bool linePainted;
    };
    std::vector<int> reds;
    for (const Case c : {Case{"", false}, Case{"Render paused...", true}, Case{"", false}}) {
        SCOPED_TRACE(c.before);
        count = PaintCounts();
        const bool changes = Status(0) != c.before;
        line->SetStatusText(c.before, 0);
        if (changes) {
            ASSERT_TRUE(TurnUntil([&] { return count.status > 0; }, WaitLimit()));
        }
        count = PaintCounts();
        render.SetPicture(320, 240, reds.size() % 2 ? 0.3f : 0.6f);
        window->OnRefreshImage(refresh);
        EXPECT_EQ(count.status, 0) << "the status line was painted at once";
        EXPECT_EQ(Status(0), "");
        view->Update();
        ASSERT_TRUE(TurnUntil([&] { return count.picture > 0; }, WaitLimit()));
        if (c.linePainted) {
            EXPECT_TRUE(TurnUntil([&] { return count.status > 0; }, WaitLimit())) << "the cleared field stayed";
        } else {
            window->Update(); // whatever the window still had to paint
            EXPECT_EQ(count.status, 0) << "the status line was painted again with the same texts";
        }
        EXPECT_EQ(count.borders, 0) << "the panes were drawn again beneath the picture";
        wxImage shown;
        ASSERT_TRUE(view->GetImage(shown));
        reds.push_back(shown.GetRed(0, 0));
    }
    EXPECT_NE(reds[0], reds[1]) << "the second refresh showed the first picture";
    EXPECT_NE(reds[1], reds[2]) << "the third refresh showed the second picture";
    wxWindow* panes = window->GetPaneManager().GetManagedWindow();
    panes->Refresh();
    panes->Update();
    EXPECT_TRUE(TurnUntil([&] { return count.borders > 0; }, WaitLimit())) << "an expose of the panes drew none";
}

TEST_F(WindowTest, ClosingWhileRenderingAsksAndARefusalKeepsWindowAndRender) {
    struct Case {
        const char* name;
        bool pause;
        int remembered; // -1 none
        int answer;     // 0: no question expected
        bool closes;
    };
    const Case cases[] = {
        {"answered No", false, -1, wxID_NO, false},
        {"answered Yes", false, -1, wxID_YES, true},
        {"remembered Yes", false, wxID_YES, 0, true},
        {"paused: no question", true, -1, 0, true},
    };
    // The controller's part: a close that goes through hides the window.
    window->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { window->Hide(); });
    Press(window->GetStartButton());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->Show();
        OptionsManager::Get().ClearDialogAnswers();
        if (c.remembered >= 0) OptionsManager::Get().SetDialogAnswer("RenderInProgress", c.remembered);
        if (c.pause) Press(window->GetPauseButton());
        if (c.answer) dialogs.Button(c.answer);
        dialogs.asked.clear();
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, window->GetId());
        close.SetEventObject(window);
        close.SetCanVeto(true);
        window->GetEventHandler()->ProcessEvent(close);
        EXPECT_EQ(close.GetVeto(), !c.closes);
        EXPECT_EQ(window->IsShown(), !c.closes);
        EXPECT_NE(Manager().GetState(), RenderManager::Idle) << "the render goes on";
        EXPECT_EQ(dialogs.asked.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(dialogs.asked[0].title, "Rendering...");
            EXPECT_EQ(dialogs.asked[0].message,
                      "The scene is rendering.  Are you sure you want to close?\r\n"
                      "Your scene will still render in the background.");
        }
        EXPECT_FALSE(render.log.Called("stop")) << "closing never stops the render";
        if (c.pause) Press(window->GetPauseButton());
    }
    OptionsManager::Get().ClearDialogAnswers();
}

TEST_F(WindowTest, BindingTheSameRenderObjectAgainAddsNoReferenceButReachesTheManager) {
    // The window and its pages hold references besides the test's own.
    const int bound = render.ReferenceCount();
    EXPECT_GT(bound, 1);
    context.log.clear();
    window->SetRender(&render, &context);
    EXPECT_EQ(render.ReferenceCount(), bound);
    ASSERT_FALSE(context.log.empty());
    EXPECT_EQ(context.log.front(), "start (ov) Initialize Render Window");
    EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "commit"), static_cast<long>(context.log.size()) / 2)
        << "every undo step opened is committed";
    render.log.calls.clear();
    Press(window->GetStartButton());
    EXPECT_EQ(render.listener, window->GetRenderManager()) << "the manager was bound again";
    window->SetRender(nullptr, nullptr);
    EXPECT_EQ(render.ReferenceCount(), 1);
    EXPECT_TRUE(Status(2).StartsWith("Render Stopped  [Elapsed: ")) << "the render let go of says how it ended";
}

// The render object must never call a listener that is gone: when the window
// lets go of a render that still runs, or goes itself, the render is stopped
// and the listener taken back first.
TEST_F(WindowTest, ARenderStillRunningIsStoppedAndItsListenerTakenBackWhenTheWindowLetsGo) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"unbound",
         [&] {
             window->SetRender(nullptr, nullptr);
         }},
        {"window gone",
         [&] {
             delete window;
             window = new RenderOnyx(nullptr, wxPoint(30, 30), wxSize(900, 600));
         }},
    };
    for (const auto& [how, letGo] : ways) {
        SCOPED_TRACE(how);
        window->SetRender(&render, &context);
        render.log.calls.clear();
        Press(window->GetStartButton());
        ASSERT_EQ(render.listener, window->GetRenderManager());
        letGo();
        EXPECT_EQ(render.listener, nullptr);
        const auto& calls = render.log.calls;
        const auto stop = std::find(calls.begin(), calls.end(), "stop");
        EXPECT_NE(stop, calls.end());
        EXPECT_NE(std::find(stop, calls.end(), "lock cache"), calls.end()) << "taken back after the stop";
        EXPECT_EQ(window->GetRenderManager()->GetState(), RenderManager::Idle);
    }
}

TEST_F(WindowTest, PanesNotebookAndMissingPagesAreNamedAndAPictureIsTaken) {
    wxAuiManager& panes = window->GetPaneManager();
    for (const char* name : {"imagePanel", "m_toolBar", "m_book"}) EXPECT_TRUE(panes.GetPane(name).IsOk()) << name;
    wxAuiNotebook* book = window->GetNotebook();
    ASSERT_EQ(book->GetPageCount(), 4u);
    const char* labels[] = {"Render", "Camera", "Advanced", "Animation"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(book->GetPageText(i), labels[i]);
    const RenderPages* pages = window->GetPages();
    const wxWindow* made[] = {pages->GetRenderPage(), pages->GetCameraPage(), pages->GetAdvancedPage(),
                              pages->GetAnimationPage()};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(book->GetPage(i), made[i]) << labels[i];
    EXPECT_EQ(window->GetStatusLine()->GetFieldsCount(), 3);
    render.SetPicture(160, 120, 0.8f);
    wxCommandEvent refresh(wxEVT_MENU);
    window->OnRefreshImage(refresh);
    SaveScreen(window, "render_window_fake");
}

// The window at its first start, placed by a layout store that holds nothing
// yet: on the Render page, the preset tree shows from its first level (its root
// and the folders under it) without scrolling, and the model's preset, deeper
// down, is scrolled into sight.
TEST_F(WindowTest, AtItsFirstSizeTheRenderPageShowsThePresetTreesFirstLevel) {
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    const WindowRectangle fresh("Render");
    WindowRectangle* stored = LayoutManager::Get().GetRectangle("Render");
    stored->x = fresh.x;
    stored->y = fresh.y;
    stored->width = fresh.width;
    stored->height = fresh.height;
    window = new RenderOnyx(nullptr, wxPoint(30, 30), wxSize(800, 500));
    window->Show();
    renderPresetPanel* page = window->GetPages()->GetRenderPage();
    wxTreeCtrl* tree = page->GetTree();
    // Each row in sight: inside the tree and the page.
    const auto expectInSight = [&](const wxTreeItemId& item) {
        const int pageTop = page->GetScreenPosition().y;
        const int pageBottom = pageTop + page->GetClientSize().y;
        const int treeTop = tree->GetScreenPosition().y;
        const int treeBottom = treeTop + tree->GetClientSize().y;
        wxRect row;
        ASSERT_TRUE(tree->GetBoundingRect(item, row, true)) << tree->GetItemText(item);
        const int top = treeTop + row.GetTop(), bottom = treeTop + row.GetBottom();
        EXPECT_GE(top, std::max(treeTop, pageTop)) << tree->GetItemText(item);
        EXPECT_LE(bottom, std::min(treeBottom, pageBottom)) << tree->GetItemText(item) << " page " << pageTop << "-"
                                                            << pageBottom << " tree " << treeTop << "-" << treeBottom;
    };
    for (const std::wstring preset : {L"", L"RenderSettings/Express/1) Easy/02. Low.xml"}) {
        SCOPED_TRACE(wxString(preset).utf8_string());
        render.preset = preset;
        window->SetRender(nullptr, nullptr);
        window->SetRender(&render, &context);
        window->GetNotebook()->SetSelection(0);
        DrawWindow(window); // shown and laid out
        Turns(5);           // the tree's scrolling for the height it got
        ASSERT_EQ(window->GetNotebook()->GetCurrentPage(), page);
        EXPECT_EQ(page->GetViewStart(), wxPoint(0, 0));
        if (preset.empty()) {
            std::vector<wxTreeItemId> firstLevel{tree->GetRootItem()};
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree->GetFirstChild(tree->GetRootItem(), cookie); child.IsOk();
                 child = tree->GetNextChild(tree->GetRootItem(), cookie))
                firstLevel.push_back(child);
            ASSERT_GE(firstLevel.size(), 2u) << "the built-in preset folder is listed";
            for (const wxTreeItemId& item : firstLevel) expectInSight(item);
        } else {
            ASSERT_TRUE(tree->GetSelection().IsOk());
            EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "02. Low");
            expectInSight(tree->GetSelection());
        }
    }
    EXPECT_EQ(window->GetSize(), wxSize(fresh.width, fresh.height));
    // The picture opens fitted, whole whatever its size, and the image menu says so.
    EXPECT_TRUE(window->GetImageView()->GetFitToWindow());
    const int fit = window->GetImageMenu()->FindItem("Fit Image to Screen");
    ASSERT_NE(fit, wxNOT_FOUND);
    EXPECT_TRUE(window->GetImageMenu()->IsChecked(fit));
    render.SetPicture(1024, 768);
    wxCommandEvent refresh(wxEVT_MENU, window->GetImageMenu()->FindItem("Refresh Image"));
    window->GetEventHandler()->ProcessEvent(refresh);
    wxImage shown;
    ASSERT_TRUE(window->GetImageView()->GetImage(shown));
    EXPECT_EQ(shown.GetWidth(), 1024);
    SaveScreen(window, "render_window_first_size");
}

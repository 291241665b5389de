// The title bar and toolbar: dragging the frame, a lost capture, closing,
// the order of added controls, an unattached bar, the looks handed on; and a
// picture of a title bar over a toolbar in every look.

#include "KitTestSupport.h"
#include "OptionsManager.h"
#include "ovEvents.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "ovOnyxTitleBar.h"
#include "ovOnyxToolbar.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

using namespace orvelle::testkit;

// Registering at static initialization puts the toolkit environment in place before any test in
// this program runs; the pointer is kept only so that the call is made.
static auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit}));

namespace {

// The event goes straight to the window's handler, so the bar reacts at once without the display;
// at is in the window's own coordinates, and leftDown marks the left button as held, as motion
// during a drag must.
void Mouse(wxWindow* window, wxEventType type, wxPoint at, bool leftDown = false) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(at);
    event.SetLeftDown(leftDown);
    window->GetEventHandler()->ProcessEvent(event);
}

// Tells the windows holding the mouse that the capture went elsewhere, as the
// toolkit does when another application grabs the pointer.
struct CaptureThief : wxWindow {
    // NotifyCaptureLost is a protected static of wxWindow, so a derived type is needed to reach
    // it.
    static void Steal() { NotifyCaptureLost(); }
};

// Each test gets a borderless frame (style 0) of 400 by 200 at (100, 100), holding a panel with a
// 24-pixel title bar at its top-left corner; the bar starts unattached, so tests attach what they
// need.
class OnyxTitleBar : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Title", wxPoint(100, 100), wxSize(400, 200), 0);
        body = new wxPanel(frame);
        bar = new ovOnyxTitleBar(body, wxID_ANY, wxPoint(0, 0), wxSize(400, 24));
        bar->SetTitle("Orvelle");
        // Each close request is counted and vetoed, so a close shows up in closes while the frame
        // itself stays for later steps and TearDown.
        frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            ++closes;
            EXPECT_TRUE(event.CanVeto());
            event.Veto();
        });
        frame->Show();
        Turns(5, kDisplayPause);
    }
    void TearDown() override {
        // A test may end in the middle of a drag with the mouse still captured; the capture is
        // released before the frame is destroyed.
        if (bar->HasCapture()) bar->ReleaseMouse();
        frame->Destroy();
        Turns(5, kDisplayPause);
    }
    // A press, then a single motion, both with the left button held and no release; the move is to
    // minus from, so (50, 10) to (80, 30) moves the frame by (30, 20).
    void Drag(wxPoint from, wxPoint to) {
        Mouse(bar, wxEVT_LEFT_DOWN, from, true);
        Mouse(bar, wxEVT_MOTION, to, true);
    }

    wxFrame* frame = nullptr;
    wxPanel* body = nullptr;
    ovOnyxTitleBar* bar = nullptr;
    int closes = 0;
};

} // namespace

// The frame follows the drag while the bar holds the capture, and it stops once the left button is
// released.
TEST_F(OnyxTitleBar, DraggingMovesTheAttachedFrameUntilReleased) {
    bar->AttachFrame(frame);
    const wxPoint start = frame->GetPosition();
    const wxPoint pressed = bar->ClientToScreen(wxPoint(50, 10));
    Drag(wxPoint(50, 10), wxPoint(80, 30));
    EXPECT_TRUE(bar->HasCapture());
    EXPECT_EQ(frame->GetPosition(), start + wxPoint(30, 20));
    // The bar moved with the frame: the next mouse position on the screen
    // decides, wherever it lies in the bar.
    const wxPoint mouse = bar->ClientToScreen(wxPoint(40, 5));
    Mouse(bar, wxEVT_MOTION, wxPoint(40, 5), true);
    // The drag is measured in screen points: the frame lands at its start plus the distance from
    // the first pressed screen point to the current one.
    EXPECT_EQ(frame->GetPosition(), start + mouse - pressed);
    Mouse(bar, wxEVT_LEFT_UP, wxPoint(40, 5));
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_FALSE(bar->HasCapture());
    // Once the button is released, a motion moves nothing.
    Mouse(bar, wxEVT_MOTION, wxPoint(90, 20));
    EXPECT_EQ(frame->GetPosition(), start + mouse - pressed);
}

TEST_F(OnyxTitleBar, ALostCaptureEndsTheDrag) {
    bar->AttachFrame(frame);
    const wxPoint start = frame->GetPosition();
    Drag(wxPoint(50, 10), wxPoint(60, 10));
    ASSERT_TRUE(bar->IsDragging());
    // The frame keeps the (10, 0) from the single motion of the drag, and later motions, even with
    // the button held, leave it where it is.
    CaptureThief::Steal();
    EXPECT_FALSE(bar->IsDragging());
    const wxPoint after = frame->GetPosition();
    EXPECT_EQ(after, start + wxPoint(10, 0));
    Mouse(bar, wxEVT_MOTION, wxPoint(120, 40), true);
    EXPECT_EQ(frame->GetPosition(), after);
    // A second press while dragging is stopped at the bar.
    int presses = 0;
    bar->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++presses; });
    Drag(wxPoint(50, 10), wxPoint(50, 10));
    Mouse(bar, wxEVT_LEFT_DOWN, wxPoint(50, 10), true);
    // Only the press made by Drag reaches this handler; the repeated press during the drag does
    // not, which gives a count of one.
    EXPECT_EQ(presses, 1);
    // Releasing the button ends the second drag.
    Mouse(bar, wxEVT_LEFT_UP, wxPoint(50, 10));
}

TEST_F(OnyxTitleBar, AnUnattachedBarMovesAndClosesNothing) {
    const wxPoint start = frame->GetPosition();
    EXPECT_EQ(bar->GetArtState(), ovONYX_STATE_NORMAL);
    // With nothing attached, a press takes no capture, so the following motion moves nothing.
    Drag(wxPoint(50, 10), wxPoint(90, 40));
    EXPECT_FALSE(bar->HasCapture());
    EXPECT_EQ(frame->GetPosition(), start);
    Mouse(bar, wxEVT_LEFT_UP, wxPoint(90, 40));
    bar->GetCloseButton()->Click();
    // Without an attached window there is nothing to ask, so the frame's close handler never runs.
    EXPECT_EQ(closes, 0);
    ASSERT_NE(bar->GetCloseButton()->GetToolTip(), nullptr);
    EXPECT_EQ(bar->GetCloseButton()->GetToolTip()->GetTip(), "Close window.");
}

TEST_F(OnyxTitleBar, TheCloseButtonAsksTheAttachedWindowToClose) {
    bar->AttachFrame(frame);
    bar->GetCloseButton()->Click();
    EXPECT_EQ(closes, 1); // vetoed here, so the frame stays
    EXPECT_TRUE(frame->IsShown());

    // Attached to a panel: closing and moving act on the panel itself, the
    // state follows its frame.
    auto* inner = new wxPanel(body, wxID_ANY, wxPoint(10, 60), wxSize(50, 50));
    int panelCloses = 0;
    inner->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) { ++panelCloses; });
    // Attaching again replaces the frame as the target of both closing and dragging.
    bar->AttachFrame(inner);
    bar->GetCloseButton()->Click();
    EXPECT_EQ(panelCloses, 1);
    EXPECT_EQ(closes, 1);
    const wxPoint frameAt = frame->GetPosition();
    Drag(wxPoint(50, 10), wxPoint(55, 12));
    Mouse(bar, wxEVT_LEFT_UP, wxPoint(55, 12));
    // The panel started at (10, 60) in its parent; the drag of (5, 2) puts it at (15, 62), while
    // the frame stays where it was.
    EXPECT_EQ(inner->GetPosition(), wxPoint(15, 62));
    EXPECT_EQ(frame->GetPosition(), frameAt);
}

TEST_F(OnyxTitleBar, ControlsAddedAThenBStandBAThenTheCloseButton) {
    auto* a = new ovOnyxButton(bar, wxID_ANY, wxDefaultPosition, wxSize(30, 24));
    auto* b = new ovOnyxButton(bar, wxID_ANY, wxDefaultPosition, wxSize(30, 24));
    // B is added after A but stands to its left, so each added control goes in next to the close
    // button.
    bar->AddControl(a, 2);
    bar->AddControl(b, 2);
    ovOnyxMenuBar* menus = bar->CreateMenuBar(60);
    menus->AddMenu("Render", true);
    bar->Layout();
    const int close = bar->GetCloseButton()->GetPosition().x;
    EXPECT_LT(b->GetPosition().x, a->GetPosition().x);
    EXPECT_LT(a->GetPosition().x, close);
    // The close button ends two pixels short of the bar's right edge.
    EXPECT_EQ(close + bar->GetCloseButton()->GetSize().x + 2, bar->GetClientSize().x);
    // The menu bar stands at 10 plus the 60 given to CreateMenuBar.
    EXPECT_EQ(menus->GetPosition().x, 10 + 60);
    EXPECT_EQ(menus->GetSize().y, 24);
    // The menu bar and the buttons in the bar paint in the bar's state.
    EXPECT_EQ(menus->GetArtState(), bar->GetArtState());
    EXPECT_EQ(a->GetArtState(), bar->GetArtState());
}

TEST_F(OnyxTitleBar, LooksAreHandedOnAsClones) {
    bar->GetArtProvider()->SetColour(ovONYX_ACCENT, wxColour(20, 20, 120));
    bar->RefreshArt();
    // The close button holds its own provider, not the bar's, but after RefreshArt it carries the
    // bar's accent.
    ovOnyxShinyArtProvider* close = bar->GetCloseButton()->GetArtProvider();
    EXPECT_NE(close, bar->GetArtProvider());
    EXPECT_EQ(close->GetColour(ovONYX_ACCENT), wxColour(20, 20, 120));

    auto* toolbar = new ovOnyxToolbar(body, wxID_ANY, wxPoint(0, 30), wxSize(200, 36));
    toolbar->GetArtProvider()->SetColour(ovONYX_FACE, wxColour(1, 2, 3));
    auto* tool = new ovOnyxImageButton(toolbar, wxID_ANY, wxDefaultPosition, wxSize(32, 32));
    toolbar->AddTool(tool);
    EXPECT_NE(tool->GetArtProvider(), toolbar->GetArtProvider());
    EXPECT_EQ(tool->GetArtProvider()->GetColour(ovONYX_FACE), wxColour(1, 2, 3));
    EXPECT_EQ(tool->GetPosition().x, 2);
    // A change made after AddTool reaches the tool once RefreshArt runs.
    toolbar->GetArtProvider()->SetColour(ovONYX_FACE, wxColour(4, 5, 6));
    toolbar->RefreshArt();
    EXPECT_EQ(tool->GetArtProvider()->GetColour(ovONYX_FACE), wxColour(4, 5, 6));
    EXPECT_EQ(GetProductTitle(), "Orvelle");
}

// Title bars with a menu bar and controls over a toolbar of picture buttons
// (two of them disabled), in every look.
TEST(OnyxTitleBarScreens, TitleBarAndToolbarInEveryLook_picture) {
    std::vector<wxImage> pictures;
    // Red rises by 8 per column from 40 to 224 and blue falls by 8 per row from 230 to 46, so
    // every rotation and mirror of the picture looks different.
    wxImage picture(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) picture.SetRGB(x, y, 40 + 8 * x, 120, 230 - 8 * y);
    for (int look = 0; look < 5; ++look) {
        // The look is set before any window is built; it is put back to 0 afterwards, so the tests
        // that follow start with the first look.
        OptionsManager::Get().Appearance = look;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Title", wxPoint(50, 50), wxSize(560, 70), 0);
        auto* body = new wxPanel(frame);
        body->SetBackgroundColour(wxColour(128, 128, 128));
        auto* title = new ovOnyxTitleBar(body, wxID_ANY, wxDefaultPosition, wxSize(-1, 24));
        title->SetTitle(GetProductTitle());
        title->AttachFrame(frame);
        ovOnyxMenuBar* menus = title->CreateMenuBar(80);
        for (const char* label : {"Render", "View", "Cameras", "Layers"}) menus->AddMenu(label, true);
        menus->AddMenu("Layouts", false);
        auto* help = new ovOnyxAutoSizeButton(title, wxID_ANY, wxDefaultPosition, wxSize(24, 24));
        help->SetLabel("?");
        title->AddControl(help, 2);
        auto* toolbar = new ovOnyxToolbar(body, wxID_ANY, wxDefaultPosition, wxSize(-1, 36));
        for (int i = 0; i < 5; ++i) {
            auto* tool = new ovOnyxImageButton(toolbar, wxID_ANY, wxDefaultPosition, wxSize(32, 32));
            // Even tools turn clockwise and odd ones counter-clockwise; tools past the third are
            // mirrored horizontally and the others vertically; the first three are enabled and the
            // last two disabled.
            tool->SetBitmap(wxBitmap(picture.Rotate90(i % 2 == 0).Mirror(i > 2)));
            tool->Enable(i < 3);
            toolbar->AddTool(tool);
        }
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(title, 0, wxEXPAND);
        sizer->Add(toolbar, 0, wxEXPAND | wxTOP, 2);
        body->SetSizer(sizer);
        frame->Show();
        body->Layout();
        Turns(5, kDisplayPause);
        // The frame is grabbed while it is still shown, and it is destroyed before the next look
        // is built.
        pictures.push_back(GrabWindow(frame));
        frame->Destroy();
        Turns(5, kDisplayPause);
    }
    OptionsManager::Get().Appearance = 0;
    SaveScreen(Stacked(pictures), "onyx_title_bar");
}

TEST_F(OnyxTitleBar, TheBarIsInactiveWhileTheFocusLiesInAnotherWindow) {
    bar->AttachFrame(frame);
    ovOnyxMenuBar* menus = bar->CreateMenuBar(10);
    ovOnyxMenu* menu = menus->AddMenu("Render", true);
    menu->GetDropDown()->GetRootColumn()->AddItem("Render", false);
    // The second frame stands at x 600, clear of the first, so raising either one leaves it fully
    // exposed.
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(600, 100), wxSize(200, 100), 0);
    other->Show();
    frame->Raise();
    frame->SetFocus();
    Turns(20, kDisplayPause);
    // Without a display that hands out focus, the state checks below would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(frame->IsActive()) << "the display gives no focus to windows";
    EXPECT_EQ(bar->GetArtState(), ovONYX_STATE_NORMAL);
    other->Raise();
    other->SetFocus();
    Turns(20, kDisplayPause);
    // The state spreads to the menu bar and the close button too, not just the bar.
    EXPECT_EQ(bar->GetArtState(), ovONYX_STATE_INACTIVE);
    EXPECT_EQ(menus->GetArtState(), ovONYX_STATE_INACTIVE);
    EXPECT_EQ(bar->GetCloseButton()->GetArtState(), ovONYX_STATE_INACTIVE);
    // A drop-down of the bar's own menu keeps it active.
    menu->Click();
    Turns(20, kDisplayPause);
    EXPECT_TRUE(menu->GetDropDown()->IsShown());
    EXPECT_EQ(bar->GetArtState(), ovONYX_STATE_NORMAL);
    // The second frame is destroyed here, and the fixture's frame in TearDown.
    other->Destroy();
}

// The Onyx menus driven by clicks and synthetic events: columns opening and
// closing, items, the bar following the mouse, scrolling limits, closing the
// popup; and a picture of a menu bar with an open menu and sub-menu column
// in every look.

#include "KitTestSupport.h"
#include "MenuTags.h"
#include "OptionsManager.h"
#include "ovEvents.h"
#include "ovOnyxMenus.h"
#include "ovOnyxTitleBar.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <chrono>
#include <vector>

using namespace orvelle::testkit;

static auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit}));

namespace {

void Mouse(wxWindow* window, wxEventType type, wxPoint at = wxPoint(5, 5)) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(at);
    window->GetEventHandler()->ProcessEvent(event);
}

// Render | View | Layouts, where Layouts holds Default, Load > (Recent >
// (Night), Studio) and Delete > (Old).
class OnyxMenus : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Menus", wxPoint(100, 100), wxSize(500, 300));
        auto* panel = new wxPanel(frame);
        bar = new ovOnyxMenuBar(panel, wxID_ANY, wxPoint(0, 0), wxSize(-1, 24));
        render = bar->AddMenu("Render", true);
        view = bar->AddMenu("View", true);
        layouts = bar->AddMenu("Layouts", false);
        bar->SetSize(bar->GetBestSize());
        for (const char* label : {"Render", "Stop Render", "Pause Render", "Save Image", "Export Scene", "Exit"})
            render->GetDropDown()->GetRootColumn()->AddItem(label, false);
        view->GetDropDown()->GetRootColumn()->AddItem("Toolbar", false);
        ovOnyxMenuPane* root = layouts->GetDropDown()->GetRootColumn();
        defaultItem = root->AddItem("Default", false);
        load = root->AddSubMenu("Load", &loadItem);
        remove = root->AddSubMenu("Delete", &removeItem);
        recent = load->AddSubMenu("Recent", &recentItem);
        studio = load->AddItem("Studio", false);
        recent->AddItem("Night", false);
        remove->AddItem("Old", false);
        frame->Show();
        Turns(5, kDisplayPause);
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Turns(5, kDisplayPause);
    }
    ovOnyxFloatingMenu* DropDown() { return layouts->GetDropDown(); }

    wxFrame* frame = nullptr;
    ovOnyxMenuBar* bar = nullptr;
    ovOnyxMenu *render = nullptr, *view = nullptr, *layouts = nullptr;
    ovOnyxMenuButton *defaultItem = nullptr, *studio = nullptr;
    ovOnyxSubMenuButton *loadItem = nullptr, *removeItem = nullptr, *recentItem = nullptr;
    ovOnyxMenuPane *load = nullptr, *remove = nullptr, *recent = nullptr;
};

} // namespace

TEST_F(OnyxMenus, ColumnsOpenExclusivelyAndASecondClickKeepsThemOpen) {
    layouts->Click();
    ASSERT_TRUE(DropDown()->IsShown());
    const int rootWidth = DropDown()->GetSize().x;
    EXPECT_FALSE(load->IsShown());
    EXPECT_EQ(load->GetLevel(), 1);
    EXPECT_EQ(recent->GetLevel(), 2);
    EXPECT_EQ(recentItem->GetLevel(), 2);

    struct Step {
        ovOnyxSubMenuButton* click;
        bool load, recent, remove;
    };
    const Step steps[] = {
        {loadItem, true, false, false},   // opens its column
        {loadItem, true, false, false},   // a second click keeps it open
        {recentItem, true, true, false},  // a deeper column opens beside it
        {removeItem, false, false, true}, // another item of the root replaces both
        {loadItem, true, false, false},
    };
    for (const Step& step : steps) {
        step.click->Click();
        SCOPED_TRACE(step.click->GetLabel());
        EXPECT_EQ(load->IsShown(), step.load);
        EXPECT_EQ(recent->IsShown(), step.recent);
        EXPECT_EQ(remove->IsShown(), step.remove);
        EXPECT_TRUE(DropDown()->IsShown()); // sub-menus keep the drop-down open
    }
    // The open item looks hovered; the window grew by its column.
    EXPECT_EQ(loadItem->GetArtState(), ovONYX_STATE_HOVER);
    EXPECT_EQ(removeItem->GetArtState(), ovONYX_STATE_NORMAL);
    EXPECT_GT(DropDown()->GetSize().x, rootWidth);

    // Dropping down again shows only the root column.
    DropDown()->Hide();
    Turns(5, kDisplayPause);
    layouts->Click();
    EXPECT_TRUE(DropDown()->IsShown());
    EXPECT_FALSE(load->IsShown());
    EXPECT_EQ(DropDown()->GetSize().x, rootWidth);
}

// A drop-down asks for the user's attention, which the toolkit ends from a timer
// a few seconds later; the window holding the drop-down may be gone long before.
TEST_F(OnyxMenus, AWindowDestroyedRightAfterItsDropDownOpenedLeavesNothingBehindToRunLater) {
    ovOnyxFloatingMenu* dropDown = DropDown();
    layouts->Click();
    ASSERT_TRUE(dropDown->IsShown());
    ASSERT_GE(dropDown->m_urgency_hint, 0) << "no attention timer: nothing here could outlive the window";
    // Gone at the next idle time, before the drop-down could take the focus
    // (which would end the request early).
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessIdle();
    ASSERT_EQ(wxTopLevelWindows.Find(dropDown), nullptr) << "the drop-down went with its window";
    EXPECT_EQ(g_main_context_find_source_by_user_data(nullptr, dropDown), nullptr)
        << "a callback still holds the destroyed drop-down";
    // Past the toolkit's period, so a timer left behind runs here.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (std::chrono::steady_clock::now() < end) Turns(1, kDisplayPause);
}

TEST_F(OnyxMenus, HoveringAPlainItemClosesTheColumnsOpenedFromItsColumn) {
    layouts->Click();
    loadItem->Click();
    recentItem->Click();
    Mouse(studio, wxEVT_ENTER_WINDOW); // in the Load column: closes Recent only
    EXPECT_TRUE(load->IsShown());
    EXPECT_FALSE(recent->IsShown());
    recentItem->Click();
    Mouse(defaultItem, wxEVT_ENTER_WINDOW); // in the root: closes every sub-menu
    EXPECT_FALSE(load->IsShown());
    EXPECT_FALSE(recent->IsShown());
    EXPECT_TRUE(DropDown()->IsShown());
}

TEST_F(OnyxMenus, ItemsSendTheirCommandWithTheirTagAndCloseTheDropDown) {
    std::vector<std::string> seen;
    layouts->Bind(ovEVT_ONYX_COMMAND, [&](wxCommandEvent& event) {
        // The menu's own command comes before the drop-down opens.
        seen.push_back(DropDown()->IsShown() ? "menu after" : "menu before");
        EXPECT_EQ(event.GetEventObject(), layouts);
    });
    studio->Bind(
        ovEVT_ONYX_COMMAND,
        [&](wxCommandEvent& event) {
            auto* tag = dynamic_cast<MenuStringTag*>(event.GetEventUserData());
            seen.push_back("studio " + (tag ? tag->value : wxString("?")).ToStdString());
        },
        wxID_ANY, wxID_ANY, new MenuStringTag("Studio layout"));
    loadItem->Bind(ovEVT_ONYX_COMMAND, [&](wxCommandEvent&) { seen.push_back("load"); });

    layouts->Click();
    loadItem->Click();
    studio->Click();
    // Item commands stop at the drop-down: the menu's handler sees only its own.
    EXPECT_EQ(seen, (std::vector<std::string>{"menu before", "load", "studio Studio layout"}));
    EXPECT_FALSE(DropDown()->IsShown());
    EXPECT_FALSE(layouts->IsHovered()); // back to normal once its drop-down closed

    // Plain items with a number, a check mark and a separator bar below.
    defaultItem->SetNumber(-9);
    defaultItem->SetChecked(true);
    defaultItem->SetSeparator(true);
    EXPECT_EQ(defaultItem->GetNumber(), -9);
    EXPECT_TRUE(defaultItem->IsChecked());
    EXPECT_TRUE(defaultItem->HasSeparator());
    MenuIDTag id(-8);
    MenuPtrTag pointer(&id);
    EXPECT_EQ(id.id, -8);
    EXPECT_EQ(pointer.pointer, &id);
}

TEST_F(OnyxMenus, AnOpenDropDownFollowsTheMouseAlongTheBar) {
    Mouse(view, wxEVT_ENTER_WINDOW); // nothing open: entering opens nothing
    EXPECT_EQ(bar->FindOpenMenu(), nullptr);
    render->Click();
    EXPECT_EQ(bar->FindOpenMenu(), render);
    Mouse(view, wxEVT_ENTER_WINDOW);
    EXPECT_FALSE(render->GetDropDown()->IsShown());
    EXPECT_TRUE(view->GetDropDown()->IsShown());
    EXPECT_EQ(bar->FindOpenMenu(), view);
    Mouse(view, wxEVT_ENTER_WINDOW); // the open one itself: stays
    EXPECT_EQ(bar->FindOpenMenu(), view);
}

TEST_F(OnyxMenus, WheelAndArrowsScrollOneItemAndStopAtTheLimits) {
    ovOnyxFloatingMenu* menu = render->GetDropDown();
    render->Click();
    const int height = menu->GetClientSize().y;
    ASSERT_EQ(height, 6 * 24);
    int keysSeen = 0;
    menu->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { ++keysSeen; });

    enum Kind { Wheel, Key };
    struct Case {
        Kind kind;
        int amount;  // wheel rotation, or key code
        int fromTop; // mouse rows below the client area's top (negative: above its last row)
        int moved;
    };
    const Case cases[] = {
        {Wheel, 120, 25, 24},    // the top row is more than an item above the mouse: down
        {Wheel, 120, 24, 0},     // exactly an item: at the limit
        {Wheel, -120, -25, -24}, // the last row more than an item below: up
        {Wheel, -120, -24, 0},     {Wheel, 0, 70, 0},       {Key, WXK_UP, 30, 24}, {Key, WXK_UP, 10, 0},
        {Key, WXK_DOWN, -30, -24}, {Key, WXK_DOWN, -10, 0}, {Key, 'A', 70, 0},     {Key, WXK_ESCAPE, 70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.amount << " at " << c.fromTop);
        menu->Move(300, 200);
        Turns(5, kDisplayPause);
        const int top = menu->ClientToScreen(wxPoint(0, 0)).y;
        const int y = c.fromTop >= 0 ? c.fromTop : height - 1 + c.fromTop;
        ASSERT_EQ(menu->ClientToScreen(wxPoint(0, y)).y, top + y);
        if (c.kind == Wheel) {
            wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
            wheel.SetEventObject(menu);
            wheel.SetPosition(wxPoint(10, y));
            wheel.m_wheelRotation = c.amount;
            wheel.m_wheelDelta = 120;
            menu->GetEventHandler()->ProcessEvent(wheel);
        } else {
            // A key event takes its position from the pointer itself.
            menu->WarpPointer(10, y);
            Turns(5, kDisplayPause);
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.SetEventObject(menu);
            key.m_keyCode = c.amount;
            menu->GetEventHandler()->ProcessEvent(key);
        }
        EXPECT_EQ(menu->GetPosition(), wxPoint(300, 200 + c.moved));
    }
    EXPECT_EQ(keysSeen, 0); // the popup takes every key
}

TEST_F(OnyxMenus, ColumnsTellTheirItemsWhereTheyStand) {
    ovOnyxMenuPane* root = render->GetDropDown()->GetRootColumn();
    std::vector<ovOnyxCompositeButton*> items;
    for (wxWindow* child : root->GetChildren()) items.push_back(dynamic_cast<ovOnyxCompositeButton*>(child));
    ASSERT_EQ(items.size(), 6u);
    EXPECT_FALSE(root->IsSingle());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(root->IsFirst(items[i]), i == 0) << i;
        EXPECT_EQ(root->IsLast(items[i]), i == 5) << i;
        // Strictly between the first and the last item's rows: the second
        // item, at the first one's bottom edge, does not count.
        EXPECT_EQ(root->IsMiddle(items[i]), i > 1 && i < 5) << i;
    }
    // One item: it draws as a free-standing button.
    EXPECT_TRUE(view->GetDropDown()->GetRootColumn()->IsSingle());

    // A null out argument still gives the column.
    ovOnyxMenuPane* column = root->AddSubMenu("More", nullptr);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetLevel(), 1);
    EXPECT_FALSE(column->IsShown());

    // A disabled column disables its items; Clear destroys them.
    root->Disable();
    EXPECT_FALSE(items[2]->IsEnabled());
    root->Enable();
    EXPECT_TRUE(items[2]->IsEnabled());
    root->Clear();
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_TRUE(root->GetSizer()->GetChildren().empty());
}

TEST_F(OnyxMenus, TheDropDownClosesOnReleaseOutsideLostCaptureOrDeactivation) {
    struct Case {
        const char* what;
        std::function<void(ovOnyxFloatingMenu*)> act;
        bool stays;
    };
    const Case cases[] = {
        {"release inside", [](ovOnyxFloatingMenu* m) { Mouse(m, wxEVT_LEFT_UP, wxPoint(3, 3)); }, true},
        {"left release outside", [](ovOnyxFloatingMenu* m) { Mouse(m, wxEVT_LEFT_UP, wxPoint(-4, 3)); }, false},
        {"right release outside",
         [](ovOnyxFloatingMenu* m) { Mouse(m, wxEVT_RIGHT_UP, wxPoint(3, m->GetClientSize().y)); }, false},
        {"capture lost",
         [](ovOnyxFloatingMenu* m) {
             wxMouseCaptureLostEvent lost(m->GetId());
             m->GetEventHandler()->ProcessEvent(lost);
         },
         false},
        {"activated",
         [](ovOnyxFloatingMenu* m) {
             wxActivateEvent on(wxEVT_ACTIVATE, true);
             m->GetEventHandler()->ProcessEvent(on);
         },
         true},
        {"deactivated",
         [](ovOnyxFloatingMenu* m) {
             wxActivateEvent off(wxEVT_ACTIVATE, false);
             m->GetEventHandler()->ProcessEvent(off);
         },
         false},
    };
    for (const Case& c : cases) {
        layouts->Click();
        ASSERT_TRUE(DropDown()->IsShown());
        c.act(DropDown());
        EXPECT_EQ(DropDown()->IsShown(), c.stays) << c.what;
        DropDown()->Hide();
        // The focus leaving the hidden popup is reported later; a user's next
        // click comes after that, so the next case does too.
        Turns(5, kDisplayPause);
    }
}

TEST_F(OnyxMenus, TheBarHandsClonesOfItsLookDownToEveryItem) {
    bar->GetArtProvider()->SetColour(ovONYX_ACCENT, wxColour(20, 20, 120));
    bar->RefreshArt();
    for (IOnyxArt* part : std::initializer_list<IOnyxArt*>{layouts, DropDown(), load, recent, studio, recentItem}) {
        EXPECT_EQ(part->GetArtProvider()->GetColour(ovONYX_ACCENT), wxColour(20, 20, 120));
        EXPECT_NE(part->GetArtProvider(), bar->GetArtProvider());
        EXPECT_EQ(part->GetArtProvider()->ReferenceCount(), 1);
    }
}

// A title bar with its menu bar, one drop-down open with a sub-menu column,
// in every look.
TEST(OnyxMenuScreens, OpenMenuWithASubMenuColumnInEveryLook) {
    std::vector<wxImage> pictures;
    for (int look = 0; look < 5; ++look) {
        OptionsManager::Get().Appearance = look;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Menus", wxPoint(50, 50), wxSize(520, 240));
        auto* body = new wxPanel(frame);
        body->SetBackgroundColour(wxColour(128, 128, 128));
        auto* title = new ovOnyxTitleBar(body, wxID_ANY, wxDefaultPosition, wxSize(-1, 24));
        title->SetTitle(GetProductTitle());
        title->AttachFrame(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(title, 0, wxEXPAND);
        body->SetSizer(sizer);
        ovOnyxMenuBar* bar = title->CreateMenuBar(80);
        bar->AddMenu("Render", true);
        bar->AddMenu("View", true);
        ovOnyxMenu* cameras = bar->AddMenu("Cameras", true);
        bar->AddMenu("Layouts", false)->Disable();
        ovOnyxMenuPane* root = cameras->GetDropDown()->GetRootColumn();
        ovOnyxMenuButton* current = root->AddItem("Current View", true);
        current->SetChecked(true);
        current->SetSeparator(true);
        root->AddItem("Scene 1", true);
        root->AddItem("Scene 2", true)->Disable();
        ovOnyxSubMenuButton* moreItem = nullptr;
        ovOnyxMenuPane* more = root->AddSubMenu("More Scenes", &moreItem);
        root->AddSubMenu("Saved", nullptr);
        more->AddItem("Kitchen", false);
        more->AddItem("Garden at dusk", false);
        more->AddItem("Roof", false);
        frame->Show();
        body->Layout();
        Turns(5, kDisplayPause);
        cameras->Click();
        moreItem->Click();
        // Hovering an item of the open column leaves that column open.
        Mouse(more->GetChildren()[1], wxEVT_ENTER_WINDOW);
        const wxRect popup = cameras->GetDropDown()->GetScreenRect();
        EXPECT_TRUE(more->IsShown());
        pictures.push_back(GrabScreen(frame->GetScreenRect().Union(popup).Intersect(wxRect(50, 50, 520, 200))));
        frame->Destroy();
        Turns(5, kDisplayPause);
    }
    OptionsManager::Get().Appearance = 0;
    SaveScreen(Stacked(pictures), "onyx_menus");
}

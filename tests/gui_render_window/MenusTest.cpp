// The render window's menus: the camera and layer lists rebuilt from the model
// each time they open, the pane layouts saved, loaded, deleted and restored,
// and the panes brought back from the "View" menu.

#include "WindowFixture.h"

#include "LayoutManager.h"
#include "ovEvents.h"
#include "ovOnyxMenus.h"

#include <wx/aui/aui.h>

namespace {

// One menu row as the tests compare it; the defaulted == lets EXPECT_EQ compare whole vectors of
// rows at once.
struct Entry {
    wxString label;
    bool checked;
    bool separator;
    bool operator==(const Entry&) const = default;
};

// Lets a failing EXPECT_EQ print each row readably, e.g. "Table [x]" for a checked row or
// "<Current View> [x] ---" for a checked row followed by a separator.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.label << (e.checked ? " [x]" : "") << (e.separator ? " ---" : "");
}

// Keeps only the pane's children that are ovOnyxMenuButton, in child order, so the indexes used
// below count buttons and skip any other child window.
std::vector<ovOnyxMenuButton*> Items(ovOnyxMenuPane* pane) {
    std::vector<ovOnyxMenuButton*> items;
    for (wxWindow* child : pane->GetChildren())
        if (auto* item = dynamic_cast<ovOnyxMenuButton*>(child)) items.push_back(item);
    return items;
}

// Snapshots each button's label, check mark and separator flag in pane order.
std::vector<Entry> Entries(ovOnyxMenuPane* pane) {
    std::vector<Entry> entries;
    for (ovOnyxMenuButton* item : Items(pane))
        entries.push_back({item->GetLabel(), item->IsChecked(), item->HasSeparator()});
    return entries;
}

// Used for the load and delete panes, where only the names and their order are checked.
std::vector<wxString> Labels(ovOnyxMenuPane* pane) {
    std::vector<wxString> labels;
    for (ovOnyxMenuButton* item : Items(pane)) labels.push_back(item->GetLabel());
    return labels;
}

// What the menu sends before it drops down.
void Open(ovOnyxMenu* menu) {
    // ProcessEvent handles the event synchronously, so the pane already holds the rebuilt items
    // when Open returns; tests call it after changing the scene or camera and before reading the
    // pane.
    wxCommandEvent opening(ovEVT_ONYX_COMMAND, menu->GetId());
    opening.SetEventObject(menu);
    menu->GetEventHandler()->ProcessEvent(opening);
}

// The drop-down's root column is where the top-level items sit.
ovOnyxMenuPane* Pane(ovOnyxMenu* menu) {
    return menu->GetDropDown()->GetRootColumn();
}

// Returns the first button whose label matches exactly, or nullptr, which the tests assert against
// before clicking.
ovOnyxMenuButton* Find(ovOnyxMenuPane* pane, const wxString& label) {
    for (ovOnyxMenuButton* item : Items(pane))
        if (item->GetLabel() == label) return item;
    return nullptr;
}

class MenusTest : public WindowTest {
public:
    // Removes every stored layout whose name is not a window layout, so names saved by another
    // test cannot show up in the load and delete lists compared below.
    void SetUp() override {
        WindowTest::SetUp();
        for (const wxString& name : LayoutManager::Get().GetLayoutNames())
            if (!IsWindowLayoutName(name)) LayoutManager::Get().RemoveLayout(name);
    }
};

} // namespace

TEST_F(MenusTest, CamerasListTheCurrentViewAndThePagesWithTheChosenOneChecked) {
    struct Case {
        const char* name;
        std::vector<std::wstring> pages;
        int view;
        std::vector<Entry> expected;
    };
    // The separator follows "<Current View>" only when pages come after it. An index of -3, or 2
    // with only two entries, selects no page, so the current view gets the check.
    const Case cases[] = {
        {"no pages", {L"<Current View>"}, 0, {{"<Current View>", true, false}}},
        {"pages, a page chosen",
         {L"<Current View>", L"Overview", L"Table"},
         2,
         {{"<Current View>", false, true}, {"Overview", false, false}, {"Table", true, false}}},
        {"a negative view is the current view",
         {L"<Current View>", L"Overview"},
         -3,
         {{"<Current View>", true, true}, {"Overview", false, false}}},
        {"a page past the last one renders the current view, which is checked",
         {L"<Current View>", L"Overview"},
         2,
         {{"<Current View>", true, true}, {"Overview", false, false}}},
    };
    // All cases run on the same window; each one sets the pages and the index before opening the
    // menu again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.pages = c.pages;
        render.camera.altIndex = c.view;
        Open(window->GetCamerasMenu());
        EXPECT_EQ(Entries(Pane(window->GetCamerasMenu())), c.expected);
    }
    // These items come from the last case, whose pages are "<Current View>" and "Overview".
    const auto items = Items(Pane(window->GetCamerasMenu()));
    EXPECT_EQ(items[0]->GetToolTipText(), "Use the current view from SketchUp.");
    EXPECT_EQ(items[1]->GetToolTipText(), "Use the saved view for this scene.");
    // Clicking "Overview", the second button, sets the camera's index to 1.
    items[1]->Click();
    EXPECT_EQ(render.camera.altIndex, 1);
    Open(window->GetCamerasMenu());
    EXPECT_TRUE(Items(Pane(window->GetCamerasMenu()))[1]->IsChecked()) << "the next opening shows the choice";
}

TEST_F(MenusTest, LayersAreSwitchedOneByOneOrAllAtOnce) {
    // Each layer is a name and a visibility flag, and the menu's check marks follow the flags.
    scene.layers = {{L"Layer0", true}, {L"Furniture", false}, {L"Lights", true}};
    Open(window->GetLayersMenu());
    // "All" and "None" come before the layers, and a separator follows "None".
    EXPECT_EQ(Entries(Pane(window->GetLayersMenu())), (std::vector<Entry>{{"All", false, false},
                                                                          {"None", false, true},
                                                                          {"Layer0", true, false},
                                                                          {"Furniture", false, false},
                                                                          {"Lights", true, false}}));
    // Reads the visibility flags in layer order, so the result can be compared with each step's
    // expected flags.
    const auto rendered = [&] {
        std::vector<bool> flags;
        for (const auto& layer : scene.layers) flags.push_back(layer.second);
        return flags;
    };
    struct Step {
        const char* choose;
        std::vector<bool> after;
    };
    // Starting from {true, false, true}: "Furniture" toggles to true, "Layer0" toggles to false,
    // "None" clears every flag and "All" sets every flag.
    const Step steps[] = {
        {"Furniture", {true, true, true}},
        {"Layer0", {false, true, true}},
        {"None", {false, false, false}},
        {"All", {true, true, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.choose);
        Open(window->GetLayersMenu());
        ovOnyxMenuButton* item = Find(Pane(window->GetLayersMenu()), step.choose);
        ASSERT_NE(item, nullptr);
        item->Click();
        EXPECT_EQ(rendered(), step.after);
    }
    Open(window->GetLayersMenu());
    EXPECT_TRUE(Find(Pane(window->GetLayersMenu()), "Furniture")->IsChecked());
    // The context log pairs each opened undo step with its commit, so an odd count means a step
    // was left open.
    EXPECT_TRUE(context.log.size() % 2 == 0) << "no undo step is left open";
}

TEST_F(MenusTest, LayoutsAreSavedUnderNewNamesListedLoadedAndDeleted) {
    wxAuiManager& panes = window->GetPaneManager();
    // "Save Current" is found without opening the menu first.
    ovOnyxMenuButton* save = Find(Pane(window->GetLayoutsMenu()), "Save Current");
    ASSERT_NE(save, nullptr);

    // The settings closed, then saved as "compact"; a taken name asks again.
    panes.GetPane("m_book").Hide();
    panes.Update();
    // Answers are queued in order; this save uses the first one and records the first prompt,
    // asked[0].
    dialogs.Text("compact");
    save->Click();
    ASSERT_TRUE(LayoutManager::Get().HasLayout("compact"));
    // Three answers for one save: "compact" and "xx_default_xx" each get the "Name exists" prompt,
    // and "xx_test_xx" is stored, for four prompts in all.
    dialogs.Text("compact");
    dialogs.Text("xx_default_xx");
    dialogs.Text("xx_test_xx");
    save->Click();
    ASSERT_EQ(dialogs.asked.size(), 4u);
    EXPECT_EQ(dialogs.asked[1].message, "Enter a name for the saved layout.");
    EXPECT_EQ(dialogs.asked[2].message, "Name exists. Enter a unique name for the saved layout.");
    EXPECT_EQ(dialogs.asked[3].message, "Name exists. Enter a unique name for the saved layout.");
    EXPECT_TRUE(LayoutManager::Get().HasLayout("xx_test_xx"));
    // A name the store could not write back is refused, and the prompt says so.
    dialogs.Text("my layout");
    dialogs.Text("xx_test");
    save->Click();
    EXPECT_EQ(dialogs.asked.back().message,
              "That name cannot be stored: use letters, digits, '_', '-' or '.', starting with a letter.");
    EXPECT_FALSE(LayoutManager::Get().HasLayout("my layout"));
    // Cancelled at once: nothing stored.
    const size_t stored = LayoutManager::Get().GetLayoutNames().size();
    dialogs.Text("");
    save->Click();
    EXPECT_EQ(LayoutManager::Get().GetLayoutNames().size(), stored);

    Open(window->GetLayoutsMenu());
    // "xx_test_xx" is stored but does not appear in either list.
    EXPECT_EQ(Labels(window->GetLoadPane()), (std::vector<wxString>{"compact", "xx_test"}));
    EXPECT_EQ(Labels(window->GetDeletePane()), (std::vector<wxString>{"compact", "xx_test"}));

    // "Default" brings the constructor's arrangement back; "Load" the saved one.
    Find(Pane(window->GetLayoutsMenu()), "Default")->Click();
    EXPECT_TRUE(panes.GetPane("m_book").IsShown());
    Find(window->GetLoadPane(), "compact")->Click();
    EXPECT_FALSE(panes.GetPane("m_book").IsShown());
    // "View" > "Settings" shows it again.
    wxCommandEvent show(ovEVT_ONYX_COMMAND);
    // The handler is called directly with a bare command event.
    window->OnShowSettings(show);
    EXPECT_TRUE(panes.GetPane("m_book").IsShown());

    // Delete asks; No keeps, Yes removes; an entry whose layout is gone does nothing.
    dialogs.Button(wxID_NO);
    Find(window->GetDeletePane(), "compact")->Click();
    EXPECT_TRUE(LayoutManager::Get().HasLayout("compact"));
    dialogs.Button(wxID_YES);
    Find(window->GetDeletePane(), "compact")->Click();
    EXPECT_FALSE(LayoutManager::Get().HasLayout("compact"));
    // The panes are not rebuilt until the menu opens again, so the stale "compact" entries can
    // still be clicked; they must ask nothing.
    const size_t asked = dialogs.asked.size();
    Find(window->GetDeletePane(), "compact")->Click();
    Find(window->GetLoadPane(), "compact")->Click();
    EXPECT_EQ(dialogs.asked.size(), asked);
    Open(window->GetLayoutsMenu());
    EXPECT_EQ(Labels(window->GetLoadPane()), (std::vector<wxString>{"xx_test"}));
}

TEST_F(MenusTest, TheToolbarClosedComesBackWhereItWasDocked) {
    wxAuiManager& panes = window->GetPaneManager();
    // The dock direction is read before hiding, so the test can check that showing the toolbar
    // puts it back in the same place.
    const int dock = panes.GetPane("m_toolBar").dock_direction;
    panes.GetPane("m_toolBar").Hide();
    panes.Update();
    wxCommandEvent event(ovEVT_ONYX_COMMAND);
    window->OnShowToolbar(event);
    EXPECT_TRUE(panes.GetPane("m_toolBar").IsShown());
    EXPECT_EQ(panes.GetPane("m_toolBar").dock_direction, dock);
    // The shutdown keeps the arrangement as the last one, which the next window takes.
    panes.GetPane("m_book").Hide();
    panes.Update();
    // The shutdown stores the arrangement with the settings hidden; a window built afterwards
    // starts from it.
    window->Shutdown();
    RenderOnyx next(nullptr, wxPoint(40, 40), wxSize(900, 600));
    EXPECT_FALSE(next.GetPaneManager().GetPane("m_book").IsShown());
    // Removes that stored arrangement so windows made after this test do not start with the
    // settings hidden.
    LayoutManager::Get().RemoveLayout(kLastLayoutName);
}

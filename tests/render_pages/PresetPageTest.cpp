// The settings page: the preset tree over the built-in and the extra preset
// folders, listed by name and each folder when opened, the model's preset found
// and selected (resolved for this machine, the model keeping what it stores),
// choosing presets, folders that cannot be listed, and the save method.

#include "OptionsManager.h"
#include "PageFixture.h"
#include "PathsManager.h"
#include "TemporaryFolder.h"
#include "renderPresetPanel.h"
#include "renderSizesSimplePanel.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

using pages_test::Log;
namespace fs = std::filesystem;

// Writes a one-element XML file, creating every folder above it first.
void MakeFile(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "<Root/>\n";
}

class PresetPageTest : public pages_test::PageFixture<renderPresetPanel> {
protected:
    // Builds a plug-in folder on disk: two presets made out of name order, a .txt file and a
    // hidden .xml that the tree must leave out, an empty folder, a hidden folder, and a separate
    // extra preset folder holding one preset. PageFixture::SetUp runs last, so the page is made
    // only once the folders, paths and options are in place.
    void SetUp() override {
        plugin = folder / "Orvelle";
        MakeFile(plugin / "RenderSettings/Express/1) Easy/02. Low.xml");
        MakeFile(plugin / "RenderSettings/Express/1) Easy/01. Very Low.xml");
        MakeFile(plugin / "RenderSettings/Express/notes.txt");
        MakeFile(plugin / "RenderSettings/Express/.hidden.xml");
        fs::create_directories(plugin / "RenderSettings/Empty");
        fs::create_directories(plugin / "RenderSettings/.cache");
        extra = folder / "mine";
        MakeFile(extra / "Studio.xml");
        // The size panel's button pictures, from the real plug-in folder.
        fs::create_directories(plugin / "Images");
        for (const char* picture : {"chain.png", "chain_broken.png", "full_view.png"})
            fs::copy_file(fs::path(ORVELLE_PLUGIN_DIR) / "Images" / picture, plugin / "Images" / picture);
        // The plug-in folder and the temporary folder are passed with a trailing slash.
        PathsManager::Create(Text(plugin) + "/", Text(folder.Path()) + "/", "", "");
        OptionsManager::Get().SetDefaults(Text(plugin), "");
        // OptionsManager is one shared instance, so its extra preset folders are cleared first;
        // otherwise folders added by an earlier test would still be listed.
        OptionsManager::Get().presets.Clear();
        OptionsManager::Get().presets.Add(Text(extra));
        PageFixture::SetUp();
    }
    // Taller than the default so the tree and the size panel below it both fit.
    wxSize FrameSize() const override { return wxSize(320, 720); }
    static wxString Text(const fs::path& path) { return wxString(path.string()); }

    wxTreeCtrl* Tree() const { return page->GetTree(); }
    // The labels below an item, in order.
    std::vector<std::string> Children(const wxTreeItemId& item) const {
        std::vector<std::string> labels;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = Tree()->GetFirstChild(item, cookie); child.IsOk();
             child = Tree()->GetNextChild(item, cookie))
            labels.push_back(Tree()->GetItemText(child).ToStdString());
        return labels;
    }
    // A missing label is a non-fatal failure and gives an invalid id, so the test goes on and
    // Opened skips the expand.
    wxTreeItemId Child(const wxTreeItemId& item, const std::string& label) const {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = Tree()->GetFirstChild(item, cookie); child.IsOk();
             child = Tree()->GetNextChild(item, cookie))
            if (Tree()->GetItemText(child) == label) return child;
        ADD_FAILURE() << "no item " << label;
        return {};
    }
    // The folder's item, opened as the user opens it.
    wxTreeItemId Opened(const wxTreeItemId& item, const std::string& label) const {
        const wxTreeItemId child = Child(item, label);
        if (child.IsOk()) Tree()->Expand(child);
        return child;
    }
    wxTreeItemId Easy() const { return Opened(Opened(Tree()->GetRootItem(), "Express"), "1) Easy"); }
    // The absolute path a tree entry holds, as against the path relative to the plug-in folder
    // that the model stores.
    std::string LowPath() const { return (plugin / "RenderSettings/Express/1) Easy/02. Low.xml").string(); }

    orvelle::testkit::TemporaryFolder folder{"ov_presets"};
    fs::path plugin;
    fs::path extra;
};

// The stored preset is relative to the plug-in folder; binding finds it in the tree and selects
// it.
TEST_F(PresetPageTest, TheTreeListsFoldersAndPresetsAndSelectsTheModelsPreset) {
    model.render.preset = L"RenderSettings/Express/1) Easy/02. Low.xml";
    Bind();
    const wxTreeItemId root = Tree()->GetRootItem();
    EXPECT_EQ(Tree()->GetItemText(root), "Presets");
    // The built-in folder has no node of its own; an extra folder is a node named by its path.
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Empty", "Express", extra.string()}));
    EXPECT_EQ(Children(Child(root, "Express")), std::vector<std::string>{"1) Easy"}) << "no .txt, no hidden file";
    EXPECT_EQ(Children(Easy()), (std::vector<std::string>{"01. Very Low", "02. Low"}));
    // An empty folder gets no expand button, and opening it still adds nothing.
    EXPECT_FALSE(Tree()->ItemHasChildren(Child(root, "Empty"))) << "nothing to open";
    EXPECT_TRUE(Children(Opened(root, "Empty")).empty());
    EXPECT_EQ(Children(Child(root, extra.string())), std::vector<std::string>{"Studio"});
    EXPECT_TRUE(Tree()->IsExpanded(root));

    const wxTreeItemId low = Child(Easy(), "02. Low");
    EXPECT_EQ(Tree()->GetSelection(), low);
    EXPECT_EQ(page->GetPresetText()->GetValue(), "02. Low");
    EXPECT_EQ(Taken(), Log{}) << "showing the model's preset changes nothing";
    EXPECT_EQ(model.render.preset, L"RenderSettings/Express/1) Easy/02. Low.xml");
    // Each preset item carries an entry with the absolute file path, which is what choosing the
    // item stores.
    const auto* entry = dynamic_cast<RenderSceneEntry*>(Tree()->GetItemData(low));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsFile());
    EXPECT_EQ(entry->GetPath(), LowPath());
}

// Numbers in number order, letters whatever their case, folders before presets.
TEST_F(PresetPageTest, FoldersAndPresetsAreListedByNameWithNumbersInNumberOrder) {
    // Names picked so plain character order would differ: "9" must come before "10. Ultra", "A"
    // before "b" and "level 1" before "Level 2" whatever the case, and the three folders before
    // all the presets.
    const fs::path sorted = folder / "sorted";
    for (const char* name : {"02. Low", "10. Ultra", "01. Very Low", "b", "A", "03. Medium", "9"})
        MakeFile(sorted / (std::string(name) + ".xml"));
    for (const char* name : {"Level 10", "Level 2", "level 1"}) fs::create_directories(sorted / name);
    OptionsManager::Get().presets.Clear();
    OptionsManager::Get().presets.Add(Text(sorted));
    Bind();
    EXPECT_EQ(Children(Child(Tree()->GetRootItem(), sorted.string())),
              (std::vector<std::string>{"level 1", "Level 2", "Level 10", "01. Very Low", "02. Low", "03. Medium", "9",
                                        "10. Ultra", "A", "b"}));
}

// Selecting a folder or the root must neither write nor start an undo step, and the text stays
// "<None Selected>".
TEST_F(PresetPageTest, ChoosingAPresetStoresItAndFoldersChangeNothing) {
    Bind();
    EXPECT_EQ(page->GetPresetText()->GetValue(), "<None Selected>");
    // Drops whatever binding logged, so only the selections below are checked.
    Taken();
    Tree()->SelectItem(Child(Tree()->GetRootItem(), "Express"));
    Tree()->SelectItem(Tree()->GetRootItem());
    EXPECT_EQ(Taken(), Log{});
    EXPECT_EQ(page->GetPresetText()->GetValue(), "<None Selected>");
    Tree()->SelectItem(Child(Child(Tree()->GetRootItem(), extra.string()), "Studio"));
    // A chosen preset is written as its absolute path inside one undo step named "(ov) Change
    // Render Preset".
    EXPECT_EQ(Taken(),
              (Log{"start (ov) Change Render Preset", "SetPreset " + (extra / "Studio.xml").string(), "commit"}));
    EXPECT_EQ(page->GetPresetText()->GetValue(), "Studio");
}

// Each case is a path stored elsewhere: a Windows path with backslashes, a plug-in folder under
// another root, and a preset this machine does not have. The first two match presets under this
// plug-in folder; the third selects nothing.
TEST_F(PresetPageTest, AStoredPresetIsFoundOnThisMachineAndKeptAsStored) {
    const struct {
        std::wstring stored;
        std::string selected; // empty: none
    } cases[] = {
        {L"C:\\Program Files\\Orvelle\\RenderSettings\\Express\\1) Easy\\02. Low.xml", "02. Low"},
        {L"/elsewhere/Orvelle/RenderSettings/Express/1) Easy/01. Very Low.xml", "01. Very Low"},
        {L"/elsewhere/RenderSettings/Gone.xml", ""},
    };
    // The same page is bound again for each case, and the model's stored string must come back
    // unchanged with no writes.
    for (const auto& c : cases) {
        model.render.preset = c.stored;
        Bind();
        EXPECT_EQ(Taken(), Log{});
        EXPECT_EQ(model.render.preset, c.stored);
        if (c.selected.empty()) {
            EXPECT_EQ(page->GetPresetText()->GetValue(), "<None Selected>");
        } else {
            EXPECT_EQ(page->GetPresetText()->GetValue(), c.selected);
            EXPECT_EQ(Tree()->GetSelection(), Child(Easy(), c.selected));
        }
    }
}

// Three kinds of unlistable entry: a folder that does not exist, a file given as a folder, and a
// folder with every permission removed. Checks use EXPECT, not ASSERT, so the last line still
// restores the permissions and the temporary folder can be removed.
TEST_F(PresetPageTest, FoldersThatCannotBeListedAreEmpty) {
    OptionsManager::Get().presets.Add(Text(folder / "missing"));
    MakeFile(folder / "plain.xml");
    OptionsManager::Get().presets.Add(Text(folder / "plain.xml"));
    const fs::path locked = folder / "locked";
    MakeFile(locked / "Hidden From Us.xml");
    fs::permissions(locked, fs::perms::none);
    OptionsManager::Get().presets.Add(Text(locked));
    Bind();
    const wxTreeItemId root = Tree()->GetRootItem();
    EXPECT_TRUE(Children(Child(root, (folder / "missing").string())).empty());
    EXPECT_TRUE(Children(Child(root, (folder / "plain.xml").string())).empty());
    // Only a folder the process really cannot read (not as the superuser) lists as empty.
    if (geteuid() != 0) {
        EXPECT_TRUE(Children(Child(root, locked.string())).empty());
    }
    EXPECT_EQ(Children(Child(root, extra.string())), std::vector<std::string>{"Studio"}) << "the others still list";
    fs::permissions(locked, fs::perms::owner_all);
}

// Links back up the tree: each folder is listed once, whatever the links (two of them
// made the listing grow without end).
TEST_F(PresetPageTest, LinksBackToAListedFolderAreLeftOut) {
    // One link points straight back at the extra folder and one from a subfolder points up to it;
    // both are left out, so only Sub and Studio list.
    fs::create_directory_symlink(extra, extra / "again");
    fs::create_directories(extra / "Sub");
    fs::create_directory_symlink(extra, extra / "Sub" / "up");
    MakeFile(extra / "Sub" / "Inner.xml");
    Bind();
    const wxTreeItemId mine = Child(Tree()->GetRootItem(), extra.string());
    EXPECT_EQ(Children(mine), (std::vector<std::string>{"Sub", "Studio"}));
    EXPECT_EQ(Children(Opened(mine, "Sub")), std::vector<std::string>{"Inner"});
}

// A link into a large tree: the window lists what it shows, a folder's content when
// the folder is opened, and the folders on the way to the model's preset.
TEST_F(PresetPageTest, AFolderIsListedWhenOpenedSoALinkToALargeTreeCostsOneLevel) {
    // Twenty folders with ten subfolders each, two hundred folders in all, reached through one
    // link named "tree" inside the extra folder.
    const fs::path wide = folder / "wide";
    const auto named = [](char letter, int number) {
        std::string name(1, letter);
        name += std::to_string(number);
        return name;
    };
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 10; ++j) fs::create_directories(wide / named('d', i) / named('e', j));
    MakeFile(wide / "d7" / "e3" / "Deep.xml");
    fs::create_directory_symlink(wide, extra / "tree");
    Bind();
    // The bound of 12 allows the first level of each top folder, far below the two hundred folders
    // behind the link.
    const int shown = static_cast<int>(Tree()->GetCount());
    EXPECT_LE(shown, 12) << "the first level of each folder only";
    const wxTreeItemId tree = Child(Child(Tree()->GetRootItem(), extra.string()), "tree");
    EXPECT_TRUE(Tree()->ItemHasChildren(tree)) << "it can be opened";
    Tree()->Expand(tree);
    // Opening the link lists exactly its twenty folders, one level and no more.
    EXPECT_EQ(Tree()->GetChildrenCount(tree, false), 20u);
    EXPECT_EQ(static_cast<int>(Tree()->GetCount()), shown + 20) << "one level more";
    // An unopened folder already shows an expand button while holding no child items.
    EXPECT_TRUE(Tree()->ItemHasChildren(Child(tree, "d0")));
    EXPECT_EQ(Tree()->GetChildrenCount(Child(tree, "d0"), false), 0u) << "not opened, not listed";

    // The model's preset inside it: only the way to it is listed.
    model.render.preset = (extra / "tree/d7/e3/Deep.xml").wstring();
    Bind();
    EXPECT_EQ(page->GetPresetText()->GetValue(), "Deep");
    // Rebinding with the preset deep inside adds only its way: the 20 folders under "tree", the 10
    // under d7 and the one preset in e3, so shown + 20 + 10 + 1.
    EXPECT_EQ(static_cast<int>(Tree()->GetCount()), shown + 20 + 10 + 1);
    EXPECT_EQ(Taken(), Log{});
}

// Forty nested "d" folders with a preset at the bottom; the listing must stop at some depth, yet
// still show ordinary nesting.
TEST_F(PresetPageTest, FoldersNestedDeeperThanPresetsAreLeftOut) {
    fs::path deep = extra;
    for (int level = 0; level < 40; ++level) deep /= "d";
    MakeFile(deep / "Deep.xml");
    Bind();
    int levels = 0;
    // Walks down, opening each level and following its "d" child until a level has none; levels
    // counts the extra folder's item itself too.
    for (wxTreeItemId item = Child(Tree()->GetRootItem(), extra.string()); item.IsOk(); ++levels) {
        Tree()->Expand(item);
        wxTreeItemIdValue cookie;
        wxTreeItemId next;
        for (wxTreeItemId child = Tree()->GetFirstChild(item, cookie); child.IsOk();
             child = Tree()->GetNextChild(item, cookie))
            if (Tree()->GetItemText(child) == "d") next = child;
        item = next;
    }
    EXPECT_GT(levels, 8) << "ordinary nesting is listed";
    EXPECT_LE(levels, 33) << "the folder and at most 32 levels below it";
}

// Save method 3 shows as "Every hour, Overwrite"; the size panel takes the model's 800 x 600 on
// binding.
TEST_F(PresetPageTest, TheSaveMethodIsTheUsersOptionAndTheSizePanelIsBound) {
    OptionsManager::Get().SaveMethod = 3;
    Bind();
    EXPECT_EQ(page->GetSaveMethodChoice()->GetStringValue(), "Every hour, Overwrite");
    EXPECT_EQ(page->GetSizePanel()->GetWidth()->GetValue(), 800);
    EXPECT_EQ(page->GetSizePanel()->GetHeight()->GetValue(), 600);
    Taken();
    // Choosing sets the user's option only, so the model's log stays empty.
    Choose(page->GetSaveMethodChoice(), 1);
    EXPECT_EQ(OptionsManager::Get().SaveMethod, 1);
    EXPECT_EQ(Taken(), Log{}) << "an option, not an edit of the model";
}

// Unbound, loading the tree adds no root at all; once bound and then unbound, the tree stays but
// choosing a preset writes nothing.
TEST_F(PresetPageTest, UnboundTheTreeStaysEmptyAndChoosingDoesNothing) {
    page->LoadPresetTree();
    EXPECT_FALSE(Tree()->GetRootItem().IsOk());
    Bind();
    page->SetRender(nullptr, nullptr);
    Taken();
    Tree()->SelectItem(Child(Easy(), "01. Very Low"));
    EXPECT_EQ(Taken(), Log{});
}

// Saves a picture of the page with the model's preset selected.
TEST_F(PresetPageTest, Page_picture) {
    model.render.preset = L"RenderSettings/Express/1) Easy/02. Low.xml";
    Bind();
    SaveScreen(page, "render_page_settings");
}

} // namespace

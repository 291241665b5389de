/*
 * Tests of the path store and of one file-dialog helper. Each test builds a Paths fixture, which
 * writes a sample image into a temporary plug-in folder and points the single PathsManager at it
 * and at a temporary data folder. The tests then check the folders it reports, how stored paths
 * are turned into files that exist, how dialog folders are remembered per key, and which extension
 * a dialog filter yields.
 */
#include "FileDialogs.h"
#include "PathsManager.h"

#include "FreshHome.h"

#include <gtest/gtest.h>

namespace {

using namespace orvelle::testkit;

// The one instance, pointed at a plug-in folder holding Materials/a.png.
struct Paths {
    // Members are built before this body runs, so both temporary folders exist when the image is
    // written and Create is called; every folder passed ends in a slash.
    Paths() {
        WriteBytes(plugin.path() / "Materials" / "a.png", "png");
        PathsManager::Create(plugin.wx() + "/", data.wx() + "/", data.wx() + "/", data.wx() + "/temp/");
    }
    // Returns the shared instance, which Paths does not own.
    PathsManager& operator*() const { return *PathsManager::Get(); }
    TempFolder plugin;
    TempFolder data;
};

TEST(PathsManager, CreateKeepsOneInstanceAndSetsTheFolders) {
    Paths paths;
    PathsManager* first = PathsManager::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*paths).GetPluginDir(), paths.plugin.wx() + "/");
    EXPECT_EQ((*paths).GetUserDataDir(), paths.data.wx() + "/");
    EXPECT_EQ((*paths).GetConfigDir(), paths.data.wx() + "/");
    EXPECT_EQ((*paths).GetTempDir(), paths.data.wx() + "/temp/");
    // A second Create keeps the same object but replaces its folders, which is how each fixture
    // can re-point it.
    PathsManager::Create("/p/", "/u/", "/c/", "/t/");
    EXPECT_EQ(PathsManager::Get(), first);
    EXPECT_EQ(first->GetTempDir(), "/t/");
}

TEST(PathsManager, ResolvePathFindsFilesOfOtherInstallations) {
    Paths paths;
    const wxString here = paths.plugin / "Materials/a.png";
    struct Case {
        wxString stored;
        wxString resolved;
    };
    // Absolute, relative, foreign and Windows-style paths all resolve to the sample when their
    // part below the installation folder exists here; a path naming that folder twice still
    // resolves.
    for (const Case& c :
         {Case{here, here}, Case{"Materials/a.png", here}, Case{"/old/place/Orvelle/Materials/a.png", here},
          Case{"X:\\old\\Orvelle\\Materials\\a.png", here}, Case{"/a/Orvelle/b/Orvelle/Materials/a.png", here},
          Case{"/old/Orvelle/Materials/missing.png", ""}, Case{"Materials/missing.png", ""}, Case{"/old/Orvelle", ""},
          Case{"", ""}}) {
        EXPECT_EQ((*paths).ResolvePath(c.stored), c.resolved) << c.stored;
    }
    EXPECT_EQ((*paths).FindValidPath("Materials/a.png"), here);
    EXPECT_TRUE((*paths).FindValidPath("Materials/none.png").empty());
}

TEST(PathsManager, RemembersTheFoldersOfFileDialogs) {
    Paths paths;
    PathsManager& store = *paths;
    const wxString folder = paths.plugin / "Materials";
    EXPECT_TRUE(store.GetLastDirectory("", "").empty());
    store.SetLastDirectory("IES", folder + "/a.png");
    EXPECT_EQ(store.GetNamedPath("IES"), folder);
    store.SetLastDirectory("Folder", folder);
    EXPECT_EQ(store.GetNamedPath("Folder"), folder);
    EXPECT_TRUE(store.GetNamedPath("ies").empty()) << "keys compare with case";

    EXPECT_EQ(store.GetLastDirectory("", "IES"), folder);
    // The file's own folder is used whenever that folder exists; when it does not, the folder
    // stored under the key is returned.
    EXPECT_EQ(store.GetLastDirectory(paths.data / "deleted.ies", "IES"), paths.data.wx())
        << "the folder of the file being edited wins even when the file is gone";
    EXPECT_EQ(store.GetLastDirectory("/no/such/folder/file.ies", "IES"), folder);
    EXPECT_EQ(store.GetLastDirectory(folder, ""), paths.plugin.wx()) << "a folder yields its parent";
}

TEST(FileDialogs, ExtensionOfTheChosenFilter) {
    const wxString wildcard = "XML (*.xml)|*.xml|Zipped (*.kzx)|*.kzx;*.zip|All (*.*)|*.*|Empty||";
    struct Case {
        int index;
        const char* extension;
    };
    // Index 1 takes the first of its two patterns, index 2's "*.*" gives the default, and the
    // empty filter or a negative index gives empty text.
    for (const Case& c : {Case{0, "xml"}, Case{1, "kzx"}, Case{2, "png"}, Case{3, ""}, Case{4, ""}, Case{-1, ""}})
        EXPECT_EQ(ExtensionForFilter(c.index, wildcard, "png"), c.extension) << c.index;
}

} // namespace

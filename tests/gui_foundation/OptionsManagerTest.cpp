/*
 * Tests OptionsManager, which keeps three folder lists, single values (thread settings,
 * appearance, preview choice, language, save method) and remembered dialog answers, and stores
 * them as an XML file with an Options root. The plug-in and common folders, given to SetDefaults
 * or Load, supply the default preset, library and preview-scene paths, and Load drops entries that
 * match those defaults. Save writes the lists, then the single values, then the answers sorted by
 * key. A failed Load resets the values to their defaults and logs a line. LoadLegacy converts the
 * older key=value text file, including UTF-16 with a byte-order mark.
 */
#include "OptionsManager.h"

#include "FreshHome.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>
#include <wx/thread.h>

namespace {

using namespace orvelle::testkit;

// A plug-in folder with two preview scenes and a file that is not one.
struct PluginFolder {
    // Box also holds a file that is not .xml and a nested folder, so only Box.xml and Studio.xml
    // count as built-in scenes.
    PluginFolder() {
        WriteBytes(folder.path() / "Preview" / "Studio" / "Studio.xml", "<Scene/>");
        WriteBytes(folder.path() / "Preview" / "Box" / "Box.xml", "<Scene/>");
        WriteBytes(folder.path() / "Preview" / "Box" / "notes.txt", "");
        WriteBytes(folder.path() / "Preview" / "Box" / "deeper" / "Deep.xml", "<Scene/>");
    }
    // Joins the name onto the temporary folder the same way the code under test builds its paths,
    // so the two can be compared directly.
    wxString Path(const std::string& name) const { return folder / name; }
    TempFolder folder;
};

// A saved store: its lists, the single values as the defaults leave them, then its answers.
std::string SavedWithDefaultSingles(const std::string& lists, const std::string& answers) {
    // ForceMaxThreads is true and UserThreads is 1 by default; every other single value is 0. The
    // lists come before the single values and the answers after, each element on its own line with
    // a one-space indent, matching Save's output byte for byte.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Options>\n" +
           lists +
           " <ForceMaxThreads value=\"true\"/>\n"
           " <Appearance value=\"0\"/>\n"
           " <PreviewSelect value=\"0\"/>\n"
           " <UserThreads value=\"1\"/>\n"
           " <Language value=\"0\"/>\n"
           " <SaveMethod value=\"0\"/>\n" +
           answers + "</Options>\n";
}

TEST(OptionsManager, SaveAndLoadKeepEveryKindOfValue) {
    PluginFolder plugin;
    TempFolder data;
    OptionsManager saved;
    saved.SetDefaults(plugin.folder.wx(), data.wx());
    // Ampersands, non-ASCII letters, quotes and angle brackets in paths check the file's escaping
    // and encoding.
    saved.libraries.Add("/srv/materials & more");
    saved.libraries.Add(wxString(L"/home/z\u00fcrich/\u6750\u8d28"));
    saved.presets.Add("/srv/presets \"quoted\"");
    saved.previewScenes.Add("/srv/scenes/<odd>.xml");
    saved.ForceMaxThreads = false;
    saved.UserThreads = 3;
    saved.Appearance = 4;
    saved.PreviewSelect = 2;
    saved.SaveMethod = 1;
    saved.Language = 8;
    saved.SetDialogAnswer("OptionsChangedWarning", 5103);
    // A negative answer has to round-trip too.
    saved.SetDialogAnswer("LibraryInstalled", -7);
    // The save file name is set only to show that it is not written to the file.
    saved.SetSaveFileName("/tmp/never-written.png");
    ASSERT_TRUE(saved.Save(data / "options.xml"));

    OptionsManager loaded;
    ASSERT_TRUE(loaded.Load(data / "options.xml", plugin.folder.wx(), data.wx()));
    EXPECT_EQ(loaded.libraries, saved.libraries);
    EXPECT_EQ(loaded.presets, saved.presets);
    EXPECT_EQ(loaded.previewScenes, saved.previewScenes);
    EXPECT_FALSE(loaded.ForceMaxThreads);
    EXPECT_EQ(loaded.UserThreads, 3);
    EXPECT_EQ(loaded.Appearance, 4);
    EXPECT_EQ(loaded.PreviewSelect, 2);
    EXPECT_EQ(loaded.SaveMethod, 1);
    EXPECT_EQ(loaded.Language, 8);
    EXPECT_EQ(loaded.GetDialogAnswer("OptionsChangedWarning"), 5103);
    EXPECT_EQ(loaded.GetDialogAnswer("LibraryInstalled"), -7);
    // A key that was never set reads as -1.
    EXPECT_EQ(loaded.GetDialogAnswer("NeverAsked"), -1);
    EXPECT_TRUE(loaded.GetSaveFileName().empty()) << "the save file stays in memory";
    EXPECT_EQ(ReadBytes(data.path() / "options.xml").find("never-written"), std::string::npos);
}

TEST(OptionsManager, DefaultsComeFromThePluginAndCommonFolders) {
    PluginFolder plugin;
    TempFolder common;
    OptionsManager options;
    // The trailing slash on the plug-in folder must not end up doubled in the derived paths, which
    // still equal the fixture's joined paths.
    options.SetDefaults(plugin.folder.wx() + "/", common.wx());
    EXPECT_EQ(options.GetDefaultPresetDirectory(), plugin.Path("RenderSettings"));
    EXPECT_EQ(options.GetDefaultLibraryDirectory(), plugin.Path("Materials"));
    EXPECT_EQ(options.GetCommonLibraryDirectory(), common / "Materials");
    wxArrayString scenes;
    scenes.Add(plugin.Path("Preview/Box/Box.xml"));
    scenes.Add(plugin.Path("Preview/Studio/Studio.xml"));
    // The scenes come back sorted by path, so Box comes before Studio, and deeper/Deep.xml is not
    // included.
    EXPECT_EQ(options.GetBuiltInPreviewScenes(), scenes) << "only .xml files directly inside each scene folder";

    OptionsManager without_common;
    // An empty common folder gives an empty common library path instead of one built from nothing.
    without_common.SetDefaults(plugin.folder.wx(), wxEmptyString);
    EXPECT_TRUE(without_common.GetCommonLibraryDirectory().empty());
}

TEST(OptionsManager, FirstSaveHoldsOnlyTheSingleValues) {
    TempFolder data;
    OptionsManager options;
    options.SetDefaults(data.wx(), data.wx());
    ASSERT_TRUE(options.Save(data / "options.xml"));
    // A fresh store has empty lists and no answers, so the file holds only the single values at
    // their defaults.
    EXPECT_EQ(ReadBytes(data.path() / "options.xml"), SavedWithDefaultSingles("", ""));
}

TEST(OptionsManager, SaveWritesListsThenSingleValuesThenAnswersInKeyOrder) {
    TempFolder data;
    OptionsManager options;
    options.SetDefaults(data.wx(), data.wx());
    // The lists are filled in reverse order of kind, and the answers are set as "Stop" before
    // "Overwrite". The expected file shows Save groups Library, Preset, PreviewScene in that order
    // and sorts the answers by key.
    options.previewScenes.Add("/scenes/a.xml");
    options.presets.Add("/presets");
    options.libraries.Add("/libs/one");
    options.libraries.Add("/libs/two");
    options.SetDialogAnswer("Stop", 5104);
    options.SetDialogAnswer("Overwrite", 5103);
    ASSERT_TRUE(options.Save(data / "options.xml"));
    EXPECT_EQ(ReadBytes(data.path() / "options.xml"),
              SavedWithDefaultSingles(" <Library value=\"/libs/one\"/>\n"
                                      " <Library value=\"/libs/two\"/>\n"
                                      " <Preset value=\"/presets\"/>\n"
                                      " <PreviewScene value=\"/scenes/a.xml\"/>\n",
                                      " <Dialog key=\"Overwrite\" value=\"5103\"/>\n"
                                      " <Dialog key=\"Stop\" value=\"5104\"/>\n"));
}

TEST(OptionsManager, LoadDropsDefaultsAndBadEntries) {
    PluginFolder plugin;
    TempFolder data;
    const std::string lib = plugin.Path("Materials").ToStdString();
    const std::string presets = plugin.Path("RenderSettings").ToStdString();
    // The scene path is upper-cased to check that a stored scene still matches the default when
    // only letter case differs.
    const std::string scene = plugin.Path("Preview/Studio/Studio.xml").Upper().ToStdString();
    WriteBytes(data.path() / "options.xml",
               "<?xml version=\"1.0\"?><Options>"
               "<Library value=\"" +
                   lib + "\"/><Library value=\"" + lib +
                   "/\"/><Library value=\"/other/\"/>"
                   "<Preset value=\"" +
                   presets +
                   "/\"/>"
                   "<PreviewScene value=\"" +
                   scene +
                   "\"/><PreviewScene value=\"/mine.xml\"/>"
                   "<Appearance/><Appearance value=\"abc\"/>"
                   "<UserThreads value=\"  12 threads\"/>"
                   "<PreviewSelect value=\"x\"/>"
                   "<Dialog key=\"\" value=\"5\"/><Dialog key=\"Minus\" value=\"-1\"/><Dialog key=\"Bad\" value=\"x\"/>"
                   "<Unknown value=\"1\"/><library value=\"/lower-case-name\"/>"
                   "</Options>");
    OptionsManager options;
    ASSERT_TRUE(options.Load(data / "options.xml", plugin.folder.wx(), data.wx()));
    // Both the default library and the same path with a trailing slash are dropped. "/other/" is
    // kept, with its single trailing slash removed.
    EXPECT_EQ(options.libraries, wxArrayString(1, wxString("/other")));
    EXPECT_TRUE(options.presets.empty());
    EXPECT_EQ(options.previewScenes, wxArrayString(1, wxString("/mine.xml")));
    // An Appearance with no value or a non-numeric value leaves the default 0. "  12 threads"
    // gives 12, because leading spaces and text after the digits are accepted.
    EXPECT_EQ(options.Appearance, 0);
    EXPECT_EQ(options.UserThreads, 12);
    EXPECT_EQ(options.PreviewSelect, 0);
    // An empty key, an answer of -1 and a non-numeric answer all read back as -1, which is also
    // what an unknown key gives.
    EXPECT_EQ(options.GetDialogAnswer(""), -1);
    EXPECT_EQ(options.GetDialogAnswer("Minus"), -1);
    EXPECT_EQ(options.GetDialogAnswer("Bad"), -1);
    ASSERT_TRUE(options.Save(data / "again.xml"));
    // The "Bad" key is still kept with -1 and written back on the next save. Unknown elements and
    // the lower-case "library" are ignored.
    EXPECT_NE(ReadBytes(data.path() / "again.xml").find("<Dialog key=\"Bad\" value=\"-1\"/>"), std::string::npos);
}

// A folder read from the file is read the same from every file saved after it.
TEST(OptionsManager, FoldersEndingInSeparatorsReadBackAsRead) {
    PluginFolder plugin;
    TempFolder data;
    struct Case {
        const char* stored;
        const char* read;
    };
    // A single trailing separator is removed: "/srv/libs/" reads as "/srv/libs". A path made only
    // of separators, a drive root, or a path ending in two separators keeps them as read. Either
    // way, further saves and loads cannot shorten the path again.
    for (const Case& c : {Case{"//", "//"}, Case{"/", "/"}, Case{"C:\\", "C:\\"}, Case{"\\\\", "\\\\"},
                          Case{"/srv/libs//", "/srv/libs//"}, Case{"D:\\libs\\\\", "D:\\libs\\\\"},
                          Case{"/srv/libs/", "/srv/libs"}, Case{"D:\\libs\\", "D:\\libs"}}) {
        SCOPED_TRACE(c.stored);
        WriteBytes(data.path() / "options.xml", std::string("<?xml version=\"1.0\"?><Options><Library value=\"") +
                                                    c.stored + "\"/><Preset value=\"" + c.stored + "\"/></Options>");
        OptionsManager first;
        ASSERT_TRUE(first.Load(data / "options.xml", plugin.folder.wx(), data.wx()));
        EXPECT_EQ(first.libraries, wxArrayString(1, wxString(c.read)));
        EXPECT_EQ(first.presets, wxArrayString(1, wxString(c.read)));
        // Two full save-and-load cycles check that the value read first stays the same.
        for (int start = 0; start < 2; ++start) {
            ASSERT_TRUE(first.Save(data / "options.xml"));
            ASSERT_TRUE(first.Load(data / "options.xml", plugin.folder.wx(), data.wx()));
        }
        EXPECT_EQ(first.libraries, wxArrayString(1, wxString(c.read)));
        EXPECT_EQ(first.presets, wxArrayString(1, wxString(c.read)));
    }
}

TEST(OptionsManager, DamagedOrForeignFileGivesDefaultsAndALogLine) {
    TempFolder data;
    struct Case {
        const char* name;
        std::string text;
    };
    // The file is either cut short, not text at all, or well formed with a Layouts root.
    for (const Case& c : {Case{"cut short", "<?xml version=\"1.0\"?><Options><Language value=\"3\"/>"},
                          Case{"binary", std::string("\x00\xff\xfe garbage", 11)},
                          Case{"foreign", "<?xml version=\"1.0\"?><Layouts><Language value=\"3\"/></Layouts>"}}) {
        SCOPED_TRACE(c.name);
        WriteBytes(data.path() / "options.xml", c.text);
        LogRecorder log;
        OptionsManager options;
        // Setting Language beforehand shows that a failed load resets it to the default 0 instead
        // of keeping the old value.
        options.Language = 5;
        EXPECT_FALSE(options.Load(data / "options.xml", data.wx(), data.wx()));
        EXPECT_EQ(options.Language, 0);
        EXPECT_TRUE(options.ForceMaxThreads);
        EXPECT_FALSE(log.messages.empty());
    }
    OptionsManager missing;
    // A missing file also makes Load return false.
    EXPECT_FALSE(missing.Load(data / "none.xml", data.wx(), data.wx()));
}

TEST(OptionsManager, FailedSaveIsReportedAndLosesNothing) {
    TempFolder data;
    OptionsManager options;
    // Whatever rights the test runs with, a folder cannot be replaced by a file.
    fs::create_directory(data.path() / "options.xml");
    WriteBytes(data.path() / "options.xml" / "inside.txt", "mine");
    LogRecorder log;
    // Save cannot replace the folder, so it returns false, logs the file name and leaves the
    // folder's contents untouched.
    EXPECT_FALSE(options.Save(data / "options.xml"));
    EXPECT_TRUE(log.Contains("options.xml"));
    EXPECT_EQ(ReadBytes(data.path() / "options.xml" / "inside.txt"), "mine");
    WriteBytes(data.path() / "plain-file", "x");
    // The parent path is a file, so the save cannot even begin.
    EXPECT_FALSE(options.Save(data / "plain-file/options.xml"));
    // Only the folder named options.xml and plain-file remain, so neither failed save left another
    // entry in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(data.path()), fs::directory_iterator()), 2)
        << "no temporary file is left behind";
}

TEST(OptionsManager, LegacyTextFileIsConverted) {
    PluginFolder plugin;
    TempFolder data;
    // Only the text between the first and second '=' is kept ("/libs/a"). An empty Library is
    // skipped and a trailing "\r" is removed. Both Preview and PreviewScene feed the scene list,
    // and a "Dialog" prefix names an answer key. A non-numeric answer, an unknown key or a line
    // without '=' is ignored.
    WriteBytes(data.path() / "options.txt",
               "Library=/libs/a=b\n"
               "Library=\n"
               "Preset=/presets\r\n"
               "Preview=/scene-one.xml\n"
               "PreviewScene=/scene-two.xml\n"
               "ForceMaxThreads=false\n"
               "Appearance=2\n"
               "DialogOptionsChangedWarning=5103\n"
               "DialogBroken=x\n"
               "PreviewSelect=1\n"
               "UserThreads=6\n"
               "Language=4\n"
               "Unknown=1\n"
               "no equals sign\n");
    OptionsManager options;
    ASSERT_TRUE(options.LoadLegacy(data / "options.txt", plugin.folder.wx(), data.wx()));
    EXPECT_EQ(options.libraries, wxArrayString(1, wxString("/libs/a")));
    EXPECT_EQ(options.presets, wxArrayString(1, wxString("/presets")));
    wxArrayString scenes;
    scenes.Add("/scene-one.xml");
    scenes.Add("/scene-two.xml");
    EXPECT_EQ(options.previewScenes, scenes);
    EXPECT_FALSE(options.ForceMaxThreads);
    EXPECT_EQ(options.Appearance, 2);
    EXPECT_EQ(options.GetDialogAnswer("OptionsChangedWarning"), 5103);
    EXPECT_EQ(options.GetDialogAnswer("Broken"), -1);
    EXPECT_EQ(options.PreviewSelect, 1);
    EXPECT_EQ(options.UserThreads, 6);
    EXPECT_EQ(options.Language, 0) << "the text file never held the language";
}

TEST(OptionsManager, LegacyFileInUtf16GetsDefaultFoldersWhenItNamesNone) {
    PluginFolder plugin;
    TempFolder data;
    // "UserThreads=4\r\n" in UTF-16 little endian with its byte-order mark.
    std::string text = "\xff\xfe";
    for (char c : std::string("UserThreads=4\r\n")) text += std::string{c, '\0'};
    WriteBytes(data.path() / "options.txt", text);
    OptionsManager options;
    ASSERT_TRUE(options.LoadLegacy(data / "options.txt", plugin.folder.wx(), data.wx()));
    EXPECT_EQ(options.UserThreads, 4);
    // When the file names no presets or scenes, LoadLegacy adds the plug-in's RenderSettings
    // folder with a trailing slash and a fixed scene path under Preview.
    EXPECT_EQ(options.presets, wxArrayString(1, plugin.Path("RenderSettings") + "/"));
    EXPECT_EQ(options.previewScenes,
              wxArrayString(1, plugin.folder.wx() + "/Preview/Studio - Basic/Studio - Basic.xml"));
    // A missing legacy file returns false.
    EXPECT_FALSE(options.LoadLegacy(data / "none.txt", plugin.folder.wx(), data.wx()));
}

TEST(OptionsManager, IntegerTextAndThreadCount) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // A leading space, a sign and text after the digits are accepted. An empty string, no digits,
    // or a value outside the int range fails and leaves the value at 99. For example, "2147483648"
    // is one above the int maximum, so it fails.
    for (const Case& c : {Case{"42", true, 42}, Case{"  -17", true, -17}, Case{"+8", true, 8}, Case{"12abc", true, 12},
                          Case{"", false, 99}, Case{"abc", false, 99}, Case{"-", false, 99},
                          Case{"2147483647", true, 2147483647}, Case{"-2147483648", true, -2147483647 - 1},
                          Case{"2147483648", false, 99}, Case{"99999999999999999999", false, 99}}) {
        int value = 99;
        EXPECT_EQ(OptionsManager::ParseInteger(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(OptionsManager::FormatInteger(-5103), "-5103");

    // With ForceMaxThreads off the count is UserThreads, raised to 1 when lower. With it on, the
    // count is the CPU count, also at least 1.
    OptionsManager options;
    options.ForceMaxThreads = false;
    options.UserThreads = 3;
    EXPECT_EQ(options.GetThreadCount(), 3);
    options.UserThreads = 0;
    EXPECT_EQ(options.GetThreadCount(), 1) << "an engine never gets zero threads";
    options.ForceMaxThreads = true;
    EXPECT_EQ(options.GetThreadCount(), std::max(wxThread::GetCPUCount(), 1));
}

// An index outside the list, negative included, gives an empty string.
TEST(OptionsManager, ListAccessorsCheckTheirIndex) {
    OptionsManager options;
    options.presets.Add("/a");
    EXPECT_EQ(options.GetPresetCount(), 1);
    EXPECT_EQ(options.GetPresetDirectory(0), "/a");
    EXPECT_TRUE(options.GetPresetDirectory(1).empty());
    EXPECT_TRUE(options.GetPresetDirectory(-1).empty());
    EXPECT_TRUE(options.GetLibraryDirectory(0).empty());
    EXPECT_TRUE(options.GetPreviewScene(0).empty());
}

} // namespace

/*
 * Tests of the helper that starts the plug-in's interface and serves the host: start-up folders
 * and files, checks of language catalogues, scans of material-library folders, file lookup and
 * copying, a material's file list, event ids and recognition of the host window's title. Encoded
 * and Catalogue build input bytes by hand, so the readers are checked against encoders written
 * here. HelperStart supplies a home, a plug-in folder and Start; ScanFixture gives each scan test
 * an empty folder, a recording library and its own UIHelper.
 */
#include "GuiLibrary.h"
#include "LanguageFile.h"
#include "LayoutManager.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "RecordingLibrary.h"
#include "UIHelper.h"
#include "ovEvents.h"

#include "FreshHome.h"
#include "LogRecorder.h"
#include "HelperStart.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <fstream>
#include <functional>
#include <set>

// After the toolkit: FreeImage declares Windows types of its own.
#include <FreeImage.h>

namespace {

using namespace orvelle::testkit;

// Each char32_t is narrowed into a wchar_t, so the text stays whole only where wchar_t holds a
// full code point.
std::string Utf8(const std::u32string& text) {
    return wxString(std::wstring(text.begin(), text.end())).utf8_string();
}

// The text with a byte-order mark, in UTF-16 or UTF-32 of either byte order.
std::string Encoded(const std::u32string& text, int unit, bool big_endian) {
    std::string bytes;
    // Writes one code unit of unit bytes; for big-endian output the highest byte goes first.
    auto put = [&](char32_t value) {
        for (int i = 0; i < unit; ++i) {
            // For unit 2, big-endian: i = 0 shifts by 8 and i = 1 by 0; little-endian reverses
            // that.
            const int shift = 8 * (big_endian ? unit - 1 - i : i);
            bytes += static_cast<char>((value >> shift) & 0xff);
        }
    };
    put(0xfeff);
    for (char32_t c : text) {
        // A code point above the 16-bit range becomes a surrogate pair: U+1F600 less 0x10000 is
        // 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (unit == 2 && c > 0xffff) {
            put(0xd800 + ((c - 0x10000) >> 10));
            put(0xdc00 + ((c - 0x10000) & 0x3ff));
        } else {
            put(c);
        }
    }
    return bytes;
}

using UIHelperInitialise = HelperStart;

// A first start in an empty home writes both settings files with their defaults and reports a temp
// folder under the user folder, ending in a slash.
TEST_F(UIHelperInitialise, FreshHomeGetsItsFoldersAndFiles) {
    const std::wstring temp = Start();
    EXPECT_TRUE(fs::is_regular_file(User("options.xml")));
    EXPECT_TRUE(fs::is_regular_file(User("layouts.dat")));
    EXPECT_EQ(temp, Wide(User("temp")) + L"/");
    const PathsManager* paths = PathsManager::Get();
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(paths->GetUserDataDir(), Wide(home.UserFolder()) + L"/");
    EXPECT_EQ(paths->GetPluginDir(), Wide(plugin.path()) + L"/");
    EXPECT_EQ(paths->GetTempDir(), temp);
    EXPECT_NE(ReadBytes(User("options.xml")).find("<ForceMaxThreads value=\"true\"/>"), std::string::npos);
    EXPECT_NE(ReadBytes(User("layouts.dat")).find("<Layouts"), std::string::npos);
}

// The all-users folder is used when the administrator made it, and never made by a
// start (as root, that would leave an empty folder in the system's configuration).
TEST_F(UIHelperInitialise, TheAllUsersFolderIsUsedWhenPresentAndNeverMade) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "present" : "absent");
        // The parent is removed on both passes, so the second pass starts from nothing too and the
        // check below proves that not even the parent was made.
        fs::remove_all(home.CommonFolder().parent_path());
        if (present) fs::create_directories(home.CommonFolder());
        Start();
        EXPECT_EQ(fs::exists(home.CommonFolder().parent_path()), present);
        // With no all-users folder the config folder is empty text rather than a made-up path.
        EXPECT_EQ(PathsManager::Get()->GetConfigDir(), present ? Wide(home.CommonFolder()) + L"/" : L"");
    }
}

TEST_F(UIHelperInitialise, MissingAllUsersFolderIsNotFatal) {
    // Points the all-users lookup at a folder that does not exist; start-up must still succeed and
    // log a line naming the all-users folder.
    setenv("XDG_CONFIG_DIRS", "/proc/no-such-place", 1);
    LogRecorder log;
    const std::wstring temp = Start();
    EXPECT_EQ(temp, Wide(User("temp")) + L"/");
    EXPECT_TRUE(log.Contains("all-users"));
    EXPECT_TRUE(PathsManager::Get()->GetConfigDir().empty());
    // The common library folder follows the config folder, so it is empty as well.
    EXPECT_TRUE(OptionsManager::Get().GetCommonLibraryDirectory().empty());
}

// Only files named exactly tmp_inprogress_image.png survive, at any depth; near names, hidden
// files and other files are deleted.
TEST_F(UIHelperInitialise, TempFolderKeepsOnlyTheInProgressImage) {
    WriteBytes(User("temp/tmp_inprogress_image.png"), "keep");
    WriteBytes(User("temp/sub/deeper/tmp_inprogress_image.png"), "keep");
    WriteBytes(User("temp/old_render.tmp"), "drop");
    WriteBytes(User("temp/.hidden"), "drop");
    WriteBytes(User("temp/sub/tmp_inprogress_image.png.bak"), "drop");
    // A link inside the folder must not lead the clean-up out of it.
    WriteBytes(home.Home() / "outside" / "precious.txt", "mine");
    // The link leads to a folder outside temp; its contents must survive the clean-up.
    fs::create_directory_symlink(home.Home() / "outside", User("temp/link"));
    Start();
    EXPECT_TRUE(fs::exists(User("temp/tmp_inprogress_image.png")));
    EXPECT_TRUE(fs::exists(User("temp/sub/deeper/tmp_inprogress_image.png")));
    EXPECT_FALSE(fs::exists(User("temp/old_render.tmp")));
    EXPECT_FALSE(fs::exists(User("temp/.hidden")));
    EXPECT_FALSE(fs::exists(User("temp/sub/tmp_inprogress_image.png.bak")));
    // A folder that still holds a kept file is not removed.
    EXPECT_TRUE(fs::is_directory(User("temp/sub/deeper")));
    EXPECT_TRUE(fs::exists(home.Home() / "outside" / "precious.txt"));
}

TEST_F(UIHelperInitialise, OldTextOptionsAreConvertedOnce) {
    // The old key=value text is read only when options.xml is absent, and its values are written
    // into options.xml.
    WriteBytes(User("options.txt"), "UserThreads=6\nForceMaxThreads=false\n");
    Start();
    EXPECT_NE(ReadBytes(User("options.xml")).find("<UserThreads value=\"6\"/>"), std::string::npos);
    EXPECT_EQ(OptionsManager::Get().UserThreads, 6);
    // Once options.xml exists the text file is never read again.
    WriteBytes(User("options.txt"), "UserThreads=9\n");
    // The changed text file is ignored because options.xml now exists; the text file is left in
    // place.
    Start();
    EXPECT_EQ(OptionsManager::Get().UserThreads, 6);
    EXPECT_TRUE(fs::exists(User("options.txt")));
}

TEST_F(UIHelperInitialise, DamagedFilesGiveDefaultsAndALogLine) {
    // Both files are cut off before their closing tags, so neither parses.
    WriteBytes(User("options.xml"), "<?xml version=\"1.0\"?><Options><UserThreads value=\"7\"/>");
    WriteBytes(User("layouts.dat"), "<?xml version=\"1.0\"?><Layouts><a description=\"x\"");
    LogRecorder log;
    Start();
    EXPECT_FALSE(log.messages.empty());
    // Unreadable options give the default thread count of 1.
    EXPECT_EQ(OptionsManager::Get().UserThreads, 1);
    // The damaged options file is not overwritten at start; the damaged layouts file is.
    EXPECT_NE(ReadBytes(User("options.xml")).find("value=\"7\""), std::string::npos)
        << "left for the next save to replace";
    EXPECT_NE(ReadBytes(User("layouts.dat")).find("<Layouts"), std::string::npos);
    EXPECT_TRUE(LayoutManager::Get().Load(wxString(User("layouts.dat").string()))) << "rewritten readable at once";
}

TEST_F(UIHelperInitialise, ImageLibraryMessagesReachTheLog) {
    Start();
    // Made after Start so that only the two messages sent below are recorded.
    LogRecorder log;
    FreeImage_OutputMessageProc(FIF_PNG, "bad %s", "header");
    FreeImage_OutputMessageProc(FIF_UNKNOWN, "no format");
    ASSERT_EQ(log.messages.size(), 2u);
    // A message tied to a known format is followed by the format's number; FIF_UNKNOWN gets no
    // such suffix.
    EXPECT_TRUE(log.messages[0].EndsWith(wxString::Format("bad header (for type: %d)", int(FIF_PNG))));
    EXPECT_TRUE(log.messages[1].EndsWith("no format"));
}

TEST(UIHelperLanguage, EnglishNeedsNoLocaleAndUnknownIndicesFallBackToIt) {
    UIHelper helper;
    LogRecorder log;
    EXPECT_TRUE(helper.SetLanguage(0, "/plugins"));
    // Index 0 and a negative index both give English without a log line; an index past the known
    // ones fails and names itself in the log.
    EXPECT_TRUE(helper.SetLanguage(-3, "/plugins"));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(helper.SetLanguage(9, "/plugins"));
    EXPECT_TRUE(log.Contains("Language 9 is not known"));
}

// A little-endian catalogue of the pairs, strings after the two tables.
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& pairs) {
    // Writes a 32-bit value as four bytes, lowest first.
    std::string bytes;
    auto put = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const std::uint32_t count = static_cast<std::uint32_t>(pairs.size());
    // Strings begin after the 28-byte header and the two tables of 8 bytes per entry: with three
    // pairs, at 28 + 48 = 76.
    std::uint32_t at = 28 + 16 * count;
    std::string strings;
    std::vector<std::uint32_t> originals, translations;
    for (const auto& pair : pairs) {
        // Each table entry is a length without its terminator, then an offset; at moves past the
        // string and its NUL.
        originals.insert(originals.end(), {static_cast<std::uint32_t>(pair.first.size()), at});
        at += static_cast<std::uint32_t>(pair.first.size()) + 1;
        strings += pair.first + '\0';
    }
    for (const auto& pair : pairs) {
        // Translations follow all originals in the string area, so with the sound three-pair file
        // they start at 92.
        translations.insert(translations.end(), {static_cast<std::uint32_t>(pair.second.size()), at});
        at += static_cast<std::uint32_t>(pair.second.size()) + 1;
        strings += pair.second + '\0';
    }
    // Header words: the magic value, revision 0, the count, the originals' table offset 28, the
    // translations' table offset just after it, and two zero words.
    for (std::uint32_t value : {0x950412deu, 0u, count, 28u, 28 + 8 * count, 0u, 0u}) put(value);
    for (std::uint32_t value : originals) put(value);
    for (std::uint32_t value : translations) put(value);
    return bytes + strings;
}

// Overwrites four bytes in place, lowest first; at + 4 must not pass the end.
void Patch(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The toolkit reads a catalogue's strings up to their terminators, wherever the file
// says: a damaged catalogue is told apart from a sound one by its header, tables and strings.
TEST(UIHelperLanguage, ADamagedCatalogueIsToldApartFromASoundOne) {
    const std::string sound =
        Catalogue({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Render", "Rendu"}, {"Options", "Options!"}});
    // Offset of the last translation, "Options!", whose terminator is the file's last byte.
    const std::size_t lastString = sound.size() - std::string("Options!").size() - 1;
    // With three entries the translations' table sits at 52; the patches hit the count at 8, that
    // table's offset at 16, original 1's offset word at 40 and translation 2's length word at 68.
    // Cutting at lastString + 3 leaves only "Opt".
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* problem; // empty for a sound file
    } cases[] = {
        {"sound", [](std::string&) {}, ""},
        {"cut within the header", [](std::string& b) { b.resize(20); }, "shorter than a catalogue's header"},
        {"another kind of file", [](std::string& b) { b[0] = 'P'; }, "not a catalogue"},
        {"an unknown revision", [](std::string& b) { Patch(b, 4, 2u << 16); }, "revision is unknown"},
        {"a count beyond the file", [](std::string& b) { Patch(b, 8, 0xffffffffu); }, "lies outside the file"},
        {"no entries, not even the header", [](std::string& b) { Patch(b, 8, 0); }, "has no entries"},
        {"a table beyond the file", [](std::string& b) { Patch(b, 16, 0xfffffff0u); }, "lies outside the file"},
        {"a string beyond the file", [](std::string& b) { Patch(b, 28 + 8 + 4, 0x7fffffffu); },
         "original string 1 lies outside the file"},
        {"a length past the end", [](std::string& b) { Patch(b, 28 + 24 + 16, 1000u); },
         "translated string 2 lies outside the file"},
        {"no terminator", [&](std::string& b) { b.back() = '!'; }, "translated string 2 is not terminated"},
        {"cut in the last string", [&](std::string& b) { b.resize(lastString + 3); },
         "translated string 2 lies outside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = sound;
        // Each damage is applied to a fresh copy of the sound bytes.
        c.damage(bytes);
        wxString problem;
        // Check returns true only for a file with no problem.
        EXPECT_EQ(LanguageFile::Check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), problem),
                  *c.problem == '\0');
        // For the sound file the expected text is empty, which any problem text contains, so there
        // only the return value matters.
        EXPECT_TRUE(problem.Contains(c.problem)) << problem;
    }
}

// The toolkit parses the plural forms on the header's "Plural-Forms:" line and leaked the formula (96 bytes at every
// start) when more followed it, such as a second "plural=".
TEST(UIHelperLanguage, PluralFormsGoingOnAfterTheirFormulaAreRefused) {
    // Sound headers may end their formula with a semicolon, spaces and a carriage return, or with
    // nothing, and may sit among other header lines holding semicolons; a second formula, an empty
    // clause or more settings after the formula are refused.
    struct Case {
        std::string original; // the header is the translation of an empty first original
        std::string translation;
        bool sound;
    } cases[] = {
        {"", "Plural-Forms: nplurals=2; plural=n != 1;\n", true},
        {"", "Plural-Forms: nplurals=2; plural=(n > 1); \t\r\n", true},
        {"", "Plural-Forms: nplurals=1; plural=0\n", true},
        {"", "X-Note: a;b;c\nPlural-Forms: nplurals=2; plural=n;\nX-Other: d;e;f\n", true},
        {"", "Plural-Forms: nplurals=2; plural=n != 1; plural=n;\n", false},
        {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=n;;\n", false},
        {"", "Plural-Forms: nplurals=2; plural=n; nplurals=3", false},
        // To the toolkit, a first original that starts with a NUL is empty, whatever its length says.
        {std::string("\0Render", 7), "Plural-Forms: nplurals=2; plural=n; plural=n;\n", false},
        // Whichever entry the toolkit takes for the header, none gets past.
        {"Render", "Plural-Forms: nplurals=2; plural=n; plural=n;\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translation);
        // The case's entry comes first, where the header is read, followed by one ordinary pair.
        const std::string bytes = Catalogue({{c.original, c.translation}, {"Render", "Rendu"}});
        wxString problem;
        EXPECT_EQ(LanguageFile::Check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), problem),
                  c.sound);
        // Every refusal names the plural forms, and a sound file reports nothing about them.
        EXPECT_EQ(problem.Contains("plural forms"), !c.sound) << problem;
    }
}

// In a charset whose NUL takes more than one byte the toolkit read each text of the catalogue as a C string of that
// charset, past its end and past the file's.
TEST(UIHelperLanguage, ACatalogueInACharsetThatDoesNotKeepAsciiIsRefused) {
    // UTF-8, ISO-8859-1 and even a charset named CHARSET are accepted; the UTF-16 and UTF-32
    // spellings are refused.
    struct Case {
        std::string header;
        bool sound;
    } cases[] = {
        {"Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=n != 1;\n", true},
        {"Content-Type: text/plain; charset=ISO-8859-1\n", true},
        {"Content-Type: text/plain; charset=CHARSET\n", true},
        {"Content-Type: text/plain; charset=UTF16\nPlural-Forms: nplurals=2; plural=(n != 1);\n", false},
        {"Content-Type: text/plain; charset=UTF-32LE\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string bytes = Catalogue({{"", c.header}, {"Render", "Rendu"}});
        wxString problem;
        EXPECT_EQ(LanguageFile::Check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), problem),
                  c.sound);
        EXPECT_EQ(problem.Contains("charset"), !c.sound) << problem;
    }
}

class ScanFixture : public testing::Test {
protected:
    // Writes a minimal library file into a subfolder of root.
    void Library(const std::string& folder, const std::string& file) {
        WriteBytes(root.path() / folder / file, "<Root/>");
    }

    TempFolder root;
    RecordingLibrary library;
    UIHelper helper;
};

// A library is an XML file whose name matches its folder regardless of case; the entry's name
// comes from the file, not the folder.
TEST_F(ScanFixture, FindsLibrariesNamedLikeTheirFolder) {
    Library("Metal", "Metal.xml");
    Library("Wood", "wood.xml");
    // The upper-case extension is not taken, nor is any other file in the same folder.
    Library("Stone", "Stone.XML");
    Library("Stone", "Other.xml");
    Library(".Hidden/Glass", "Glass.xml");
    Library("Metal", "Metal.xml.bak");
    helper.ScanLibraryFolder(&library, root.wx());
    // Hidden folders and nested folders are scanned, and entries come in path order: ".Hidden"
    // sorts first.
    ASSERT_EQ(library.entries.size(), 3u);
    EXPECT_EQ(library.entries[0].path, Wide(root.path() / ".Hidden/Glass/Glass.xml"));
    EXPECT_EQ(library.entries[0].name, L"Glass");
    EXPECT_EQ(library.entries[1].name, L"Metal");
    EXPECT_EQ(library.entries[2].name, L"wood");
}

TEST_F(ScanFixture, ReadsNamesAndDescriptionsInEveryByteOrderMark) {
    // Blank lines, carriage returns and a character beyond 16 bits must all come out the same in
    // each encoding.
    const std::u32string names = U"Chrome\r\n\r\nGold \u00e9\u6f22\U0001F600\nSilver";
    struct Case {
        const char* folder;
        std::string bytes;
    };
    // One library per encoding: no mark, a UTF-8 mark, and UTF-16 and UTF-32 in each byte order.
    for (const Case& c : {Case{"Plain", Utf8(names)}, Case{"Utf8", "\xef\xbb\xbf" + Utf8(names)},
                          Case{"Le16", Encoded(names, 2, false)}, Case{"Be16", Encoded(names, 2, true)},
                          Case{"Le32", Encoded(names, 4, false)}, Case{"Be32", Encoded(names, 4, true)}}) {
        Library(c.folder, std::string(c.folder) + ".xml");
        WriteBytes(root.path() / c.folder / (std::string(c.folder) + ".names"), c.bytes);
    }
    // Leading and blank lines are skipped; the first text line becomes the description and the
    // rest become the extra descriptions.
    WriteBytes(root.path() / "Plain" / "Plain.desc", "\n\nMetals of all kinds\nShiny\n\nWarm\n");
    helper.ScanLibraryFolder(&library, root.wx());
    ASSERT_EQ(library.entries.size(), 6u);
    const std::vector<std::wstring> expected = {L"Chrome", L"Gold \u00e9\u6f22\U0001F600", L"Silver"};
    // Every encoding yields the same three names with the blank line dropped.
    for (const auto& entry : library.entries) EXPECT_EQ(entry.materials, expected) << wxString(entry.name);
    const auto* plain = library.Find(L"Plain");
    EXPECT_EQ(plain->description, L"Metals of all kinds");
    EXPECT_EQ(plain->descriptions, (std::vector<std::wstring>{L"Shiny", L"Warm"}));
}

TEST_F(ScanFixture, ALibraryScannedTwiceIsReportedOnce) {
    Library("Metal", "Metal.xml");
    WriteBytes(root.path() / "Metal" / "Metal.names", "Chrome\n");
    WriteBytes(root.path() / "Metal" / "Metal.desc", "All metals\n");
    // The second scan of the same folder adds the library again but reports no names or
    // description for it.
    helper.ScanLibrary(&library, Wide(root.path()).c_str());
    helper.ScanLibrary(&library, Wide(root.path()).c_str());
    EXPECT_EQ(library.calls,
              (std::vector<std::string>{"AddLibrary", "AddMaterialName", "SetLibraryDescription", "AddLibrary"}));
    // A null folder, a missing folder and a null library each add no calls.
    helper.ScanLibrary(&library, nullptr);
    helper.ScanLibrary(&library, L"/no/such/folder");
    helper.ScanLibrary(nullptr, Wide(root.path()).c_str());
    EXPECT_EQ(library.calls.size(), 4u);
}

TEST_F(ScanFixture, ScanLibrariesCoversDefaultCommonAndUserFolders) {
    FreshHome home;
    TempFolder plugin;
    WriteBytes(plugin.path() / "Materials" / "Metal" / "Metal.xml", "<Root/>");
    WriteBytes(home.CommonFolder() / "Materials" / "Shared" / "Shared.xml", "<Root/>");
    Library("Mine", "Mine.xml");
    // Names root in the options file as the user's library folder.
    WriteBytes(home.UserFolder() / "options.xml",
               "<?xml version=\"1.0\"?><Options><Library value=\"" + root.path().string() + "\"/></Options>");
    wchar_t buffer[1024];
    helper.Initialise(Wide(plugin.path()).c_str(), buffer, 1024);
    // Libraries come from the plug-in's Materials, then the all-users Materials, then the user's
    // folder.
    helper.ScanLibraries(&library);
    ASSERT_EQ(library.entries.size(), 3u);
    EXPECT_EQ(library.entries[0].name, L"Metal");
    EXPECT_EQ(library.entries[1].name, L"Shared");
    EXPECT_EQ(library.entries[2].name, L"Mine");
}

// Non-empty lines of a sample text file, read without the code under test.
std::vector<std::wstring> SampleLines(const fs::path& file) {
    std::vector<std::wstring> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Drops the carriage return of CRLF lines before skipping empty ones, matching the
        // scanner's rules.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(wxString::FromUTF8(line).ToStdWstring());
    }
    return lines;
}

TEST_F(ScanFixture, SampleLibrariesOfTheResourcesAreFound) {
    const fs::path materials = fs::path(ORVELLE_SOURCE_DIR) / "resources" / "Materials";
    ASSERT_TRUE(fs::is_directory(materials));
    std::set<std::wstring> expected;
    // Expected libraries are the sample subfolders holding an XML file named after themselves.
    for (const auto& folder : fs::directory_iterator(materials))
        if (fs::is_regular_file(folder.path() / (folder.path().filename().string() + ".xml")))
            expected.insert(folder.path().filename().wstring());
    ASSERT_FALSE(expected.empty());
    helper.ScanLibraryFolder(&library, wxString(materials.string()));
    std::set<std::wstring> found;
    for (const auto& entry : library.entries) {
        found.insert(entry.name);
        const fs::path folder = materials / fs::path(entry.name);
        // Each sample's names must match its .names lines, and its .desc must give the description
        // and the remaining descriptions.
        EXPECT_EQ(entry.materials, SampleLines(folder / (fs::path(entry.name).string() + ".names")));
        const std::vector<std::wstring> desc = SampleLines(folder / (fs::path(entry.name).string() + ".desc"));
        ASSERT_FALSE(desc.empty()) << wxString(entry.name);
        EXPECT_EQ(entry.description, desc.front());
        EXPECT_EQ(entry.descriptions, std::vector<std::wstring>(desc.begin() + 1, desc.end()));
    }
    EXPECT_EQ(found, expected);
}

TEST_F(ScanFixture, FindFileLooksBesideTheModelThenInTheSearchFolders) {
    WriteBytes(root.path() / "model" / "wood.jpg", "jpg");
    WriteBytes(root.path() / "textures" / "Stone.PNG", "png");
    WriteBytes(root.path() / "textures" / "brick.png", "png");
    helper.AddSearchPath(Wide(root.path() / "textures").c_str());
    // Adding the same folder twice does not change any result below.
    helper.AddSearchPath(Wide(root.path() / "textures").c_str());
    const std::wstring model = Wide(root.path() / "model" / "house.skp");
    struct Case {
        std::wstring name;
        bool search;
        std::wstring found;
    };
    // A full path that exists is kept; a foreign path falls back to its name beside the model,
    // then in the search folders. Without the flag names must match case exactly; with it,
    // stone.png finds Stone.PNG.
    for (const Case& c :
         {Case{Wide(root.path() / "model" / "wood.jpg"), false, Wide(root.path() / "model/wood.jpg")},
          Case{L"C:\\Users\\someone\\wood.jpg", false, Wide(root.path() / "model/wood.jpg")},
          Case{L"/gone/brick.png", false, Wide(root.path() / "textures/brick.png")}, Case{L"stone.png", false, L""},
          Case{L"stone.png", true, Wide(root.path() / "textures/Stone.PNG")}, Case{L"missing.png", true, L""}}) {
        // Failure must leave the buffer as it was.
        wchar_t buffer[512] = L"untouched";
        const bool found = helper.FindFile(c.name.c_str(), model.c_str(), buffer, 512, c.search);
        EXPECT_EQ(found, !c.found.empty()) << wxString(c.name);
        EXPECT_EQ(std::wstring(buffer), c.found.empty() ? L"untouched" : c.found) << wxString(c.name);
    }
    wchar_t buffer[8] = L"keep";
    EXPECT_FALSE(helper.FindFile(L"", model.c_str(), buffer, 8, true));
    EXPECT_FALSE(helper.FindFile(nullptr, nullptr, buffer, 8, true));
    EXPECT_STREQ(buffer, L"keep");
    // A path longer than the buffer is cut and still terminated.
    wchar_t small[6];
    // Filled with '#' so a missing terminator would show.
    std::fill(std::begin(small), std::end(small), L'#');
    EXPECT_TRUE(helper.FindFile(Wide(root.path() / "model" / "wood.jpg").c_str(), nullptr, small, 6, false));
    // Five characters of the path plus the terminator fill the six-element buffer.
    EXPECT_EQ(std::wstring(small), Wide(root.path()).substr(0, 5));
}

TEST_F(ScanFixture, CopyFileOverwritesAndReportsFailure) {
    WriteBytes(root.path() / "a.txt", "new");
    WriteBytes(root.path() / "b.txt", "old");
    // The existing target is replaced, not kept.
    EXPECT_TRUE(helper.CopyFile(Wide(root.path() / "a.txt").c_str(), Wide(root.path() / "b.txt").c_str()));
    EXPECT_EQ(ReadBytes(root.path() / "b.txt"), "new");
    LogRecorder log;
    EXPECT_FALSE(helper.CopyFile(Wide(root.path() / "none.txt").c_str(), Wide(root.path() / "c.txt").c_str()));
    // A missing source or a null source both give false.
    EXPECT_FALSE(helper.CopyFile(nullptr, Wide(root.path() / "c.txt").c_str()));
}

TEST_F(ScanFixture, ObjectDescriptionCollectsTheFilesOfOneMaterial) {
    WriteBytes(root.path() / "lib" / "wood.jpg", "jpg");
    WriteBytes(root.path() / "lib" / "bump.png", "png");
    WriteBytes(root.path() / "elsewhere" / "abs.png", "png");
    const std::string absolute = (root.path() / "elsewhere" / "abs.png").string();
    // Pine appears in two Models; its files come from the second, and include a Windows path, a
    // nested absolute path, a duplicate, a missing file and a parameter with another name.
    WriteBytes(root.path() / "lib" / "lib.xml",
               "<?xml version=\"1.0\"?><Root>"
               "<Object Type=\"Model\"><Object Type=\"Material\" Identifier=\"Oak\"/>"
               "<Object Type=\"Material\" Identifier=\"Pine\"/></Object>"
               "<Group><Object Type=\"Model\"><Object Type=\"Material\" Identifier=\"Pine\">"
               "<Parameter Name=\"Filename\" Value=\"C:\\old\\wood.jpg\"/>"
               "<Deep><Parameter Name=\"Filename\" Value=\"" +
                   absolute +
                   "\"/></Deep>"
                   "<Parameter Name=\"Filename\" Value=\"wood.jpg\"/>"
                   "<Parameter Name=\"Filename\" Value=\"bump.png\"/>"
                   "<Parameter Name=\"Filename\" Value=\"nowhere.png\"/>"
                   "<Parameter Name=\"Other\" Value=\"bump.png\"/>"
                   "</Object></Object></Group></Root>");
    const std::wstring file = Wide(root.path() / "lib" / "lib.xml");
    ASSERT_TRUE(helper.LoadObjectDescription(file.c_str(), L"Pine"));
    // The Windows path resolves to wood.jpg beside the library, the duplicate is dropped, the
    // missing file and the non-Filename parameter are skipped.
    ASSERT_EQ(helper.GetFileCount(), 3);
    wchar_t buffer[1024];
    std::vector<std::wstring> files;
    for (int i = 0; i < helper.GetFileCount(); ++i) {
        helper.GetFileName(i, buffer, 1024);
        files.push_back(buffer);
    }
    EXPECT_EQ(files, (std::vector<std::wstring>{Wide(root.path() / "lib/wood.jpg"), wxString(absolute).ToStdWstring(),
                                                Wide(root.path() / "lib/bump.png")}));
    // An index past the end writes empty text rather than failing.
    helper.GetFileName(3, buffer, 1024);
    EXPECT_STREQ(buffer, L"") << "an index past the list gives empty text";

    EXPECT_TRUE(helper.LoadObjectDescription(file.c_str(), L"Oak"));
    EXPECT_EQ(helper.GetFileCount(), 0) << "the first Model is Oak's; it names no files";
    // An unknown material fails and leaves the list empty.
    EXPECT_FALSE(helper.LoadObjectDescription(file.c_str(), L"Fir"));
    EXPECT_EQ(helper.GetFileCount(), 0);
    // A missing file or a null path fails without reading anything.
    EXPECT_FALSE(helper.LoadObjectDescription(L"/no/such/file.xml", L"Pine"));
    EXPECT_FALSE(helper.LoadObjectDescription(nullptr, L"Pine"));
}

TEST(GuiEvents, EveryTypeIsDistinctAndNoneIsTheToolkits) {
    const std::vector<wxEventType> ours = {ovEVT_ONYX_COMMAND,
                                           ovEVT_RENDER_STATE,
                                           ovEVT_RENDER_STATUS,
                                           ovEVT_RENDER_ENDED,
                                           ovEVT_RENDER_FRAME,
                                           ovEVT_OPEN_RENDER_DIALOG,
                                           ovEVT_OPEN_MATERIAL_DIALOG,
                                           ovEVT_OPEN_OPTIONS_DIALOG,
                                           ovEVT_OPEN_LIGHT_DIALOG,
                                           ovEVT_FOCUS_HOST,
                                           ovEVT_RENDER_MESSAGE,
                                           ovEVT_RENDER_QUESTION,
                                           ovEVT_FILE_PICKED,
                                           ovEVT_IMAGE_LIST_SELECTED,
                                           ovEVT_VALUE_CHANGED,
                                           ovEVT_TONEMAP_CHANGED,
                                           ovEVT_MATERIAL_EDITED,
                                           ovEVT_LIBRARY_MATERIAL_APPLIED,
                                           ovEVT_CHANNEL_LOCK_CHANGED,
                                           ovEVT_CHANNEL_STYLE_CHANGED,
                                           ovEVT_CHANNEL_COLOR_CHANGED,
                                           ovEVT_CHANNEL_TEXTURE_CHANGED,
                                           ovEVT_BUMP_SIZE_CHANGED,
                                           ovEVT_BUMP_INVERT_CHANGED,
                                           ovEVT_EMITTER_STYLE_CHANGED,
                                           ovEVT_EMITTER_POWER_CHANGED,
                                           ovEVT_EMITTER_IES_CHANGED,
                                           ovEVT_ALPHA_CHANGED,
                                           ovEVT_MATERIAL_PROPERTY_CHANGED};
    // No two of these ids are equal.
    EXPECT_EQ(std::set<wxEventType>(ours.begin(), ours.end()).size(), ours.size());
    // None of these ids matches any of the toolkit's event types listed here.
    for (wxEventType toolkit : std::initializer_list<wxEventType>{wxEVT_BUTTON, wxEVT_TIMER, wxEVT_CLOSE_WINDOW,
                                                                  wxEVT_IDLE, wxEVT_MOTION, wxEVT_NULL})
        EXPECT_EQ(std::count(ours.begin(), ours.end(), toolkit), 0);
}

TEST(HostWindow, TitleMustHoldSketchUpWithItsLetterCase) {
    struct Case {
        std::string title;
        bool host;
    };
    // Matching is case-sensitive and must find the host's name within the first 1023 bytes: 1015
    // padding bytes plus its eight letters fit, 1016 do not, and text after it does not matter.
    for (const Case& c :
         {Case{"SketchUp", true}, Case{"house.skp - SketchUp Pro 2014", true}, Case{"sketchup", false},
          Case{"SKETCHUP - house", false}, Case{"Sketch Up", false}, Case{"", false},
          Case{std::string(1015, 'x') + "SketchUp", true}, Case{std::string(1016, 'x') + "SketchUp", false},
          Case{std::string(1015, 'x') + "SketchUp and more", true}, Case{"\u00e9\u00e9\u00e9 SketchUp", true}})
        EXPECT_EQ(TitleNamesHost(c.title), c.host) << c.title.substr(0, 40) << " (" << c.title.size() << ")";
}

} // namespace

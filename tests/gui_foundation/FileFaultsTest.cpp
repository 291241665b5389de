// Files and folders that fail the GUI library: deep XML, garbage stores, a
// data folder that cannot be made and a disk that takes no more bytes.
#include "LayoutManager.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "UIHelper.h"
#include "XmlFiles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using namespace testing_support;

std::string Nested(const std::string& prolog, const std::string& root, int depth, const std::string& leaf) {
    std::string text = prolog + "<" + root + ">";
    text.reserve(text.size() + static_cast<size_t>(depth) * 9 + leaf.size());
    for (int level = 1; level < depth; ++level) text += "<d>";
    text += leaf;
    for (int level = 1; level < depth; ++level) text += "</d>";
    return text + "</" + root + ">";
}

const std::string kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::wstring Wide(const fs::path& path) {
    return wxString(path.string()).ToStdWstring();
}

// Each reader refuses a file nested past the bound with a line naming it, and
// reads one at the bound. The deep files are made here, never kept.
TEST(DeepXml, EveryReaderRefusesDepthPastTheBound) {
    TempFolder data;
    const wxString file = data / "deep.xml";
    struct Reader {
        const char* name;
        std::string root;
        int depth;
        std::function<bool()> read;
    };
    OptionsManager options;
    LayoutManager layouts;
    UIHelper helper;
    const std::wstring wide = Wide(data.path() / "deep.xml");
    const std::vector<Reader> readers = {
        {"options.xml", "Options", 150000,
         [&] {
             return options.Load(file, data.wx(), data.wx());
         }},
        {"layouts.dat", "Layouts", 150000,
         [&] {
             return layouts.Load(file);
         }},
        {"material description", "Root", 40000,
         [&] {
             return helper.LoadObjectDescription(wide.c_str(), L"Oak");
         }},
    };
    const std::string oak = "<Object Type=\"Model\"><Object Type=\"Material\" Identifier=\"Oak\"/></Object>";
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        WriteBytes(data.path() / "deep.xml", Nested(kProlog, reader.root, reader.depth, oak));
        LogRecorder log;
        EXPECT_FALSE(reader.read());
        EXPECT_TRUE(log.Contains("deep.xml")) << "the refusal names the file";
        EXPECT_TRUE(log.Contains("deeper than 256 levels"));
        // The Model's Material is the deepest element.
        WriteBytes(data.path() / "deep.xml", Nested(kProlog, reader.root, XmlFiles::kMaxDepth - 2, oak));
        EXPECT_TRUE(reader.read()) << "a file at the bound is read";
    }
}

TEST(DeepXml, DepthIsCountedInEveryEncodingTheToolkitReads) {
    struct Case {
        const char* name;
        std::string prolog;
    };
    for (const Case& c :
         {Case{"no declaration", ""}, Case{"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
          Case{"unknown to expat", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(XmlFiles::WithinDepth(Nested(c.prolog, "r", 300, "\xe9")));
        EXPECT_TRUE(XmlFiles::WithinDepth(Nested(c.prolog, "r", 256, "\xe9")));
    }
    // Not XML, or cut short: left to the full read, which refuses it itself.
    EXPECT_TRUE(XmlFiles::WithinDepth("garbage"));
    wxXmlDocument document;
    LogRecorder log;
    EXPECT_FALSE(XmlFiles::LoadBytes(document, "<a><b></a>", "cut.xml"));
    EXPECT_TRUE(log.Contains("cut.xml"));
    EXPECT_EQ(document.GetRoot(), nullptr);
}

// Found by fuzzing the old text options: a folder holding a control
// character made the converted options.xml unreadable.
TEST(UnwritableText, OptionsXmlCannotHoldAreLeftOutSoTheFileReadsBack) {
    TempFolder data;
    WriteBytes(data.path() / "options.txt", std::string("Library=/srv/good\nLibrary=/srv/a\x01"
                                                        "b\nPreset=/p\0q\n",
                                                        47));
    OptionsManager options;
    ASSERT_TRUE(options.LoadLegacy(data / "options.txt", data.wx(), data.wx()));
    options.SetDialogAnswer("key\x02", 3);
    options.SetDialogAnswer("kept", 4);
    LogRecorder log;
    ASSERT_TRUE(options.Save(data / "options.xml"));
    EXPECT_TRUE(log.Contains("left out of " + (data / "options.xml").ToStdString()));
    OptionsManager reread;
    ASSERT_TRUE(reread.Load(data / "options.xml", data.wx(), data.wx()));
    EXPECT_EQ(reread.libraries, wxArrayString(1, wxString("/srv/good")));
    EXPECT_TRUE(reread.presets.empty());
    EXPECT_EQ(reread.GetDialogAnswer("kept"), 4);
    for (const wxString& text : {wxString("tab\tline\r\n"), wxString(L"\u00e9\U0001F600")})
        EXPECT_TRUE(XmlFiles::IsWritableText(text));
    for (const wxString& text : {wxString("\x01"), wxString(L"\uFFFE"), wxString(L"\uFFFF")})
        EXPECT_FALSE(XmlFiles::IsWritableText(text));
}

class StartUp : public testing::Test {
protected:
    std::wstring Start() {
        wchar_t buffer[1024];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        helper.Initialise(Wide(plugin.path()).c_str(), buffer, 1024);
        return buffer;
    }
    fs::path User(const std::string& name) const { return home.UserFolder() / name; }

    FreshHome home;
    TempFolder plugin;
    UIHelper helper;
};

// The quit's save replaces an unreadable store with the defaults: the user's
// bytes are copied beside it first, and a second broken file does not
// replace the first copy.
TEST_F(StartUp, GarbageStoresAreKeptBesideThemBeforeTheDefaultsReplaceThem) {
    const std::string options = "<?xml version=\"1.0\"?><Options><UserThreads value=\"7\"/>";
    const std::string layouts = std::string("\x00\x01 not xml", 10);
    WriteBytes(User("options.xml"), options);
    WriteBytes(User("layouts.dat"), layouts);
    {
        LogRecorder log;
        Start();
        EXPECT_TRUE(log.Contains("kept as " + User("options.xml.broken").string()));
        EXPECT_TRUE(log.Contains("kept as " + User("layouts.dat.broken").string()));
    }
    EXPECT_EQ(ReadBytes(User("options.xml.broken")), options);
    EXPECT_EQ(ReadBytes(User("layouts.dat.broken")), layouts);
    EXPECT_EQ(OptionsManager::Get().UserThreads, 1) << "the defaults are used";
    EXPECT_TRUE(LayoutManager::Get().Load(wxString(User("layouts.dat").string())));

    WriteBytes(User("options.xml"), "second");
    Start();
    EXPECT_EQ(ReadBytes(User("options.xml.broken")), options);
    EXPECT_EQ(ReadBytes(User("options.xml.broken.1")), "second");
}

// Start-up never stops at a box: a data folder that cannot be made is told in
// the log and start-up goes on, with an empty temporary folder in place of
// one that does not exist.
TEST_F(StartUp, FoldersThatCannotBeMadeAreToldAndStartUpGoesOn) {
    // A file where a folder belongs fails whatever rights the test has.
    WriteBytes(User("temp"), "a file, not a folder");
    {
        LogRecorder log;
        EXPECT_EQ(Start(), L"");
        EXPECT_TRUE(log.Contains("Unable to create directory at: " + User("temp").string()));
        EXPECT_TRUE(log.Contains("temp data folder"));
        ASSERT_NE(PathsManager::Get(), nullptr);
        EXPECT_TRUE(PathsManager::Get()->GetTempDir().empty());
    }
    fs::remove_all(home.Home() / ".local" / "share");
    WriteBytes(home.Home() / ".local" / "share", "a file, not a folder");
    LogRecorder log;
    EXPECT_EQ(Start(), L"");
    EXPECT_TRUE(log.Contains("No per-user data folder"));
    EXPECT_TRUE(OptionsManager::Get().ForceMaxThreads) << "the defaults are in place";
}

// A disk that takes no more bytes: the save says it failed and the file on
// disk stays as it was.
TEST(FullDisk, FailedSavesSaySoAndKeepTheOldFiles) {
    TempFolder data;
    OptionsManager options;
    options.SetDefaults(data.wx(), data.wx());
    LayoutManager layouts;
    layouts.AddLayout("window")->description = std::string(4000, 'x');
    ASSERT_TRUE(options.Save(data / "options.xml"));
    ASSERT_TRUE(layouts.Save(data / "layouts.dat"));
    const std::string old_options = ReadBytes(data.path() / "options.xml");
    const std::string old_layouts = ReadBytes(data.path() / "layouts.dat");
    options.libraries.Add(wxString(4000, 'l'));
    layouts.AddLayout("another")->description = std::string(4000, 'y');

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    LogRecorder log;
    const bool options_saved = options.Save(data / "options.xml");
    const bool layouts_saved = layouts.Save(data / "layouts.dat");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(options_saved);
    EXPECT_FALSE(layouts_saved);
    EXPECT_TRUE(log.Contains("Unable to write " + (data / "options.xml").ToStdString()));
    EXPECT_TRUE(log.Contains("Unable to write " + (data / "layouts.dat").ToStdString()));
    EXPECT_EQ(ReadBytes(data.path() / "options.xml"), old_options);
    EXPECT_EQ(ReadBytes(data.path() / "layouts.dat"), old_layouts);
}

} // namespace

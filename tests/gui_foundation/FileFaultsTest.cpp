// Files and folders that fail the GUI library: deep XML, garbage stores, a
// data folder that cannot be made and a disk that takes no more bytes.
#include "LayoutManager.h"
#include "MaterialTemplateManager.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "SavedPictures.h"
#include "SkmImport.h"
#include "UIHelper.h"
#include "XmlFiles.h"

#include "AllocationPeak.h"
#include "BoundedChild.h"
#include "DocumentTypes.h"
#include "FullDisk.h"
#include "KillLoop.h"
#include "FreshHome.h"
#include "LogRecorder.h"
#include "HelperStart.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>
#include <zip.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

namespace {

using namespace orvelle::testkit;

std::string Nested(const std::string& prolog, const std::string& root, int depth, const std::string& leaf) {
    std::string text = prolog + "<" + root + ">";
    text.reserve(text.size() + static_cast<size_t>(depth) * 9 + leaf.size());
    for (int level = 1; level < depth; ++level) text += "<d>";
    text += leaf;
    for (int level = 1; level < depth; ++level) text += "</d>";
    return text + "</" + root + ">";
}

const std::string kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A document type declaring a chain of entities, each naming the one before,
// the last used by the root in an attribute and in its text; a megabyte long.
// Expanded, it recurses in the parser once per link.
std::string EntityChain(const std::string& root) {
    std::string text = kProlog + "<!DOCTYPE " + root + " [\n<!ENTITY e0 \"x\">\n";
    int link = 0;
    while (text.size() < (1u << 20)) {
        ++link;
        text += "<!ENTITY e" + std::to_string(link) + " \"&e" + std::to_string(link - 1) + ";\">\n";
    }
    const std::string last = "&e" + std::to_string(link) + ";";
    return text + "]>\n<" + root + " a=\"" + last + "\">" + last + "</" + root + ">";
}

// Attribute defaults that every element of the file would be given.
std::string AttributeDefaults(const std::string& root) {
    for (const orvelle::testkit::DocumentTypeCase& kind : orvelle::testkit::DocumentTypeCases())
        if (kind.name == "attribute defaults") return kind.Document(root, "", "");
    return {};
}

void WriteSkm(const fs::path& path, const std::string& document) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, "document.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, document.data(), static_cast<unsigned>(document.size())), ZIP_OK);
    EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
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

// Every reader of an XML file in the GUI library, reading a file as the add-on
// does. `body` is what its root holds in a file it reads.
struct XmlReader {
    const char* name;
    std::string root, body, file;
    std::function<bool(const fs::path&)> read;

    bool zipped() const { return file.ends_with(".skm"); }
    // How its log lines name the file.
    std::string label() const { return file + (zipped() ? " (document.xml)" : ""); }
    void Place(const fs::path& path, const std::string& document) const {
        if (zipped())
            WriteSkm(path, document);
        else
            WriteBytes(path, document);
    }
};

class EveryXmlReader {
public:
    explicit EveryXmlReader(const TempFolder& data) {
        readers = {
            {"options.xml", "Options", "<UserThreads value=\"3\"/>", "options.xml",
             [this, folder = data.wx()](const fs::path& file) {
                 return options.Load(wxString(file.string()), folder, folder);
             }},
            {"layouts.dat", "Layouts", "", "layouts.dat",
             [this](const fs::path& file) {
                 return layouts.Load(wxString(file.string()));
             }},
            {"material description", "Root",
             "<Object Type=\"Model\"><Object Type=\"Material\" Identifier=\"Oak\"/></Object>", "Oak.xml",
             [this](const fs::path& file) {
                 return helper.LoadObjectDescription(Wide(file).c_str(), L"Oak");
             }},
            {"templates", "templates", "", "materials_eng.dat",
             [](const fs::path& file) {
                 const reference_pointer<MaterialTemplateManager> store(
                     MaterialTemplateManager::Read(wxString(file.string())));
                 return store.get() != nullptr;
             }},
            {".skm document", "materialDocument", "", "Oak.skm",
             [](const fs::path& file) {
                 SkmDocument document;
                 return ReadSkmDocument(wxString(file.string()), document);
             }},
        };
    }
    EveryXmlReader(const EveryXmlReader&) = delete;
    EveryXmlReader& operator=(const EveryXmlReader&) = delete;

    std::vector<XmlReader> readers;

private:
    OptionsManager options;
    LayoutManager layouts;
    UIHelper helper;
};

// Every reader refuses a chain of entity declarations before anything is
// expanded: in a child with bounded memory and CPU time first (the chain ran
// the stack out), then here, for the line that names the file.
TEST(EntityChains, EveryReaderRefusesThemInBoundedTimeAndMemory) {
    TempFolder data;
    const EveryXmlReader every(data);
    for (const XmlReader& reader : every.readers) {
        SCOPED_TRACE(reader.name);
        const fs::path file = data.path() / reader.file;
        const std::string chain = EntityChain(reader.root);
        ASSERT_GE(chain.size(), 1u << 20);
        reader.Place(file, chain);
        EXPECT_EQ(orvelle::testkit::RunBounded([&] { return !reader.read(file); }, {10, std::size_t{64} << 20}), "");
        LogRecorder log;
        EXPECT_FALSE(reader.read(file));
        EXPECT_TRUE(log.Contains(reader.label() + " declares entities"));
    }
}

// Declarations of every kind in a document type, for every reader: each is
// refused before it is read, with a line naming the file and why, and no read
// holds more heap at once than a small multiple of its file. Attribute
// defaults were honoured, copied into every element they name: a few hundred
// bytes grew the host by gigabytes. A document type naming only declarations
// kept elsewhere is read, since none is ever fetched.
TEST(DocumentTypes, EveryReaderRefusesDeclarationsWithinAFewTimesItsFile) {
    TempFolder data;
    const EveryXmlReader every(data);
    std::ostringstream table;
    table << "heap at most, KiB (file KiB):";
    for (const XmlReader& reader : every.readers) table << " | " << reader.name;
    for (const orvelle::testkit::DocumentTypeCase& kind : orvelle::testkit::DocumentTypeCases()) {
        table << "\n" << kind.name;
        for (const XmlReader& reader : every.readers) {
            SCOPED_TRACE(kind.name + " to the " + reader.name);
            const fs::path file = data.path() / reader.file;
            const std::string document = kind.Document(reader.root, "", reader.body);
            reader.Place(file, document);
            LogRecorder log;
            bool read = false;
            const std::optional<std::size_t> peak = orvelle::testkit::PeakAllocation([&] { read = reader.read(file); });
            EXPECT_EQ(read, kind.read);
            EXPECT_EQ(log.Contains(reader.label() + " declares entities, attribute defaults or other markup in its "
                                                    "document type"),
                      !kind.read);
            if (peak) {
                EXPECT_LE(*peak, orvelle::testkit::ReadHeapBound(document.size()))
                    << document.size() << "-byte document";
                table << " | " << *peak / 1024 << " (" << document.size() / 1024 << ")";
            }
            fs::remove(file);
        }
    }
    std::cout << table.str() << "\n";
}

// A document type is refused at its first bracket, whatever follows it, and
// one that only names declarations kept elsewhere is read.
TEST(EntityChains, AnyDeclarationInADocumentTypeIsRefusedAndOutsideOnesAreRead) {
    struct Case {
        const char* name;
        std::string text;
        XmlFiles::Shape shape;
    };
    const Case cases[] = {
        {"a megabyte chain", EntityChain("r"), XmlFiles::Shape::DeclaresDocumentType},
        {"one unused entity", kProlog + "<!DOCTYPE r [<!ENTITY e \"x\">]><r/>", XmlFiles::Shape::DeclaresDocumentType},
        {"a parameter entity", kProlog + "<!DOCTYPE r [<!ENTITY % p \"\">]><r/>",
         XmlFiles::Shape::DeclaresDocumentType},
        {"an external entity", kProlog + "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><r>&e;</r>",
         XmlFiles::Shape::DeclaresDocumentType},
        {"a windows-1252 chain",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + EntityChain("r").substr(kProlog.size()),
         XmlFiles::Shape::DeclaresDocumentType},
        {"elements only", kProlog + "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>", XmlFiles::Shape::DeclaresDocumentType},
        {"an attribute default, cut short", kProlog + "<!DOCTYPE r [<!ATTLIST r a CDATA \"x\">",
         XmlFiles::Shape::DeclaresDocumentType},
        {"outside declarations", kProlog + "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", XmlFiles::Shape::Readable},
        {"no document type", kProlog + "<r a=\"&amp;\">&lt;</r>", XmlFiles::Shape::Readable},
        {"too deep", Nested(kProlog, "r", 300, ""), XmlFiles::Shape::TooDeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlFiles::Scan(c.text), c.shape);
        wxXmlDocument document;
        LogRecorder log;
        EXPECT_EQ(XmlFiles::LoadBytes(document, c.text, "case.xml"), c.shape == XmlFiles::Shape::Readable);
        EXPECT_EQ(log.Contains("in its document type"), c.shape == XmlFiles::Shape::DeclaresDocumentType);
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
        EXPECT_EQ(XmlFiles::Scan(Nested(c.prolog, "r", 300, "\xe9")), XmlFiles::Shape::TooDeep);
        EXPECT_EQ(XmlFiles::Scan(Nested(c.prolog, "r", 256, "\xe9")), XmlFiles::Shape::Readable);
    }
    // Not XML, or cut short: left to the full read, which refuses it itself.
    EXPECT_EQ(XmlFiles::Scan("garbage"), XmlFiles::Shape::Readable);
    wxXmlDocument document;
    LogRecorder log;
    EXPECT_FALSE(XmlFiles::LoadBytes(document, "<a><b></a>", "cut.xml"));
    EXPECT_TRUE(log.Contains("cut.xml"));
    EXPECT_EQ(document.GetRoot(), nullptr);
}

// Names past ASCII in an encoding expat does not know (windows-1251 letters at bytes
// 0x80-0x9F are no name characters in Latin-1): the toolkit reads them, so the count must too.
TEST(DeepXml, DepthIsCountedWhateverTheNamesAreMadeOf) {
    auto nested = [](const std::string& encoding, const std::string& name, int depth) {
        std::string text = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
        for (int level = 0; level < depth; ++level) text += "<" + name + ">";
        for (int level = 0; level < depth; ++level) text += "</" + name + ">";
        return text;
    };
    struct Case {
        const char* name;
        std::string encoding, element;
    } cases[] = {
        {"windows-1251, letters at 0x80-0x9F", "windows-1251", "\x80\x8A\x9F"},
        {"windows-1251, common letters", "windows-1251", "\xC0\xE1\xFF"},
        {"KOI8-R", "KOI8-R", "\xC1\xA3"},
        {"windows-1252", "windows-1252", "\x8A\x9C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxXmlDocument document;
        EXPECT_TRUE(XmlFiles::LoadBytes(document, nested(c.encoding, c.element, 256), "at the bound"))
            << "the toolkit reads such names";
        EXPECT_EQ(XmlFiles::Scan(nested(c.encoding, c.element, 257)), XmlFiles::Shape::TooDeep);
        LogRecorder log;
        EXPECT_FALSE(XmlFiles::LoadBytes(document, nested(c.encoding, c.element, 200000), "deep.xml"));
        EXPECT_TRUE(log.Contains("deeper than 256 levels"));
    }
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

using StartUp = HelperStart;

// The quit's save replaces an unreadable store with the defaults: the user's
// bytes are copied beside it first, start-up goes on with the defaults, and a
// second broken file does not replace the first copy.
TEST_F(StartUp, GarbageStoresAreKeptBesideThemBeforeTheDefaultsReplaceThem) {
    struct Garbage {
        const char* name;
        std::string options, layouts;
    };
    const Garbage kinds[] = {
        {"cut short, not XML", "<?xml version=\"1.0\"?><Options><UserThreads value=\"7\"/>",
         std::string("\x00\x01 not xml", 10)},
        {"entity chains", EntityChain("Options"), EntityChain("Layouts")},
        {"attribute defaults", AttributeDefaults("Options"), AttributeDefaults("Layouts")},
    };
    for (const Garbage& garbage : kinds) {
        SCOPED_TRACE(garbage.name);
        fs::remove_all(User(""));
        WriteBytes(User("options.xml"), garbage.options);
        WriteBytes(User("layouts.dat"), garbage.layouts);
        {
            LogRecorder log;
            Start();
            EXPECT_TRUE(log.Contains("kept as " + User("options.xml.broken").string()));
            EXPECT_TRUE(log.Contains("kept as " + User("layouts.dat.broken").string()));
        }
        EXPECT_EQ(ReadBytes(User("options.xml.broken")), garbage.options);
        EXPECT_EQ(ReadBytes(User("layouts.dat.broken")), garbage.layouts);
        EXPECT_EQ(OptionsManager::Get().UserThreads, 1) << "the defaults are used";
        EXPECT_TRUE(LayoutManager::Get().Load(wxString(User("layouts.dat").string())));
        EXPECT_TRUE(fs::is_directory(User("temp"))) << "start-up went on";

        WriteBytes(User("options.xml"), "second");
        Start();
        EXPECT_EQ(ReadBytes(User("options.xml.broken")), garbage.options);
        EXPECT_EQ(ReadBytes(User("options.xml.broken.1")), "second");
    }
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

// No per-user folder: one message naming the folder and why, and the plug-in
// folder's own pictures and presets are still found.
TEST_F(StartUp, WithoutAUserFolderOneMessageSaysSoAndThePluginFolderIsStillUsed) {
    fs::create_directories(home.Home() / ".local");
    WriteBytes(home.Home() / ".local" / "share", "a file, not a folder");
    WriteBytes(plugin.path() / "Images" / "toolbar.png", "picture");
    LogRecorder log;
    Start();
    int told = 0;
    for (const wxString& message : log.messages) told += message.Contains(User("").parent_path().string()) ? 1 : 0;
    EXPECT_EQ(told, 1) << "one message about the folder";
    EXPECT_TRUE(log.Contains("No per-user data folder: " + User("").parent_path().string() + " cannot be made ("));
    ASSERT_NE(PathsManager::Get(), nullptr);
    EXPECT_EQ(PathsManager::Get()->GetPluginDir(), wxString(plugin.path().string() + "/"));
    EXPECT_EQ(PathsManager::Get()->FindValidPath("Images/toolbar.png"),
              wxString((plugin.path() / "Images" / "toolbar.png").string()));
    EXPECT_TRUE(PathsManager::Get()->GetUserDataDir().empty());
    EXPECT_TRUE(PathsManager::Get()->GetLibraryInstallDir().empty()) << "nothing is installed into the working folder";
}

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A disk that takes no more bytes: the save says it failed and why, the file
// on disk stays as it was and nothing of the new one is left beside it; a
// store never written before is not made at all.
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
    const std::vector<std::string> before = Listing(data.path());
    options.libraries.Add(wxString(4000, 'l'));
    layouts.AddLayout("another")->description = std::string(4000, 'y');

    struct Store {
        std::string file;
        std::function<bool(wxString*)> save;
    };
    const std::vector<Store> stores = {
        {"options.xml",
         [&](wxString* problem) {
             return options.Save(data / "options.xml", problem);
         }},
        {"layouts.dat",
         [&](wxString* problem) {
             return layouts.Save(data / "layouts.dat", problem);
         }},
        {"new-options.xml",
         [&](wxString* problem) {
             return options.Save(data / "new-options.xml", problem);
         }},
    };
    const wxString reason = wxSysErrorMsgStr(EFBIG);
    for (const Store& store : stores) {
        SCOPED_TRACE(store.file);
        LogRecorder log;
        wxString problem;
        bool saved = true;
        {
            orvelle::testkit::FullDisk full;
            saved = store.save(&problem);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(problem, reason);
        EXPECT_TRUE(log.Contains("Unable to write " + (data / store.file).ToStdString() + " (" + reason + ")"));
        EXPECT_EQ(Listing(data.path()), before) << "no partial file is left";
    }
    EXPECT_EQ(ReadBytes(data.path() / "options.xml"), old_options);
    EXPECT_EQ(ReadBytes(data.path() / "layouts.dat"), old_layouts);
}

// A texture copied beside an exported scene, over a file of its name, on a full disk.
TEST(FullDisk, ACopyTheDiskRefusesKeepsTheFileItWouldReplace) {
    TempFolder data;
    WriteBytes(data.path() / "texture.png", std::string(4000, 't'));
    WriteBytes(data.path() / "copy.png", "the earlier file");
    const std::vector<std::string> before = Listing(data.path());
    UIHelper helper;
    LogRecorder log;
    bool copied = true;
    {
        orvelle::testkit::FullDisk full;
        copied = helper.CopyFile((data / "texture.png").wc_str(), (data / "copy.png").wc_str());
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(ReadBytes(data.path() / "copy.png"), "the earlier file");
    EXPECT_EQ(Listing(data.path()), before) << "no partial file is left";
    EXPECT_TRUE(log.Contains("Unable to copy " + (data / "texture.png").ToStdString() + " to " +
                             (data / "copy.png").ToStdString() + " (" + wxSysErrorMsgStr(EFBIG) + ")"));
    EXPECT_TRUE(helper.CopyFile((data / "texture.png").wc_str(), (data / "copy.png").wc_str()));
    EXPECT_EQ(ReadBytes(data.path() / "copy.png"), std::string(4000, 't'));
}

// The old text options converted at start on a full disk: the text file is
// kept, no options.xml is made, and the failure is said with its reason.
TEST_F(StartUp, AConversionTheDiskRefusesKeepsTheTextOptionsAndSaysWhy) {
    WriteBytes(User("options.txt"), "UserThreads=6\n" + std::string(2000, '#') + "\n");
    LogRecorder log;
    {
        orvelle::testkit::FullDisk full;
        Start();
    }
    EXPECT_EQ(ReadBytes(User("options.txt")), "UserThreads=6\n" + std::string(2000, '#') + "\n");
    EXPECT_FALSE(fs::exists(User("options.xml")));
    EXPECT_TRUE(log.Contains(User("options.xml").string() + " could not be written (" + wxSysErrorMsgStr(EFBIG) + ")"));
    EXPECT_EQ(OptionsManager::Get().UserThreads, 6) << "the converted options are used for the session";
}

// The id of a process that has ended and been reaped, as a writer killed midway leaves its id behind.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// What writes killed midway left is ours only by the exact name our writers
// give it, of the stores written there, and only in our folders: files of the
// user's named like the stores are kept, as is a write still running in a live
// process; a library parked by a killed install goes back when nothing
// replaced it.
TEST_F(StartUp, LeftoversOfKilledWritesAreRemovedAndNothingElse) {
    const pid_t gone = EndedProcess();
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(getppid());
    const std::vector<std::string> removed = {
        ".options.xml." + dead + ".orvelle-tmp",  ".layouts.dat." + dead + ".orvelle-tmp",
        ".pictures.dat." + dead + ".orvelle-tmp", "Materials/.installing-" + dead + "-Qw3rTy/Wood.xml",
        "Materials/.installing-Xy12ab/a",         "Materials/.replaced-" + dead + "-Metal/Old.xml"};
    const std::vector<std::string> kept = {".options.xml." + live + ".orvelle-tmp",
                                           "options.xml.bak",
                                           "optionsBackup",
                                           "options123456",
                                           "optionsAb12Cd",
                                           "layouts2024ab",
                                           "optionsAb12Cd.keep",
                                           "options.xmlAb12Cd",
                                           ".notes." + dead,
                                           ".notes.txt." + dead + ".orvelle-tmp",
                                           ".options.xml.bak." + dead + ".orvelle-tmp",
                                           "Materials/.Stone.xml." + dead + ".orvelle-tmp",
                                           "Materials/.installing-" + live + "-Abc123/x",
                                           "Materials/Stone/Stone.xml",
                                           "Materials/Wood/Wood.xml",
                                           "temp-not-ours/.a." + dead + ".orvelle-tmp"};
    for (const std::string& name : removed) WriteBytes(User(name), "left");
    for (const std::string& name : kept) WriteBytes(User(name), "kept");
    WriteBytes(User("Materials/.replaced-" + dead + "-Stone/Stone.xml"), "replaced");
    Start();
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(User(name))) << name;
    for (const std::string& name : kept) EXPECT_EQ(ReadBytes(User(name)), "kept") << name;
    EXPECT_EQ(ReadBytes(User("Materials/Metal/Old.xml")), "left") << "the parked library is back";
    EXPECT_FALSE(fs::exists(User("Materials/.replaced-" + dead + "-Stone"))) << "the replaced one is gone";
    EXPECT_FALSE(fs::exists(User("Materials/.installing-" + dead + "-Qw3rTy")));
}

// What writes killed midway left beside the pictures the add-on wrote where the user keeps
// them (the automatic save's file with the numbered files and frames made from it, the last
// picture the user saved) goes at the next start; nothing else of those folders does, however
// like ours its name is.
TEST_F(StartUp, LeftoversBesideTheSavedPicturesGoAtTheNextStartAndNothingElse) {
    const pid_t gone = EndedProcess();
    const std::string dead = "." + std::to_string(gone) + ".orvelle-tmp";
    const std::string live = "." + std::to_string(getpid()) + ".orvelle-tmp";
    TempFolder pictures;
    const fs::path renders = pictures.path() / "Rendus d\xc3\xa9t\xc3\xa9";
    Start();
    SavedPictures::Get().Remember(SavedPictures::kAutomatic, wxString::FromUTF8((renders / "render.png").string()));
    SavedPictures::Get().Remember(SavedPictures::kSaved, wxString::FromUTF8((renders / "shots/view.jpg").string()));
    const std::vector<std::string> removed = {".render.png" + dead, ".render0002.png" + dead, ".render12345.png" + dead,
                                              "shots/.view.jpg" + dead};
    const std::vector<std::string> kept = {"render.png",
                                           "render0001.png",
                                           ".render.png" + live,
                                           ".render.png.notes.orvelle-tmp",
                                           "render.png" + dead,
                                           ".render.png" + dead + ".bak",
                                           ".other.png" + dead,
                                           ".render12.png" + dead,
                                           ".render0002.jpg" + dead,
                                           ".render.png.draft0001" + dead,
                                           "shots/.render.png" + dead,
                                           "shots/view.jpg"};
    for (const std::string& name : removed) WriteBytes(renders / name, "left");
    for (const std::string& name : kept) WriteBytes(renders / name, "kept");
    Start();
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(renders / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(ReadBytes(renders / name), "kept") << name;
    EXPECT_EQ(SavedPictures::Get().Picture(SavedPictures::kSaved).utf8_string(), (renders / "shots/view.jpg").string())
        << "the start read what it remembers and wrote nothing over it";
}

// The bytes this process has read so far, whatever the reads went through.
std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// The pictures' store holds two paths: a start reads its head and no more, however long the
// file (its tail once cost minutes of splitting and gigabytes), and a line that is no absolute
// path names no picture, so what looks like ours in the host's working folder stays.
TEST_F(StartUp, OnlyTheHeadOfThePicturesStoreIsReadAndOnlyAbsolutePathsCount) {
    const pid_t gone = EndedProcess();
    const std::string dead = "." + std::to_string(gone) + ".orvelle-tmp";
    TempFolder pictures, working;
    const std::string render = (pictures.path() / "render.png").string(),
                      view = (pictures.path() / "view.jpg").string();
    const fs::path before = fs::current_path();
    fs::current_path(working.path());
    struct Case {
        const char* name;
        std::string store;
        std::string automatic, saved; // what the start takes, whose leftovers go
    } cases[] = {
        {"two paths, then 64 MB", render + "\n" + view + "\n" + std::string(64 << 20, 'x'), render, view},
        {"a relative path, then an absolute one", "render.png\n" + view + "\n", "", view},
        {"a first line longer than any path", "/" + std::string(10000, 'a') + "\n" + view + "\n", "", ""},
        {"a last line the file ends without", render + "\n" + view, render, view},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& folder : {pictures.path(), working.path()})
            for (const char* name : {".render.png", ".view.jpg"}) WriteBytes(folder / (name + dead), "left");
        WriteBytes(User("pictures.dat"), c.store);
        const std::uint64_t start = BytesRead();
        Start();
        EXPECT_LT(BytesRead() - start, std::uint64_t(1) << 20) << "the start read the whole store";
        EXPECT_EQ(SavedPictures::Get().Picture(SavedPictures::kAutomatic).utf8_string(), c.automatic);
        EXPECT_EQ(SavedPictures::Get().Picture(SavedPictures::kSaved).utf8_string(), c.saved);
        EXPECT_EQ(fs::exists(pictures.path() / (".render.png" + dead)), c.automatic.empty());
        EXPECT_EQ(fs::exists(pictures.path() / (".view.jpg" + dead)), c.saved.empty());
        for (const char* name : {".render.png", ".view.jpg"})
            EXPECT_TRUE(fs::exists(working.path() / (name + dead))) << "the host's working folder is not ours";
    }
    fs::current_path(before);
}

// kill -9 at random moments of the stores' saves: the store on disk is the
// earlier or the new one every time, and the next start leaves nothing else.
TEST_F(StartUp, KilledSavesKeepAWholeStoreAndTheNextStartLeavesNoLeftover) {
    Start();
    struct Store {
        const char* file;
        std::function<bool(int)> save;
    };
    const wxString options = wxString(User("options.xml").string());
    const wxString layouts = wxString(User("layouts.dat").string());
    const std::vector<Store> stores = {
        {"options.xml",
         [&](int n) {
             OptionsManager store;
             store.SetDefaults(plugin.wx(), plugin.wx());
             store.UserThreads = 3 + n % 2;
             for (int i = 0; i < 300; ++i) store.libraries.Add(wxString::Format("/srv/library/%d", i));
             return store.Save(options);
         }},
        {"layouts.dat",
         [&](int n) {
             LayoutManager store;
             for (int i = 0; i < 300; ++i)
                 store.AddLayout(wxString::Format("w%d", i))->description = n % 2 ? "odd" : "even";
             return store.Save(layouts);
         }},
    };
    const std::set<std::string> ours = {"options.xml", "layouts.dat", "temp"};
    for (const Store& store : stores) {
        SCOPED_TRACE(store.file);
        std::string contents[2];
        for (int n : {1, 0}) {
            ASSERT_TRUE(store.save(n));
            contents[n] = ReadBytes(User(store.file));
        }
        ASSERT_NE(contents[0], contents[1]);
        const orvelle::testkit::KillTally tally = orvelle::testkit::KillLoop(
            20, 37, [&](int n) { store.save(n); },
            [&](int round) {
                const std::string now = ReadBytes(User(store.file));
                EXPECT_TRUE(now == contents[0] || now == contents[1]) << "round " << round;
                Start();
                for (const std::string& name : Listing(home.UserFolder()))
                    EXPECT_TRUE(ours.count(name)) << "left over after round " << round << ": " << name;
                return now == contents[0] || now == contents[1];
            });
        EXPECT_EQ(tally.kills, 20);
        EXPECT_EQ(tally.failed, 0);
        std::cout << store.file << ": " << tally.kills << " kills (" << tally.midWrite
                  << " during a write), store whole every time\n";
    }
}

} // namespace

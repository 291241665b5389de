// The GUI library as the extension sees it: loaded by full path through the
// portable layer, its exports bound by name, messages and questions shown
// while the test pumps the main loop as the host does, and KillGui before the
// unload saving the options and layouts exactly once.
//
// The library starts the toolkit once per process: it is loaded and started as
// the extension's start-up does before the first case, and each case makes what
// it needs of it, so that the cases run alone or in any order. The unload, which
// stops the toolkit for good, runs in a process of its own.

#include "GuiEntryPoints.h"
#include "IUIHelper.h"
#include "RecordingContext.h"
#include "DialogAnswers.h"
#include "Win32Library.h"
#include "FullDisk.h"
#include "TestWait.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace orvelle::testkit;

namespace orvelle::iface {
class ILight;
class ITemplateMaterial;
} // namespace orvelle::iface

namespace {

namespace gui_entry = orvelle::iface::gui_entry;

// A fresh per-user data folder: the real one is never touched.
struct TemporaryHome {
    wxString root;
    TemporaryHome() {
        root = wxFileName::CreateTempFileName("orvelle-home");
        wxRemoveFile(root);
        wxFileName::Mkdir(root);
        setenv("HOME", root.utf8_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").utf8_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").utf8_str(), 1);
        wxFileName::Mkdir(root + "/data");
    }
    ~TemporaryHome() { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); }
    wxString DataFile(const wxString& name) const { return root + "/data/Orvelle/" + name; }
};

class GuiLibrary {
public:
    win32::HMODULE module = nullptr;

    // An export's address as its own type: a call through any other type is undefined.
    template <class Entry>
    Entry* Get(const char* name) const {
        return reinterpret_cast<Entry*>(win32::GetProcAddress(module, name));
    }
};

TemporaryHome* home = nullptr;
GuiLibrary* library = nullptr;

// Turns the host's loop, which is where the controller's timer fires, for the span or until done.
void PumpFor(
    std::chrono::milliseconds span, const std::function<bool()>& done = [] { return false; }) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end && !done()) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
    }
}

wxString LogText() {
    auto* log = dynamic_cast<wxLogWindow*>(wxLog::GetActiveTarget());
    if (!log || !log->GetFrame()) return wxString();
    for (wxWindow* child : log->GetFrame()->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text->GetValue();
    return wxString();
}

class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        home = new TemporaryHome;
        library = new GuiLibrary;
        library->module = win32::LoadLibraryExA(ORVELLE_PLUGIN_DIR "/OrvelleWidgets.so", nullptr,
                                                win32::LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(library->module, nullptr) << win32::GetLastErrorText();
        // As the extension's start-up does: the GUI's folders, so that a controller has somewhere to save.
        orvelle::iface::IUIHelper* helper = library->Get<gui_entry::GetUIHelperObject>("GetUIHelperObject")();
        ASSERT_NE(helper, nullptr);
        wchar_t temp[1024] = {};
        helper->Initialise(wxString(ORVELLE_PLUGIN_DIR).wc_str(), temp, 1024);
        ASSERT_NE(temp[0], L'\0');
    }
    void TearDown() override {
        if (library->module) win32::FreeLibrary(library->module);
        delete library;
        delete home;
    }
};

auto* const environment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

} // namespace

TEST(GuiExports, EveryListedEntryPointResolvesByName) {
    for (const gui_entry::Name& entry : gui_entry::kNames)
        EXPECT_NE(win32::GetProcAddress(library->module, entry.name), nullptr) << entry.name;
}

TEST(GuiExports, TheHelperIsLentWithTheControllersOneReference) {
    auto getHelper = library->Get<gui_entry::GetUIHelperObject>("GetUIHelperObject");
    orvelle::iface::IUIHelper* helper = getHelper();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper, getHelper());
    EXPECT_EQ(helper->ReferenceCount(), 1);
}

TEST(GuiExports, MessagesWaitForIdleThenReachStatusLogAndErrorDialog) {
    auto send = library->Get<gui_entry::SendRenderMessage>("SendRenderMessage");
    DialogAnswers answers;
    answers.Play(DialogAnswers::Pressing(wxID_OK));

    send(L"Geometry Processing Time: 1.25 s", 1);
    send(L"Scene 100% built, %s %d", 2);
    send(L"Dropped zero", 0);
    send(L"Dropped four", 4);
    send(L"Engine failed to start", 3);
    EXPECT_FALSE(LogText().Contains("Scene 100% built")) << "handled before the idle pass";

    PumpFor(orvelle::testkit::WaitLimit(), [&] { return !answers.asked.empty(); });
    const wxString log = LogText();
    EXPECT_FALSE(log.Contains("Geometry Processing Time")) << "a status text without a render window goes nowhere";
    EXPECT_TRUE(log.Contains("Scene 100% built, %s %d"));
    EXPECT_TRUE(log.Contains("Engine failed to start"));
    EXPECT_FALSE(log.Contains("Dropped"));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].title, "Error...");
    EXPECT_EQ(answers.asked[0].message, "Engine failed to start");
    EXPECT_FALSE(answers.asked[0].checkEnabled);
}

TEST(GuiExports, QuestionsAnswerYesOnlyForYes) {
    auto ask = library->Get<gui_entry::SendRenderQuestion>("SendRenderQuestion");
    DialogAnswers answers;
    answers.Play(DialogAnswers::Pressing(wxID_YES));
    answers.Play(DialogAnswers::Pressing(wxID_NO));
    answers.Play([](wxDialog* dialog) { dialog->Close(false); });
    answers.Play(DialogAnswers::Pressing(wxID_YES));

    EXPECT_TRUE(ask(L"Render Timeout. Continue to wait?"));
    EXPECT_FALSE(ask(L"Render Timeout. Continue to wait?"));
    EXPECT_FALSE(ask(L"Closed without an answer?"));
    EXPECT_TRUE(ask(nullptr));

    ASSERT_EQ(answers.asked.size(), 4u);
    EXPECT_EQ(answers.asked[0].title, "Question...");
    EXPECT_EQ(answers.asked[0].message, "Render Timeout. Continue to wait?");
    EXPECT_EQ(answers.asked[3].message, "");
    EXPECT_TRUE(LogText().Contains("Closed without an answer?"));
}

TEST(GuiExports, RenderDialogOpensOneRenderWindowThatClosingHides) {
    RecordingContext context;
    context.recordsAsks = true;
    const auto shown = [] {
        wxWindow* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel() == "Orvelle Render") found = window;
        return found;
    };
    library->Get<gui_entry::OpenRenderDialog>("OpenRenderDialog")(&context);
    wxWindow* window = shown();
    ASSERT_NE(window, nullptr);
    library->Get<gui_entry::OpenRenderDialog>("OpenRenderDialog")(&context);
    EXPECT_EQ(shown(), window) << "asked again, the same window comes back";
    library->Get<gui_entry::ResetDialogs>("ResetDialogs")(&context);
    EXPECT_EQ(shown(), window) << "a new model keeps the render window";
    window->Close();
    EXPECT_EQ(shown(), nullptr) << "closing hides it";
}

TEST(GuiExports, OptionsDialogOpensOneOptionsWindowAndResetDialogsClosesIt) {
    RecordingContext context;
    context.recordsAsks = true;
    const auto shown = [] {
        wxWindow* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel() == "Orvelle Options") found = window;
        return found;
    };
    library->Get<gui_entry::OpenOptionsDialog>("OpenOptionsDialog")(&context);
    wxWindow* window = shown();
    ASSERT_NE(window, nullptr);
    library->Get<gui_entry::OpenOptionsDialog>("OpenOptionsDialog")(&context);
    EXPECT_EQ(shown(), window) << "asked again, the open window comes back";
    library->Get<gui_entry::ResetDialogs>("ResetDialogs")(&context);
    PumpFor(orvelle::testkit::WaitLimit(), [&] { return shown() == nullptr; });
    EXPECT_EQ(shown(), nullptr);
}

TEST(GuiExports, LightDialogOpensOneLightEditorAndResetDialogsClosesIt) {
    RecordingContext context;
    context.recordsAsks = true;
    const auto shown = [] {
        wxWindow* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel() == "Light Editor") found = window;
        return found;
    };
    library->Get<gui_entry::OpenLightDialog>("OpenLightDialog")(nullptr, &context);
    wxWindow* window = shown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetSize(), wxSize(500, 400));
    library->Get<gui_entry::OpenLightDialog>("OpenLightDialog")(nullptr, &context);
    EXPECT_EQ(shown(), window) << "asked again, the open editor comes back";
    library->Get<gui_entry::ResetDialogs>("ResetDialogs")(&context);
    PumpFor(orvelle::testkit::WaitLimit(), [&] { return shown() == nullptr; });
    EXPECT_EQ(shown(), nullptr);
}

TEST(GuiExports, MaterialDialogShowsOneEditorThatResetDialogsEmptiesAndHides) {
    RecordingContext context;
    context.recordsAsks = true;
    const auto shown = [] {
        wxWindow* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel() == "Material Editor") found = window;
        return found;
    };
    library->Get<gui_entry::OpenMaterialDialog>("OpenMaterialDialog")(nullptr, &context);
    wxWindow* editor = shown();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(context.log, (std::vector<std::string>{"valid?", "get operation", "start (ov) Initialize Material Editor",
                                                     "valid?", "get operation", "commit"}))
        << "opened empty inside one undo step";
    library->Get<gui_entry::OpenMaterialDialog>("OpenMaterialDialog")(nullptr, &context);
    EXPECT_EQ(shown(), editor) << "asked again, the same editor comes back";
    library->Get<gui_entry::ResetDialogs>("ResetDialogs")(&context);
    PumpFor(orvelle::testkit::WaitLimit(), [&] { return shown() == nullptr; });
    EXPECT_EQ(shown(), nullptr);
}

// A quit on a full disk: the stores on disk stay as they were, nothing of the
// new ones is left beside them, and a box names each file and why.
TEST(GuiExports, KillGuiOnAFullDiskKeepsTheStoresAndSaysWhichAndWhy) {
    const wxString options = home->DataFile("options.xml");
    const wxString layouts = home->DataFile("layouts.dat");
    for (const wxString& file : {options, layouts}) {
        wxFile earlier(file, wxFile::write);
        earlier.Write(wxString("earlier ") + file);
    }
    wxArrayString before;
    wxDir::GetAllFiles(home->DataFile(""), &before, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    ASSERT_NE(library->Get<gui_entry::GetUIHelperObject>("GetUIHelperObject")(), nullptr) << "a controller to quit";
    DialogAnswers answers;
    answers.Play(DialogAnswers::Pressing(wxID_OK));
    {
        orvelle::testkit::FullDisk full(16);
        library->Get<gui_entry::KillGui>("KillGui")();
    }
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].title, "Settings not saved...");
    const wxString reason = " (" + wxSysErrorMsgStr(EFBIG) + ")";
    EXPECT_TRUE(answers.asked[0].message.Contains(options + reason)) << answers.asked[0].message;
    EXPECT_TRUE(answers.asked[0].message.Contains(layouts + reason)) << answers.asked[0].message;
    for (const wxString& file : {options, layouts}) {
        wxString text;
        EXPECT_TRUE(wxFile(file).ReadAll(&text));
        EXPECT_EQ(text, "earlier " + file);
    }
    wxArrayString after;
    wxDir::GetAllFiles(home->DataFile(""), &after, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(after, before) << "no partial file is left";
    // What asks after the closed controller gets a new one, as a host that reopens a window would, at once.
    EXPECT_NE(library->Get<gui_entry::GetUIHelperObject>("GetUIHelperObject")(), nullptr);
}

// A window asked for right after KillGui, before the closed controller has gone at the idle pass: it gets a controller
// of its own, whose settings the next KillGui saves rather than taking it for the closed one.
TEST(GuiExports, AControllerAskedForRightAfterKillGuiIsSavedByTheNextKillGui) {
    const wxString options = home->DataFile("options.xml");
    const wxString layouts = home->DataFile("layouts.dat");
    auto getHelper = library->Get<gui_entry::GetUIHelperObject>("GetUIHelperObject");
    orvelle::iface::IUIHelper* closed = getHelper();
    ASSERT_NE(closed, nullptr);
    library->Get<gui_entry::KillGui>("KillGui")();
    wxRemoveFile(options);
    wxRemoveFile(layouts);
    EXPECT_NE(getHelper(), nullptr) << "no idle pass has run: the closed controller is still there";
    library->Get<gui_entry::KillGui>("KillGui")();
    EXPECT_TRUE(wxFileExists(options));
    EXPECT_TRUE(wxFileExists(layouts));
}

namespace {

// The extension's quit sequence: KillGui twice, then the unload. Says on the error output what went wrong and
// answers how many things did.
int QuitSequenceProblems() {
    int problems = 0;
    const auto problem = [&problems](const char* what) {
        std::fprintf(stderr, "%s\n", what);
        ++problems;
    };
    const wxString options = home->DataFile("options.xml");
    const wxString layouts = home->DataFile("layouts.dat");
    if (!library->Get<gui_entry::GetUIHelperObject>("GetUIHelperObject")()) problem("no controller to quit");
    wxRemoveFile(options);
    wxRemoveFile(layouts);

    library->Get<gui_entry::KillGui>("KillGui")();
    if (!wxFileExists(options) || !wxFileExists(layouts)) problem("KillGui did not save the options and layouts");

    // Whatever is written from here on would be a second save.
    wxRemoveFile(options);
    wxRemoveFile(layouts);
    library->Get<gui_entry::KillGui>("KillGui")();
    if (!win32::FreeLibrary(library->module)) problem("the library did not unload");
    library->module = nullptr;
    if (wxFileExists(options) || wxFileExists(layouts)) problem("the second KillGui or the unload saved again");
    delete home;
    home = nullptr;
    return problems;
}

} // namespace

// The unload stops the toolkit for good: the sequence runs in a process of its own, which starts the library as
// every case's process does.
TEST(GuiExportsDeathTest, KillGuiTwiceThenUnloadSavesOptionsAndLayoutsOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(QuitSequenceProblems()), testing::ExitedWithCode(0), "");
}

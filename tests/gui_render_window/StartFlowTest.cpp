// The render window's commands: the checks and questions before a render
// starts, the image and host-view saves, and the scene export with its
// questions, its result and the working folder it borrows.

#include "WindowFixture.h"

#include "DisplayImage.h"
#include "FullDisk.h"
#include "PathsManager.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "TestWait.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cerrno>
#include <functional>
#include <optional>

namespace {

// The loop in the first test puts this preset back before every case, and the "default accepted"
// case expects the preset to end up as exactly this text after the user takes the offered default.
constexpr const wchar_t* kLowPreset = L"RenderSettings/Express/1) Easy/02. Low.xml";
// Filter indices of the image filter.
constexpr int kAllFilter = 1;
// With a bare typed name, index 1 (All) gets ".jpg" added and index 3 gets ".png", as the
// save-method and animation cases expect.
constexpr int kPngFilter = 3;

// Asks the paths manager for the file it finds for a plug-in-relative name, so the expected log
// line follows wherever the plug-in folder lies on this machine.
wxString Plugin(const wxString& relative) {
    return PathsManager::Get()->FindValidPath(relative);
}

// Opening with "w" creates the file or empties it, and one byte is written, so a frame file exists
// for the overwrite questions; the file closes when the wxFFile goes out of scope.
void Touch(const wxString& path) {
    wxFFile file(path, "w");
    file.Write("x");
}

// Adds to the base fixture a scratch folder for each test; the render, dialogs and window used
// below are the base fixture's.
class StartFlowTest : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        // The base setup runs first because TestFolder comes from it; the folder is removed and
        // made again so files from an earlier run cannot bring up "Files exist...".
        folder = TestFolder() + "/start";
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        render.preset = kLowPreset;
    }
    wxString In(const wxString& name) const { return folder + "/" + name; }
    // The mode the render object was started with, or -1.
    int StartedMode() const {
        // rfind at position 0 is a prefix test; the character after "start " is read as one digit,
        // so "start 1" gives 1, and the first matching call wins.
        for (const std::string& call : render.log.calls)
            if (call.rfind("start ", 0) == 0) return call[6] - '0';
        return -1;
    }
    // Clicks the button as a user would; the scripted dialogs answer every question the command
    // asks before this returns.
    static void Send(ovOnyxButton* control) { control->Click(); }

    wxString folder;
};

} // namespace

// Table of start cases; the window and render object persist across rows, so the loop below resets
// everything a row may change before running it.
TEST_F(StartFlowTest, EachStartAsksWhatItNeedsAndStartsOnlyWhenItMay) {
    struct Case {
        const char* name;
        std::function<void(StartFlowTest&)> setup;
        std::function<void(StartFlowTest&)> answers;
        std::vector<wxString> asked; // dialog titles in order
        int mode;                    // -1: no render started
        const char* logged;          // a log line starting so; empty for none
        std::function<void(StartFlowTest&)> check;
    };
    const Case cases[] = {
        {"stored preset from another machine is found here and kept",
         [](StartFlowTest& t) {
             // A Windows path from another machine: the stored text must stay as it is, while the
             // render is started with the matching file found under this machine's plug-in folder.
             t.render.preset = L"C:\\Plugins\\Orvelle\\RenderSettings\\Express\\1) Easy\\03. Medium.xml";
         },
         [](StartFlowTest&) {},
         {},
         0,
         "Render Started 500x500 ",
         [](StartFlowTest& t) {
             EXPECT_EQ(t.render.preset, L"C:\\Plugins\\Orvelle\\RenderSettings\\Express\\1) Easy\\03. Medium.xml");
             EXPECT_TRUE(Logged("Render Started 500x500 " + Plugin("RenderSettings/Express/1) Easy/03. Medium.xml")))
                 << "the file found here is used";
         }},
        {"missing preset declined",
         [](StartFlowTest& t) { t.render.preset = L"Presets/gone.xml"; },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_NO); },
         {"No selected preset..."},
         -1,
         "Render canceled: No selected preset.",
         [](StartFlowTest& t) {
             // Declining leaves the stored preset untouched, and no render starts.
             EXPECT_EQ(t.render.preset, L"Presets/gone.xml");
         }},
        {"missing preset, default accepted",
         [](StartFlowTest& t) { t.render.preset = L"Presets/gone.xml"; },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_YES); },
         {"No selected preset..."},
         0,
         "Render Started",
         [](StartFlowTest& t) {
             EXPECT_EQ(t.render.preset, kLowPreset) << "the user's answer, as the plug-in folder names it";
         }},
        {"animation without base name: asked, jpg added",
         [](StartFlowTest& t) { t.render.frameManager.content = 1; },
         [](StartFlowTest& t) { t.dialogs.File(t.In("walk"), kAllFilter); },
         {"Select the animation base name"},
         0,
         "",
         [](StartFlowTest& t) {
             // "walk" typed with the All filter comes back as "walk.jpg".
             EXPECT_EQ(wxString(t.render.frameManager.filename), t.In("walk.jpg"));
         }},
        {"animation base name dialog cancelled",
         [](StartFlowTest& t) { t.render.frameManager.content = 1; },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_CANCEL); },
         {"Select the animation base name"},
         -1,
         "",
         nullptr},
        {"existing first frame, overwrite declined",
         [](StartFlowTest& t) {
             t.render.frameManager.content = 1;
             // The first frame's file is the base name, the frame number padded to four digits,
             // then the extension: frame 0 of "walk.png" is "walk0000.png".
             t.render.frameManager.filename = t.In("walk.png").ToStdWstring();
             Touch(t.In("walk0000.png"));
         },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_NO); },
         {"Files exist..."},
         -1,
         "Render canceled: No specified animation base name.",
         [](StartFlowTest& t) {
             EXPECT_EQ(t.Status(1), "Files exist; won't overwrite...");
         }},
        {"frames numbered from the starting frame: its file is looked for",
         [](StartFlowTest& t) {
             t.render.frameManager.content = 1;
             // With the starting frame at 100 the file looked for is "walk0100.png", not frame
             // 0's.
             t.render.frameManager.framePreset = 100;
             t.render.frameManager.filename = t.In("walk.png").ToStdWstring();
             Touch(t.In("walk0100.png"));
         },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_NO); },
         {"Files exist..."},
         -1,
         "Render canceled: No specified animation base name.",
         nullptr},
        {"base name without extension looks for the jpg frame",
         [](StartFlowTest& t) {
             t.render.frameManager.content = 1;
             // A base name with no extension is checked against the jpg frame; answering Yes
             // starts the render in mode 0.
             t.render.frameManager.filename = t.In("walk").ToStdWstring();
             Touch(t.In("walk0000.jpg"));
         },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_YES); },
         {"Files exist..."},
         0,
         "",
         nullptr},
        {"remembered No cancels without asking",
         [](StartFlowTest& t) {
             t.render.frameManager.content = 1;
             t.render.frameManager.filename = t.In("walk.png").ToStdWstring();
             Touch(t.In("walk0000.png"));
             // A remembered No for "AnimationOverwrite" takes the place of the question, so no
             // dialog is asked and the start is cancelled.
             OptionsManager::Get().SetDialogAnswer("AnimationOverwrite", wxID_NO);
         },
         [](StartFlowTest&) {},
         {},
         -1,
         "Render canceled: No specified animation base name.",
         nullptr},
        {"save method 1, name typed bare with All: jpg",
         [](StartFlowTest&) { OptionsManager::Get().SaveMethod = 1; },
         [](StartFlowTest& t) { t.dialogs.File(t.In("shot"), kAllFilter); },
         {"Save image..."},
         0,
         "",
         [](StartFlowTest& t) {
             EXPECT_EQ(OptionsManager::Get().GetSaveFileName(), t.In("shot.jpg"));
         }},
        {"save method 1, name typed bare with PNG: png",
         [](StartFlowTest&) { OptionsManager::Get().SaveMethod = 1; },
         [](StartFlowTest& t) { t.dialogs.File(t.In("shot"), kPngFilter); },
         {"Save image..."},
         0,
         "",
         [](StartFlowTest& t) {
             EXPECT_EQ(OptionsManager::Get().GetSaveFileName(), t.In("shot.png"));
         }},
        {"save method 1, dialog cancelled: renders without a name",
         [](StartFlowTest&) {
             OptionsManager::Get().SaveMethod = 1;
             // An earlier name is set first, so the check below shows that a cancelled dialog
             // clears it rather than leaving it.
             OptionsManager::Get().SetSaveFileName("/earlier/start.png");
         },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_CANCEL); },
         {"Save image..."},
         0,
         "",
         [](StartFlowTest&) {
             EXPECT_TRUE(OptionsManager::Get().GetSaveFileName().empty());
         }},
        {"timed save method, dialog cancelled: no render",
         [](StartFlowTest&) { OptionsManager::Get().SaveMethod = 3; },
         [](StartFlowTest& t) {
             // Save method 3 does not render without a name: the cancel is followed by a notice
             // box, "No filename specified for Save", which the OK answers.
             t.dialogs.Button(wxID_CANCEL);
             t.dialogs.Button(wxID_OK);
         },
         {"Save image...", "No filename specified for Save"},
         -1,
         "Render canceled: No specified progressive save name.",
         nullptr},
        {"selection rendered alone",
         [](StartFlowTest& t) { t.render.selection = true; },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_YES); },
         {"Selection..."},
         1,
         "",
         nullptr},
        {"selection, whole model",
         [](StartFlowTest& t) { t.render.selection = true; },
         [](StartFlowTest& t) { t.dialogs.Button(wxID_NO); },
         {"Selection..."},
         0,
         "",
         nullptr},
    };
    // Each row runs in this order: reset shared state, the row's setup, its scripted answers, the
    // click, the checks, then the stop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render.log.calls.clear();
        render.preset = kLowPreset;
        render.selection = false;
        render.frameManager.content = 0;
        render.frameManager.filename.clear();
        render.frameManager.framePreset = 0;
        OptionsManager::Get().SaveMethod = 0;
        OptionsManager::Get().ClearDialogAnswers();
        LogLines().clear();
        dialogs.asked.clear();
        c.setup(*this);
        c.answers(*this);
        Send(window->GetStartButton());
        EXPECT_EQ(dialogs.Titles(), c.asked);
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(StartedMode(), c.mode);
        EXPECT_EQ(Manager().GetState(), c.mode < 0 ? RenderManager::Idle : RenderManager::Rendering);
        // An empty expected log text has '\0' as its first character, so that row skips the log
        // check.
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        if (c.check) c.check(*this);
        // The render is stopped and its finish and frame notices are sent, then the window is
        // turned until the manager is Idle; otherwise the next row would click Start on a running
        // render.
        Manager().Stop();
        Manager().NotifyFinished();
        Manager().NotifyFrameReady();
        ASSERT_TRUE(
            TurnUntil([&] { return Manager().GetState() == RenderManager::Idle; }, orvelle::testkit::WaitLimit()));
        // The folder is emptied again so that files a row created cannot bring up questions in the
        // next one.
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
}

TEST_F(StartFlowTest, TheImageIsSavedTheWayItsExtensionSays) {
    // Before any picture is shown, Save still asks for a file, then a "No Image..." box answered
    // with OK, and nothing is written.
    dialogs.File(In("early.png"));
    dialogs.Button(wxID_OK);
    Send(window->GetSaveButton());
    EXPECT_EQ(dialogs.Titles(), (std::vector<wxString>{"Save image...", "No Image..."}))
        << "nothing shown yet: nothing to save";
    EXPECT_FALSE(wxFileExists(In("early.png")));

    // A 40 by 30 picture is set and the refresh handler is called directly so the window has an
    // image to save.
    render.SetPicture(40, 30, 0.25f);
    wxCommandEvent refresh(wxEVT_MENU);
    window->OnRefreshImage(refresh);
    struct Case {
        const char* file;
        bool written;
        const char* notice; // empty for none
    };
    const Case cases[] = {
        {"view.png", true, ""},
        {"view.jpg", true, ""},
        {"float.hdr", true, ""},
        {"float.exr", true, ""},
        // Upper case is no float save: the 8-bit way knows no HDR writer.
        {"upper.HDR", false, "Save Failed..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.asked.clear();
        dialogs.File(In(c.file));
        // A notice box is scripted only for rows that expect one, so an unexpected box fails
        // through the dialog hook.
        if (*c.notice) dialogs.Button(wxID_OK);
        Send(window->GetSaveButton());
        EXPECT_EQ(wxFileExists(In(c.file)), c.written);
        EXPECT_EQ(dialogs.asked.size(), *c.notice ? 2u : 1u);
        if (*c.notice) {
            EXPECT_EQ(dialogs.asked.back().title, c.notice);
        }
    }
    // The png is read back to show a real image of the picture's width was written.
    wxImage png(In("view.png"));
    ASSERT_TRUE(png.IsOk());
    EXPECT_EQ(png.GetWidth(), 40);
    // A cancelled dialog saves nothing and asks nothing more.
    dialogs.asked.clear();
    // Cancelling the file dialog must end the save: only that one dialog is recorded.
    dialogs.Button(wxID_CANCEL);
    Send(window->GetSaveButton());
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

// The user's own save on a full disk, in every format: the earlier picture
// stays byte for byte, nothing of the new one is left beside it, and both a
// box and the status line name the file and the reason.
TEST_F(StartFlowTest, AFullDiskKeepsTheEarlierPictureAndTheBoxAndTheStatusLineSayWhy) {
    render.SetPicture(40, 30, 0.25f);
    wxCommandEvent refresh(wxEVT_MENU);
    window->OnRefreshImage(refresh);
    // The system's own text for a file that is too large is the reason the box and the status line
    // must quote.
    const wxString reason = wxSysErrorMsgStr(EFBIG);
    auto bytes = [&](const wxString& name) {
        wxFFile file(In(name), "rb");
        wxString text;
        // Reading as ISO-8859-1 turns each byte into one character, so comparing the strings
        // compares the files byte for byte.
        file.ReadAll(&text, wxConvISO8859_1);
        return text;
    };
    auto listing = [&] {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        // Sorted, so two listings compare equal whatever order the folder is read in.
        files.Sort();
        return files;
    };
    for (const char* name : {"view.png", "view.jpg", "view.bmp", "view.tif", "view.hdr", "view.exr"}) {
        SCOPED_TRACE(name);
        // A normal save comes first, to have an earlier picture of the same name that the failed
        // save must leave alone.
        dialogs.File(In(name));
        Send(window->GetSaveButton());
        const wxString earlier = bytes(name);
        ASSERT_FALSE(earlier.empty());
        const wxArrayString before = listing();
        dialogs.asked.clear();
        dialogs.File(In(name));
        dialogs.Button(wxID_OK);
        {
            // The full disk lasts only for this block, so the reads and listings that follow run
            // outside it.
            orvelle::testkit::FullDisk full(32);
            Send(window->GetSaveButton());
        }
        EXPECT_EQ(bytes(name), earlier);
        EXPECT_EQ(listing(), before) << "no partial file is left";
        ASSERT_EQ(dialogs.asked.size(), 2u);
        EXPECT_EQ(dialogs.asked.back().title, "Save Failed...");
        EXPECT_TRUE(dialogs.asked.back().message.Contains(In(name) + "\n" + reason)) << dialogs.asked.back().message;
        // The status text is "Save failed:", then the path with no space before it, then the
        // reason in brackets.
        EXPECT_EQ(Status(1), "Save failed:" + In(name) + " (" + reason + ")");
    }
}

TEST_F(StartFlowTest, TheHostViewIsSavedByTheExtension) {
    // A bare "host" with the All filter reaches the host as "host.jpg".
    dialogs.File(In("host"), kAllFilter);
    wxCommandEvent event(wxEVT_MENU);
    window->OnSaveHostView(event);
    EXPECT_EQ(wxString(render.viewPath), In("host.jpg"));
}

// A view the host did not write is told as every other failed save: the status line and
// a box name the file and why, a full disk in the system's words.
TEST_F(StartFlowTest, AHostViewThatWasNotWrittenIsTold) {
    struct Case {
        const char* name;
        wxString path;
        bool written;
        bool fullDisk;
        wxString reason;
    } cases[] = {
        {"written", In("view.png"), true, false, ""},
        {"refused by the host", In("view.png"), false, false, "the modeller could not write the view's picture"},
        {"a full disk", In("view.png"), false, true, wxSysErrorMsgStr(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tells the fake host whether its write of the view succeeds.
        render.saveResult = c.written;
        dialogs.asked.clear();
        dialogs.File(c.path, kAllFilter);
        if (!c.written) dialogs.Button(wxID_OK);
        wxCommandEvent event(wxEVT_MENU);
        {
            // The full disk is made only for its row and ends with this block.
            std::optional<orvelle::testkit::FullDisk> full;
            if (c.fullDisk) full.emplace(32);
            window->OnSaveHostView(event);
        }
        // In every row the folder is left empty: FindFirst gives an empty string when it finds no
        // file.
        EXPECT_EQ(wxDir::FindFirst(folder, "*", wxDIR_FILES | wxDIR_HIDDEN), wxString()) << "nothing is left beside";
        EXPECT_EQ(wxString(render.viewPath), c.path);
        if (c.written) {
            EXPECT_EQ(dialogs.asked.size(), 1u) << "only the file was asked for";
            EXPECT_FALSE(Status(1).StartsWith("Save failed:")) << Status(1);
            continue;
        }
        ASSERT_EQ(dialogs.asked.size(), 2u);
        EXPECT_EQ(dialogs.asked.back().title, "Save Failed...");
        EXPECT_TRUE(dialogs.asked.back().message.Contains(c.path + "\n" + c.reason)) << dialogs.asked.back().message;
        EXPECT_TRUE(Status(1).StartsWith("Save failed:" + c.path + " (" + c.reason)) << Status(1);
    }
}

TEST_F(StartFlowTest, ExportAsksItsQuestionsAndSaysCompleteOnlyWhenTheSceneWasWritten) {
    struct Case {
        const char* name;
        bool selection;
        bool result;
        // Flag values as the rows give them: selection only adds 1 and resource files add 2, so
        // Yes to both is 3.
        std::vector<int> answers; // after the file dialog
        int mode;                 // the export's flags
        const char* message;
    };
    const Case cases[] = {
        {"no selection: only the resource question", false, true, {wxID_NO}, 0, "Export Complete..."},
        {"selection and resources", true, true, {wxID_YES, wxID_YES}, 3, "Export Complete..."},
        {"failed export", false, false, {wxID_NO}, 0, "Export Failed..."},
    };
    // The working folder before any export, to check each export puts it back.
    const wxString before = wxGetCwd();
    // As the extension's build does: its status text reaches the window queued.
    wxEvtHandler messages;
    // The status text is queued on a separate handler during the export, so it reaches the window
    // only when events are turned after the export returns.
    render.onExport = [&] {
        messages.CallAfter([&] { window->ShowStatusMessage("Geometry Processing Time: 0 (s)"); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render.log.calls.clear();
        render.selection = c.selection;
        render.exportResult = c.result;
        dialogs.asked.clear();
        // "scene" typed with filter 0 is exported as "scene.xml".
        dialogs.File(In("scene"), 0);
        for (int answer : c.answers) dialogs.Button(answer);
        Send(window->GetExportButton());
        EXPECT_EQ(render.log.Count("export " + std::to_string(c.mode)), 1);
        EXPECT_EQ(wxString(render.exportPath), In("scene.xml"));
        // The file dialog always comes first and the resource question always last, with or
        // without a selection.
        EXPECT_EQ(dialogs.asked.front().title, "Export Kerkythea XML...");
        EXPECT_EQ(dialogs.asked.back().title, "Resource Files...");
        // The outcome stays readable once the queued texts have come.
        Turns(5);
        EXPECT_EQ(Status(1), c.message);
        // With resource files the engine writes in the scene's folder; without them it stays in
        // the earlier working folder.
        EXPECT_EQ(render.exportFolder, (c.mode & 2) ? folder : before) << "the folder the engine wrote in";
        EXPECT_EQ(wxGetCwd(), before);
    }
    // Remembered answers: nothing is asked but the file.
    OptionsManager::Get().SetDialogAnswer("SelectedOnly", wxID_NO);
    OptionsManager::Get().SetDialogAnswer("ExportImages", wxID_YES);
    dialogs.asked.clear();
    dialogs.File(In("quiet.kzx"), 1);
    Send(window->GetExportButton());
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(render.log.calls.back(), "export 2");
    // The callback refers to this test's locals by reference, so it is cleared before they go.
    render.onExport = nullptr;
}

TEST_F(StartFlowTest, TheWorkingFolderComesBackWhenTheExportFails) {
    const wxString before = wxGetCwd();
    render.exportThrows = true;
    // With flags 2 the export moves into the scene's folder and then throws; the working folder
    // must still be put back.
    EXPECT_THROW(window->ExportSceneToFile(In("scene.xml"), 2), std::runtime_error);
    EXPECT_EQ(render.exportFolder, folder);
    EXPECT_EQ(wxGetCwd(), before);
}

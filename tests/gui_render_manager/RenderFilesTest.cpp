// The files a render writes by itself: names, formats, frames and timed saves.

#include "DialogAnswers.h"
#include "FullDisk.h"
#include "KillLoop.h"
#include "ManagerFixture.h"
#include "RenderImageFiles.h"
#include "SavedPictures.h"

#include <wx/ffile.h>
#include <wx/filename.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows.
#include <FreeImage.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// A fresh folder per test under the run's temporary folder.
class FilesTest : public ManagerTest {
protected:
    // Each test gets a folder named after itself, removed and made again so files from an earlier
    // run do not show in Files; a parameterised name such as SavesWhenDue/EveryTenMinutes gives a
    // nested folder, which create_directories makes.
    void SetUp() override {
        ManagerTest::SetUp();
        folder = fs::path(TestFolder()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // Every name a test passes is taken relative to its own folder.
    wxString In(const std::string& name) const { return wxString((folder / name).string()); }
    // The single byte "x" is what TimedSaveWaitsForTheFirstPass looks for to see the earlier file
    // kept.
    void Touch(const std::string& name) const { wxFFile(In(name), "w").Write("x"); }
    // The manager reads the save method and file from the shared options singleton, which
    // ManagerTest::SetUp resets.
    void UseSaveMethod(int method, const wxString& path) {
        OptionsManager::Get().SaveMethod = method;
        OptionsManager::Get().SetSaveFileName(path);
    }
    // One single render end to end: start, the engine's end reported on the UI thread, and back to
    // Idle.
    void RenderOnce() {
        ASSERT_TRUE(manager.Start(0));
        FinishFrame();
        ASSERT_EQ(manager.GetState(), RenderManager::Idle);
    }
    // A missing file gives an empty string, so comparisons need no separate existence check.
    std::string Bytes(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Sorted, so the result can be compared with a literal list whatever order the directory
    // yields.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The status texts announced, in order.
    std::vector<std::string> Statuses() const { return EventsStartingWith("status "); }

    fs::path folder;
};

// ---- Names ----

TEST(RenderFileNames, DefaultExtensionAndFrameNumbers) {
    struct Case {
        wxString in;
        int frame;
        wxString withExtension;
        wxString frameName;
    };
    // The frame number goes before the last extension only, padded to four digits (7 becomes 0007)
    // and kept whole past that (12345); a path with no extension gets .jpg in both results.
    const Case cases[] = {
        {"/out/render", 0, "/out/render.jpg", "/out/render0000.jpg"},
        {"/out/render.png", 7, "/out/render.png", "/out/render0007.png"},
        {"/out/shot.png", 100, "/out/shot.png", "/out/shot0100.png"},
        {"/out/shot.png", 12345, "/out/shot.png", "/out/shot12345.png"},
        {"/out/my.scene.tif", 1, "/out/my.scene.tif", "/out/my.scene0001.tif"},
        {"/out/frames/walk", 3, "/out/frames/walk.jpg", "/out/frames/walk0003.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithDefaultExtension(c.in), c.withExtension) << c.in;
        EXPECT_EQ(FrameFileName(c.in, c.frame), c.frameName) << c.in;
    }
}

TEST(RenderFileNames, FloatFormatsByExtensionInAnyCase) {
    // Only the last extension counts, in any letter case: a.hdr.png is not a float file, and a
    // bare hdr has no extension.
    for (const char* name : {"a.hdr", "a.HDR", "a.exr", "a.Exr"}) EXPECT_TRUE(IsFloatImageFile(name)) << name;
    for (const char* name : {"a.png", "a.jpg", "hdr", "a.hdr.png", "a"}) EXPECT_FALSE(IsFloatImageFile(name)) << name;
}

// The plain name is returned while it is free; after that the lowest unused number from 0001, so
// 0002 fills the gap although 0003 exists.
TEST_F(FilesTest, FirstFreeNumberedNameSkipsTakenNumbers) {
    EXPECT_EQ(FirstFreeNumberedName(In("render.png")), In("render.png"));
    Touch("render.png");
    EXPECT_EQ(FirstFreeNumberedName(In("render.png")), In("render0001.png"));
    Touch("render0001.png");
    Touch("render0003.png");
    EXPECT_EQ(FirstFreeNumberedName(In("render.png")), In("render0002.png"));
}

TEST(TimedSaveSchedule, DueTimes) {
    struct Case {
        int method;
        int elapsedSeconds;
        int lastSeconds;
        bool due;
    };
    // Per the cases, method 2 is due once elapsed minus last reaches 600 s (1200 - 600 = 600 is
    // due, 1259 - 660 = 599 is not), methods 3 and 4 at 3600 s (7000 - 3600 = 3400 is not), and
    // methods 0, 1 and 5 are not due at these times.
    const Case cases[] = {
        {0, 7200, 0, false},    {1, 7200, 0, false},    {2, 599, 0, false},    {2, 600, 0, true},
        {2, 1199, 600, false},  {2, 1200, 600, true},   {2, 1259, 660, false}, {3, 3599, 0, false},
        {3, 3600, 0, true},     {3, 7199, 3600, false}, {3, 7200, 3600, true}, {4, 3600, 0, true},
        {4, 7000, 3600, false}, {5, 99999, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimedSaveDue(c.method, wxTimeSpan::Seconds(c.elapsedSeconds), wxTimeSpan::Seconds(c.lastSeconds)),
                  c.due)
            << "method " << c.method << " at " << c.elapsedSeconds << "s, last " << c.lastSeconds << "s";
}

// ---- The end of a single render ----

TEST_F(FilesTest, EachFormatIsWrittenWhenTheRenderEnds) {
    struct Case {
        const char* name;
        wxBitmapType type;
        FREE_IMAGE_FORMAT floatFormat;
    };
    // Formats given a FREE_IMAGE_FORMAT are checked through FreeImage; the others are loaded with
    // the toolkit as the given bitmap type.
    const Case cases[] = {
        {"render.jpg", wxBITMAP_TYPE_JPEG, FIF_UNKNOWN},  {"render.png", wxBITMAP_TYPE_PNG, FIF_UNKNOWN},
        {"render.bmp", wxBITMAP_TYPE_BMP, FIF_UNKNOWN},   {"render.tif", wxBITMAP_TYPE_TIFF, FIF_UNKNOWN},
        {"render.tiff", wxBITMAP_TYPE_TIFF, FIF_UNKNOWN}, {"render.hdr", wxBITMAP_TYPE_INVALID, FIF_HDR},
        {"render.exr", wxBITMAP_TYPE_INVALID, FIF_EXR},
    };
    // A 12 x 9 picture, so each written file can be checked for that size.
    render.SetPicture(12, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSaveMethod(1, In(c.name));
        events.clear();
        RenderOnce();
        ASSERT_TRUE(wxFileExists(In(c.name)));
        // The save's own status comes just before the last status of the render.
        EXPECT_EQ(Statuses().at(Statuses().size() - 2), "status Saved to:" + In(c.name).ToStdString());
        if (c.floatFormat != FIF_UNKNOWN) {
            EXPECT_EQ(FreeImage_GetFileType(In(c.name).utf8_str(), 0), c.floatFormat);
            FIBITMAP* bitmap = FreeImage_Load(c.floatFormat, In(c.name).utf8_str(), 0);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(FreeImage_GetWidth(bitmap), 12u);
            EXPECT_EQ(FreeImage_GetHeight(bitmap), 9u);
            FreeImage_Unload(bitmap);
        } else {
            wxImage written;
            ASSERT_TRUE(written.LoadFile(In(c.name), c.type));
            EXPECT_EQ(written.GetSize(), wxSize(12, 9));
        }
    }
}

TEST_F(FilesTest, PathWithoutExtensionGetsJpg) {
    UseSaveMethod(1, In("render"));
    RenderOnce();
    EXPECT_EQ(Files(), (std::vector<std::string>{"render.jpg"}));
}

// With render.png and render0001.png taken, method 4 writes render0002.png, yet the status names
// the path as it was set.
TEST_F(FilesTest, NoOverwriteMethodWritesTheNextNumberAndNamesThePathAsSet) {
    Touch("render.png");
    Touch("render0001.png");
    UseSaveMethod(4, In("render.png"));
    RenderOnce();
    EXPECT_EQ(Files(), (std::vector<std::string>{"render.png", "render0001.png", "render0002.png"}));
    EXPECT_TRUE(wxImage(In("render0002.png")).IsOk());
    EXPECT_EQ(Statuses().at(Statuses().size() - 2), "status Saved to:" + In("render.png").ToStdString());
}

TEST_F(FilesTest, ManualMethodOrEmptyPathSavesNothing) {
    // Method 0 saves nothing at the end, and method 1 with an empty path has nowhere to save; both
    // renders still return to Idle.
    UseSaveMethod(0, In("render.png"));
    RenderOnce();
    UseSaveMethod(1, wxString());
    RenderOnce();
    EXPECT_TRUE(Files().empty());
}

TEST_F(FilesTest, FailedSaveIsReportedAsFailed) {
    // A folder that does not exist, an unknown extension, and a float format into a missing
    // folder.
    for (const char* target : {"missing/render.png", "render.xyz", "missing/render.hdr"}) {
        SCOPED_TRACE(target);
        UseSaveMethod(1, In(target));
        events.clear();
        LogLines().clear();
        RenderOnce();
        EXPECT_FALSE(wxFileExists(In(target)));
        for (const auto& status : Statuses()) EXPECT_EQ(status.find("Saved to:"), std::string::npos) << status;
        // The end of the render does not cover the failure up.
        EXPECT_EQ(Statuses().back().rfind("status Save failed:" + In(target).ToStdString() + " (", 0), 0u)
            << Statuses().back();
        // The failure must also reach the log, naming the target path.
        bool reported = false;
        for (const auto& line : LogLines()) reported |= line.Contains(In(target));
        EXPECT_TRUE(reported);
    }
}

// The automatic save at the end of a render, on a full disk, in every format:
// the earlier picture stays byte for byte, nothing of the new one is left,
// and the status line the render ends with names the file and the reason.
TEST_F(FilesTest, AFullDiskAtTheEndKeepsTheEarlierPictureAndTheStatusSaysWhy) {
    render.SetPicture(64, 48);
    // The status and the log are expected to carry the system's text for EFBIG, in parentheses
    // after the file name.
    const wxString reason = wxSysErrorMsgStr(EFBIG);
    for (const char* name : {"render.png", "render.jpg", "render.bmp", "render.tif", "render.hdr", "render.exr"}) {
        SCOPED_TRACE(name);
        UseSaveMethod(1, In(name));
        RenderOnce();
        // The first render wrote the file normally; its bytes are what the failed save must leave
        // untouched.
        const std::string earlier = Bytes(name);
        ASSERT_FALSE(earlier.empty());
        const std::vector<std::string> before = Files();
        events.clear();
        LogLines().clear();
        {
            // The block ends FullDisk's lifetime right after the second render, so only that save
            // runs under it.
            orvelle::testkit::FullDisk full(32);
            RenderOnce();
        }
        EXPECT_EQ(Bytes(name), earlier);
        EXPECT_EQ(Files(), before) << "no partial file is left";
        EXPECT_EQ(Statuses().back(), "status Save failed:" + In(name).ToStdString() + " (" + reason + ")");
        bool logged = false;
        for (const auto& line : LogLines())
            logged |= line.Contains("The render image could not be saved to " + In(name) + " (" + reason + ").");
        EXPECT_TRUE(logged);
    }
}

// The automatic save keeps every picture a render made, each animation frame on its own,
// and tells its problems with it; a render or frame that made no picture (an error ended it
// first, it stopped before its first pass, it failed to start) leaves the earlier file byte
// for byte and the status says that nothing was saved.
TEST_F(FilesTest, EveryPictureARenderMadeIsSavedAndOnlyThose) {
    using orvelle::iface::RenderEnd;
    using orvelle::iface::TextId;
    // One engine end: the record the render object returns, the problems text that must reach the
    // log, and the progress reported at that end.
    struct End {
        RenderEnd record;      // what the render object fills at the end
        std::wstring problems; // told at the end
        float progress;        // the engine's at its end: the share of the passes it finished
    };
    // Builds an end with the engine's error and, when asked, the start's report that the engine
    // did not accept the light "Lamp".
    const auto endedBy = [](const wchar_t* error, bool toldAtStart = false) {
        RenderEnd end;
        end.engineError = error;
        if (toldAtStart)
            end.startTold = {{TextId::EngineDidNotAccept, {{{}, {{TextId::SubjectLight, {{L"Lamp", {}}}}}}}}};
        return end;
    };
    RenderEnd passed;
    passed.passFinished = true;
    // Like a clean pass, but with one texture file, /tmp/oak.png used by Oak Floor, that could not
    // be read.
    RenderEnd unread = passed;
    unread.unread = {{L"/tmp/oak.png", L"Oak Floor", {}}};
    // Only the start's report of the refused light is set.
    RenderEnd refusedLight;
    refusedLight.startTold = endedBy(L"", true).startTold;
    const End clean{passed, L"", 1.0f};
    const End unreadableTexture{
        unread, L"The file \"/tmp/oak.png\" could not be read: what uses it is missing from the picture.", 1.0f};
    const End noGeometry{endedBy(L"the scene has no geometry"),
                         L"The render ended with an error: the scene has no geometry.", 1.0f};
    const End threadFailure{endedBy(L"thread start: Resource temporarily unavailable"),
                            L"The render ended with an error: thread start: Resource temporarily unavailable.", 0.0f};
    const End noPass{RenderEnd{}, L"", 0.0f};
    // The status names what cost the picture, not the refused light its start told.
    const End noGeometryAfterARefusedLight{endedBy(L"the scene has no geometry", true),
                                           L"The render ended with an error: the scene has no geometry.", 0.0f};
    const End noPassAfterARefusedLight{refusedLight, L"", 0.0f};
    // One pass done at a quarter of the progress, so stopping here still leaves a picture to save.
    const End onePass{passed, L"", 0.25f};
    const std::string lostText = "Nothing saved: an error ended the render before it made a picture.";
    const std::string noPassText = "Nothing saved: the render stopped before its first pass ended.";
    struct Case {
        const char* name;
        bool animated;
        std::vector<End> frames; // as the engine ends each; a single render has one
        bool startFails;
        bool stopInLast;
        std::vector<bool> replaced; // each file the render would write
        std::string status;         // the status line starts so
        std::string logged;         // why nothing was saved, or empty
    };
    // Each case lists the ends in order; replaced says for each file whether the render's picture
    // must be in it afterwards, and logged is the line that must explain why a picture was not
    // saved.
    const Case cases[] = {
        {"clean", false, {clean}, false, false, {true}, "Complete!  [Elapsed: 00h 00m 00s]", ""},
        {"completed with one unreadable texture",
         false,
         {unreadableTexture},
         false,
         false,
         {true},
         "Render had errors: 1 texture could not be read (Oak Floor)  [Elapsed: 00h 00m 00s]",
         ""},
        {"an error before its picture",
         false,
         {noGeometry},
         false,
         false,
         {false},
         "Render had errors: the scene has no geometry. Nothing saved.  [Elapsed: ",
         lostText},
        {"a thread that did not start",
         false,
         {threadFailure},
         false,
         false,
         {false},
         "Render had errors: thread start: Resource temporarily unavailable. Nothing saved.  [Elapsed: ",
         lostText},
        {"an error before its picture, after errors its start told",
         false,
         {noGeometryAfterARefusedLight},
         false,
         false,
         {false},
         "Render had errors: the scene has no geometry. Nothing saved.  [Elapsed: ",
         lostText},
        {"stopped in its first pass after errors its start told",
         false,
         {noPassAfterARefusedLight},
         false,
         true,
         {false},
         "Render Stopped, with errors: the engine did not accept the light \"Lamp\". Nothing saved.  [Elapsed: ",
         noPassText},
        {"stopped before its first pass",
         false,
         {noPass},
         false,
         true,
         {false},
         "Render Stopped  [Elapsed: 00h 00m 00s]  " + noPassText,
         noPassText},
        {"stopped after a pass", false, {onePass}, false, true, {true}, "Render Stopped  [Elapsed: 00h 00m 00s]", ""},
        {"failed start",
         false,
         {},
         true,
         false,
         {false},
         "Render failed to start...  Nothing saved.",
         "Nothing saved: the render failed to start."},
        {"an animation with an error in frame 1 of 3",
         true,
         {unreadableTexture, clean, clean},
         false,
         false,
         {true, true, true},
         "Render had errors: frame 1: 1 texture could not be read (Oak Floor)  [Elapsed: 00h 00m 00s]",
         ""},
        {"an animation with errors in frames 2 and 3 of 3",
         true,
         {clean, unreadableTexture, unreadableTexture},
         false,
         false,
         {true, true, true},
         "Render had errors: frames 2, 3, the first: 1 texture could not be read (Oak Floor)  [Elapsed: 00h 00m 00s]",
         ""},
        {"an animation whose frame 2 of 3 lost its picture",
         true,
         {clean, noGeometry},
         false,
         false,
         {true, false, false},
         "Ended at frame 2: the scene has no geometry. Frames saved: 1.  [Elapsed: "
         "00h 00m 00s]",
         "Ended at frame 2: the scene has no geometry. Frames saved: 1."},
        {"an animation stopped before the first pass of frame 2 of 3",
         true,
         {clean, noPass},
         false,
         true,
         {true, false, false},
         "Ended at frame 2: stopped before its first pass ended. Frames saved: 1.  [Elapsed: 00h 00m 00s]",
         "Ended at frame 2: stopped before its first pass ended. Frames saved: 1."},
    };
    const std::string earlier = "the earlier picture";
    render.SetPicture(12, 9);
    render.frameManager.filename = In("walk.png").ToStdWstring();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Animated cases give the frame manager as many frames as there are files; single renders
        // clear it.
        render.frameManager.content = c.animated ? 1 : 0;
        render.frameManager.frames = c.animated ? static_cast<int>(c.replaced.size()) : 0;
        // Single renders save at the end to earlier.png with method 1; animations use method 0,
        // and their frames go to walk.png's numbered files whatever the method.
        UseSaveMethod(c.animated ? 0 : 1, In("earlier.png"));
        std::vector<std::string> names;
        for (std::size_t frame = 0; frame < c.replaced.size(); ++frame)
            names.push_back(c.animated ? FrameFileName(In("walk.png"), static_cast<int>(frame)).ToStdString()
                                       : In("earlier.png").ToStdString());
        // Every file first holds plain text, so a kept file compares equal byte for byte and a
        // replaced one loads as a 12 x 9 image.
        for (const std::string& name : names) std::ofstream(name, std::ios::binary) << earlier;
        LogLines().clear();
        DialogAnswers boxes;
        render.startResult = !c.startFails;
        // A failed start must be reported by Start itself; such a case then finishes no frames.
        EXPECT_EQ(manager.Start(0), !c.startFails);
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            const End& e = c.frames[frame];
            render.end = e.record;
            // Animation frames are numbered from 1 in the end record; a single render uses 0.
            render.end.frame = c.animated ? static_cast<int>(frame) + 1 : 0;
            render.progress = e.progress;
            // One OK answer is queued for each end that lost its picture with nothing told at its
            // start; the number of boxes asked is checked against the same count after the case.
            if (e.record.PictureLost() && e.record.startTold.empty()) boxes.Button(wxID_OK);
            // The stop comes before the last end is reported, so the manager handles that end as a
            // stopped render.
            if (c.stopInLast && frame + 1 == c.frames.size()) manager.Stop();
            FinishFrame();
        }
        ASSERT_EQ(manager.GetState(), RenderManager::Idle);
        for (std::size_t frame = 0; frame < names.size(); ++frame) {
            std::ifstream in(names[frame], std::ios::binary);
            const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (c.replaced[frame]) {
                // The toolkit's message on a failed load would otherwise land in LogLines, which
                // the checks below read.
                wxLogNull quiet; // an earlier file left in place is no picture
                const wxImage picture(names[frame]);
                EXPECT_TRUE(picture.IsOk() && picture.GetSize() == wxSize(12, 9))
                    << names[frame] << " holds the render";
            } else {
                EXPECT_EQ(now, earlier) << names[frame] << " is kept";
            }
        }
        const std::string status = manager.GetStatusText().ToStdString();
        EXPECT_EQ(status.rfind(c.status, 0), 0u) << status;
        // Only when no file was.
        EXPECT_EQ(status.find("Nothing saved") != std::string::npos,
                  !c.logged.empty() && std::count(c.replaced.begin(), c.replaced.end(), true) == 0)
            << status;
        if (!c.logged.empty()) {
            EXPECT_TRUE(Logged(c.logged));
        }
        // One line says what became of the pictures, and it is true.
        EXPECT_EQ(Logged("Nothing saved"), c.logged.starts_with("Nothing saved"));
        // Each end's problems text must appear in some log line, whatever became of the files.
        for (const End& e : c.frames) {
            if (e.problems.empty()) continue;
            EXPECT_TRUE(std::any_of(LogLines().begin(), LogLines().end(), [&](const wxString& line) {
                return line.Contains(e.problems);
            })) << "the problems are told";
        }
        EXPECT_TRUE(boxes.AllUsed());
        // Compared with the count of ends that lost their picture with an empty startTold, the
        // same rule by which the answers were queued.
        EXPECT_EQ(boxes.asked.size(),
                  static_cast<std::size_t>(
                      std::count_if(c.frames.begin(), c.frames.end(),
                                    [](const End& e) { return e.record.PictureLost() && e.record.startTold.empty(); })))
            << "one box for a render left without its picture, unless its start showed one";
        // Removed so the next case seeds its own files.
        for (const std::string& name : names) fs::remove(name);
    }
    render.startResult = true;
    render.end = orvelle::iface::RenderEnd();
    render.progress = 0.5f;
}

// An animation the window lets go of (another model opened, the host quits) before the first
// pass of its second frame keeps its first frame's file and says so: "Nothing saved" would tell
// the user the frame they have was lost.
TEST_F(FilesTest, AnAnimationLetGoOfInALaterFrameSaysWhichFramesWereSaved) {
    // The render object the window switches to in the first case; the second case switches to
    // none.
    RecordingRender other;
    struct Case {
        const char* name;
        orvelle::iface::IRender* next;
    } cases[] = {{"another model opened", &other}, {"the host quits", nullptr}};
    const std::string earlier = "the earlier picture";
    render.SetPicture(12, 9);
    render.frameManager.content = 1;
    render.frameManager.frames = 3;
    render.frameManager.filename = In("walk.png").ToStdWstring();
    UseSaveMethod(0, In("earlier.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Binds the animated object again, since the previous case left another object or none.
        manager.SetRenderObject(&render, &context);
        const wxString first = FrameFileName(In("walk.png"), 0), second = FrameFileName(In("walk.png"), 1);
        // Frame 1's and frame 2's files, walk0000.png and walk0001.png, start as plain text.
        for (const wxString& name : {first, second}) std::ofstream(name.ToStdString(), std::ios::binary) << earlier;
        LogLines().clear();
        // With full progress the first frame ends with a picture and the animation moves on to
        // frame 2.
        render.progress = 1.0f;
        ASSERT_TRUE(manager.Start(0));
        FinishFrame();
        ASSERT_EQ(manager.GetState(), RenderManager::Rendering) << "frame 2 under way";
        // Frame 2 has made no pass when it is let go of.
        render.progress = 0.0f;
        // The engine reports the end of what it was told to stop; the host has deleted the model by then, whose
        // frames answer for no animation.
        render.onStop = [&] {
            render.frameManager.content = 0;
            manager.NotifyFinished();
            manager.NotifyFrameReady();
        };
        // Switching the render object makes the manager stop the old one, so onStop runs inside
        // this call.
        manager.SetRenderObject(c.next, &context);
        // Cleared, and the animation setting put back, so the next case starts from the same
        // object state.
        render.onStop = nullptr;
        render.frameManager.content = 1;
        ASSERT_EQ(manager.GetState(), RenderManager::Idle);
        // Bytes takes a name inside the test folder, hence the file name alone.
        EXPECT_NE(Bytes(wxFileName(first).GetFullName().ToStdString()), earlier) << "frame 1 is saved";
        EXPECT_EQ(Bytes(wxFileName(second).GetFullName().ToStdString()), earlier) << "frame 2 made no picture";
        const wxString status = manager.GetStatusText();
        EXPECT_TRUE(status.StartsWith("Ended at frame 2: stopped before its first pass ended. Frames saved: 1."))
            << status;
        EXPECT_FALSE(status.Contains("Nothing saved")) << status;
        EXPECT_TRUE(Logged("Ended at frame 2: stopped before its first pass ended. Frames saved: 1."));
        EXPECT_FALSE(Logged("Nothing saved"));
        for (const wxString& name : {first, second}) fs::remove(name.ToStdString());
    }
    render.progress = 0.5f;
    manager.SetRenderObject(&render, &context);
}

// The automatic save's file is remembered in the store before it is written, even when the
// write then fails, so that the next start finds what a killed write left beside it: a single
// render's file (the numbered ones are made from it) and an animation's frame name.
TEST_F(FilesTest, TheAutomaticSavesFileIsRememberedBeforeItIsWritten) {
    // remembered is the path the store must hold: "numbered" with method 4 becomes numbered.jpg,
    // the name the numbered files are made from, and the frames name walk becomes walk.jpg.
    struct Case {
        const char* name;
        int method;
        const char* path; // the save file, or the frames' name
        const char* remembered;
        bool animated;
    } cases[] = {
        {"at the end", 1, "render.png", "render.png", false},
        {"numbered", 4, "numbered", "numbered.jpg", false},
        {"into a folder that is missing", 1, "missing/render.png", "missing/render.png", false},
        {"frames", 0, "walk", "walk.jpg", true},
    };
    const wxString store = In("pictures.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened on the same file before and after the render, so the check reads what the store
        // holds in pictures.dat.
        SavedPictures::Get().Open(store);
        render.frameManager.content = c.animated ? 1 : 0;
        render.frameManager.frames = c.animated ? 1 : 0;
        render.frameManager.filename = In(c.path).ToStdWstring();
        UseSaveMethod(c.method, In(c.path));
        RenderOnce();
        SavedPictures::Get().Open(store);
        EXPECT_EQ(SavedPictures::Get().Picture(SavedPictures::kAutomatic).ToStdString(),
                  In(c.remembered).ToStdString());
    }
    SavedPictures::Get().Open(wxString());
    render.frameManager.content = 0;
    render.frameManager.frames = 0;
}

// kill -9 at random moments of every kind of picture save: the picture on
// disk is the earlier or the new one every time, and nothing else is left
// once the next save of that file has run.
TEST_F(FilesTest, KilledPictureSavesKeepAWholePicture) {
    // Two 160 x 120 pictures with different patterns, so the two saved files differ, as checked
    // below.
    wxImage pictures[2] = {wxImage(160, 120), wxImage(160, 120)};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            pictures[0].SetRGB(x, y, x % 256, y % 256, (x * y) % 256);
            pictures[1].SetRGB(x, y, (x * y) % 256, x % 256, y % 256);
        }
    for (const char* name : {"kill.png", "kill.jpg", "kill.bmp", "kill.tif", "kill.hdr", "kill.exr"}) {
        SCOPED_TRACE(name);
        const wxString file = In(name);
        const bool floats = IsFloatImageFile(file);
        // Even n saves the first picture and odd n the second; for the float formats the render
        // object's picture is 160 or 161 wide, so the two float files differ too.
        auto save = [&](int n) {
            if (!floats) return manager.SaveImage(file, pictures[n % 2], wxString(), false);
            render.SetPicture(160 + n % 2, 120);
            return manager.SaveHdrImage(file);
        };
        std::string contents[2];
        // Both contents are recorded, ending with picture 0's file on disk.
        for (int n : {1, 0}) {
            ASSERT_TRUE(save(n));
            contents[n] = Bytes(name);
        }
        ASSERT_NE(contents[0], contents[1]);
        // KillLoop runs the save and checks each round: the file must equal one of the two
        // recorded contents, the next save must succeed, and afterwards the folder must hold that
        // file alone.
        const orvelle::testkit::KillTally tally = orvelle::testkit::KillLoop(
            20, 37, [&](int n) { save(n); },
            [&](int round) {
                const std::string now = Bytes(name);
                const bool whole = now == contents[0] || now == contents[1];
                EXPECT_TRUE(whole) << "round " << round;
                // The next save of the file takes what a killed one left, as the
                // next start does.
                EXPECT_TRUE(save(round));
                EXPECT_EQ(Files(), std::vector<std::string>{name}) << "round " << round;
                return whole;
            });
        // 20 kills are expected, and no failed check.
        EXPECT_EQ(tally.kills, 20);
        EXPECT_EQ(tally.failed, 0);
        std::cout << name << ": " << tally.kills << " kills (" << tally.midWrite
                  << " during a write), picture whole every time\n";
        fs::remove(folder / name);
    }
}

TEST_F(FilesTest, FailedConversionSkipsTheEightBitSave) {
    // A picture reaches the buffer while rendering; at the end the engine has none.
    UseSaveMethod(1, In("render.png"));
    ASSERT_TRUE(manager.Start(0));
    // The tick fetches that picture; delivers = false then makes the engine give none at the end,
    // and no file may be written from the buffer's earlier picture.
    manager.OnTimer();
    render.delivers = false;
    FinishFrame();
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
}

TEST_F(FilesTest, FramedImageHasAOnePixelBorder) {
    wxImage image(4, 3);
    // All red but one blue pixel, so a misplaced pixel shows.
    image.SetRGB(wxRect(0, 0, 4, 3), 200, 10, 10);
    image.SetRGB(1, 1, 0, 0, 255);
    ASSERT_TRUE(manager.SaveImage(In("framed.png"), image, "ignored", true));
    ASSERT_TRUE(manager.SaveImage(In("plain.png"), image, "ignored", false));
    const wxImage framed(In("framed.png"));
    const wxImage plain(In("plain.png"));
    // One pixel on each side: 4 x 3 becomes 6 x 5, and image (x, y) sits at (x + 1, y + 1).
    ASSERT_EQ(framed.GetSize(), wxSize(6, 5));
    ASSERT_EQ(plain.GetSize(), wxSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(framed.GetRed(x + 1, y + 1), image.GetRed(x, y));
            EXPECT_EQ(framed.GetBlue(x + 1, y + 1), image.GetBlue(x, y));
        }
    EXPECT_EQ(framed.GetRed(0, 0), 200);
    // An image with no data is refused.
    EXPECT_FALSE(manager.SaveImage(In("empty.png"), wxImage(), "", false));
}

TEST_F(FilesTest, HdrSaveNeedsARenderObject) {
    // A manager with no render object has no picture to take, so the float save fails without
    // writing.
    TestManager unbound([this] { return now; });
    EXPECT_FALSE(unbound.SaveHdrImage(In("render.hdr")));
    EXPECT_FALSE(wxFileExists(In("render.hdr")));
}

// ---- Animation frames ----

TEST_F(FilesTest, FramesAreNumberedFromTheFirstFrameNumber) {
    render.frameManager.content = 1;
    render.frameManager.frames = 3;
    // framePreset 100 makes the first file shot0100.png; the next frames follow as 0101 and 0102.
    render.frameManager.framePreset = 100;
    render.frameManager.filename = In("shot.png").ToStdWstring();
    UseSaveMethod(0, wxString()); // frames are saved whatever the method
    ASSERT_TRUE(manager.Start(0));
    for (int i = 0; i < 3; ++i) FinishFrame();
    EXPECT_EQ(Files(), (std::vector<std::string>{"shot0100.png", "shot0101.png", "shot0102.png"}));
    // saved holds the full path of each frame written, in order.
    EXPECT_EQ(render.frameManager.saved,
              (std::vector<std::wstring>{In("shot0100.png").ToStdWstring(), In("shot0101.png").ToStdWstring(),
                                         In("shot0102.png").ToStdWstring()}));
    EXPECT_EQ(wxImage(In("shot0101.png")).GetSize(), wxSize(render.width, render.height));
}

TEST_F(FilesTest, FrameFormatsAndTheBorderCapability) {
    render.frameManager.content = 3;
    render.frameManager.frames = 1;
    render.frameManager.capabilities = 15 | 0x20;
    render.frameManager.filename = In("walk").ToStdWstring();
    // A frames name without extension gets .jpg, and the image must be 2 pixels wider and taller
    // than the render, a one-pixel border.
    RenderOnce();
    EXPECT_EQ(wxImage(In("walk0000.jpg")).GetSize(), wxSize(render.width + 2, render.height + 2));

    render.frameManager.filename = In("walk.exr").ToStdWstring();
    // The same frame name with .exr writes a float file, and this second save is added to saved.
    RenderOnce();
    EXPECT_EQ(FreeImage_GetFileType(In("walk0000.exr").utf8_str(), 0), FIF_EXR);
    EXPECT_EQ(render.frameManager.saved.size(), 2u);
}

TEST_F(FilesTest, FrameThatCannotBeWrittenIsReportedAndNotAnnounced) {
    render.frameManager.content = 1;
    render.frameManager.frames = 2;
    // The folder does not exist, so neither frame can be written.
    render.frameManager.filename = In("missing/shot.png").ToStdWstring();
    ASSERT_TRUE(manager.Start(0));
    FinishFrame();
    FinishFrame();
    EXPECT_TRUE(render.frameManager.saved.empty());
    int reported = 0;
    for (const auto& line : LogLines()) reported += line.Contains("missing");
    // One log line per failed frame and none of them in saved; the render still goes back to Idle.
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
}

// ---- Timed saves on the poll ticks ----

struct TimedCase {
    const char* name;
    int method;
    const char* path;
    std::vector<int> tickMinutes;  // render time at each tick
    std::vector<int> savedAtTicks; // ticks (1-based) that wrote a file
    // The files left at the end, sorted.
    std::vector<std::string> files;
};

// Runs SavesWhenDue once per kTimedCases entry, each in its own folder under FilesTest.
class TimedSaveTest : public FilesTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedSaveTest, SavesWhenDue) {
    const TimedCase& c = GetParam();
    UseSaveMethod(c.method, In(c.path));
    const wxDateTime start = now;
    ASSERT_TRUE(manager.Start(0));
    std::vector<int> saved;
    for (std::size_t i = 0; i < c.tickMinutes.size(); ++i) {
        now = start + wxTimeSpan::Minutes(c.tickMinutes[i]);
        // An overwritten file shows as written anew; numbered files stay, for
        // the next "first free" name.
        std::vector<std::string> before;
        if (c.method == 4)
            before = Files();
        else
            for (const auto& name : Files()) fs::remove(folder / name);
        manager.OnTimer();
        // A tick wrote a file when the listing differs from the one taken before it.
        if (Files() != before) saved.push_back(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(saved, c.savedAtTicks);
    EXPECT_EQ(Files(), c.files);
    // No timed-save message was logged, neither a failure nor a wait.
    EXPECT_FALSE(Logged("The timed save"));
}

const TimedCase kTimedCases[] = {
    {"EveryTenMinutes", 2, "render.png", {1, 9, 10, 11, 19, 20, 29, 30}, {3, 6, 8}, {"render.png"}},
    {"EveryHour", 3, "render.png", {30, 59, 60, 61, 119, 120}, {3, 6}, {"render.png"}},
    {"EveryHourNumbered",
     4,
     "render.png",
     {60, 90, 120, 180},
     {1, 3, 4},
     {"render.png", "render0001.png", "render0002.png"}},
    {"FloatFile", 2, "render.hdr", {10}, {1}, {"render.hdr"}},
    {"DefaultExtension", 3, "render", {60}, {1}, {"render.jpg"}},
    {"NotATimedMethod", 1, "render.png", {10, 60, 600}, {}, {}},
};

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Ticks, TimedSaveTest, ::testing::ValuesIn(kTimedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, TimedSaveCountsPausedTimeAndNeedsAPath) {
    // No path is set yet, so the tick at 10 minutes writes nothing.
    UseSaveMethod(2, wxString());
    const wxDateTime start = now;
    ASSERT_TRUE(manager.Start(0));
    now = start + wxTimeSpan::Minutes(10);
    manager.OnTimer();
    EXPECT_TRUE(Files().empty());

    OptionsManager::Get().SetSaveFileName(In("render.png"));
    // Paused at 10 minutes and resumed at 25; the next tick writes render.png now that a path is
    // set.
    ASSERT_TRUE(manager.Pause());
    now = start + wxTimeSpan::Minutes(25);
    ASSERT_TRUE(manager.Resume());
    manager.OnTimer();
    EXPECT_EQ(Files(), (std::vector<std::string>{"render.png"}));
}

TEST_F(FilesTest, FailedTimedSaveIsLogged) {
    UseSaveMethod(2, In("missing/render.png"));
    ASSERT_TRUE(manager.Start(0));
    now += wxTimeSpan::Minutes(10);
    manager.OnTimer();
    // A failed timed save leaves polling on.
    EXPECT_TRUE(manager.IsPolling());
    bool reported = false;
    for (const auto& line : LogLines()) reported |= line.Contains("The timed save to") && line.Contains("missing");
    EXPECT_TRUE(reported);
}

// The engine's picture before its first pass is empty: a timed save due then writes nothing and says so once;
// it is made at the first tick after the pass, and the next one comes its interval after that.
TEST_F(FilesTest, TimedSaveWaitsForTheFirstPass) {
    UseSaveMethod(2, In("render.png"));
    // The byte "x" marks the earlier file, which the ticks before the first pass must leave.
    Touch("render.png");
    const wxDateTime start = now;
    ASSERT_TRUE(manager.Start(0));
    // Without a finished pass the due ticks at 600, 630 and 660 s write nothing.
    render.passFinished = false;
    for (const int seconds : {600, 630, 660}) {
        now = start + wxTimeSpan::Seconds(seconds);
        manager.OnTimer();
        EXPECT_EQ(Bytes("render.png"), "x") << "the earlier file is kept at " << seconds << " s";
    }
    int told = 0;
    for (const auto& line : LogLines())
        told += line.Contains("The timed save to " + In("render.png") + " waits for the render's first pass") ? 1 : 0;
    // The wait is logged once over three due ticks.
    EXPECT_EQ(told, 1);

    render.passFinished = true;
    struct Tick {
        int seconds;
        bool writes;
    };
    // 690 s is the first tick after the pass and writes; 1200 s writes nothing; 1260 s writes.
    for (const Tick& tick : {Tick{690, true}, Tick{1200, false}, Tick{1260, true}}) {
        fs::remove(folder / "render.png");
        now = start + wxTimeSpan::Seconds(tick.seconds);
        manager.OnTimer();
        EXPECT_EQ(fs::exists(folder / "render.png"), tick.writes) << tick.seconds << " s";
    }
}

} // namespace

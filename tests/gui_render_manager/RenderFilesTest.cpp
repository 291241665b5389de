// The files a render writes by itself: names, formats, frames and timed saves.

#include "FullDisk.h"
#include "KillLoop.h"
#include "ManagerFixture.h"
#include "RenderImageFiles.h"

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
    void SetUp() override {
        ManagerTest::SetUp();
        folder = fs::path(TestFolder()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    wxString In(const std::string& name) const { return wxString((folder / name).string()); }
    void Touch(const std::string& name) const { wxFFile(In(name), "w").Write("x"); }
    void UseSaveMethod(int method, const wxString& path) {
        OptionsManager::Get().SaveMethod = method;
        OptionsManager::Get().SetSaveFileName(path);
    }
    void RenderOnce() {
        ASSERT_TRUE(manager.Start(0));
        FinishFrame();
        ASSERT_EQ(manager.GetState(), RenderManager::Idle);
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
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
    for (const char* name : {"a.hdr", "a.HDR", "a.exr", "a.Exr"}) EXPECT_TRUE(IsFloatImageFile(name)) << name;
    for (const char* name : {"a.png", "a.jpg", "hdr", "a.hdr.png", "a"}) EXPECT_FALSE(IsFloatImageFile(name)) << name;
}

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
    const Case cases[] = {
        {"render.jpg", wxBITMAP_TYPE_JPEG, FIF_UNKNOWN},  {"render.png", wxBITMAP_TYPE_PNG, FIF_UNKNOWN},
        {"render.bmp", wxBITMAP_TYPE_BMP, FIF_UNKNOWN},   {"render.tif", wxBITMAP_TYPE_TIFF, FIF_UNKNOWN},
        {"render.tiff", wxBITMAP_TYPE_TIFF, FIF_UNKNOWN}, {"render.hdr", wxBITMAP_TYPE_INVALID, FIF_HDR},
        {"render.exr", wxBITMAP_TYPE_INVALID, FIF_EXR},
    };
    render.SetPicture(12, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSaveMethod(1, In(c.name));
        events.clear();
        RenderOnce();
        ASSERT_TRUE(wxFileExists(In(c.name)));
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
    UseSaveMethod(0, In("render.png"));
    RenderOnce();
    UseSaveMethod(1, wxString());
    RenderOnce();
    EXPECT_TRUE(Files().empty());
}

TEST_F(FilesTest, FailedSaveIsReportedAsFailed) {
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
    const wxString reason = wxSysErrorMsgStr(EFBIG);
    for (const char* name : {"render.png", "render.jpg", "render.bmp", "render.tif", "render.hdr", "render.exr"}) {
        SCOPED_TRACE(name);
        UseSaveMethod(1, In(name));
        RenderOnce();
        const std::string earlier = Bytes(name);
        ASSERT_FALSE(earlier.empty());
        const std::vector<std::string> before = Files();
        events.clear();
        LogLines().clear();
        {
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

// The automatic save writes only a picture the render made: after errors, or when the
// render was stopped before its first pass ended, the earlier file (a single image's or an
// animation frame's) stays byte for byte and the status says that nothing was saved, and why.
TEST_F(FilesTest, OnlyAPictureTheRenderMadeReplacesTheEarlierFile) {
    const std::string hadErrors = "Nothing saved: the render had errors.";
    const std::string noPass = "Nothing saved: the render stopped before its first pass ended.";
    struct End {
        const char* name;
        std::wstring problems; // told at the end; with a reason, the render had errors
        std::wstring reason;
        float progress; // the engine's at its end: the share of the passes it finished
        bool stop;
        const std::string* notSaved; // null: the picture is saved
    };
    const End ends[] = {
        {"clean", L"", L"", 1.0f, false, nullptr},
        {"engine error", L"The render ended with an error: the scene has no geometry.", L"the scene has no geometry",
         1.0f, false, &hadErrors},
        {"thread failure", L"The render ended with an error: thread start: Resource temporarily unavailable.",
         L"thread start: Resource temporarily unavailable", 0.0f, false, &hadErrors},
        {"stop before the first pass", L"", L"", 0.0f, true, &noPass},
        {"stop after a pass", L"", L"", 0.25f, true, nullptr},
    };
    const std::string earlier = "the earlier picture";
    render.SetPicture(12, 9);
    for (const bool frame : {false, true}) {
        for (const End& e : ends) {
            SCOPED_TRACE(std::string(frame ? "animation frame, " : "single image, ") + e.name);
            const std::string name = frame ? "walk0000.png" : "earlier.png";
            render.frameManager.content = frame ? 1 : 0;
            render.frameManager.frames = frame ? 1 : 0;
            render.frameManager.filename = In("walk.png").ToStdWstring();
            UseSaveMethod(frame ? 0 : 1, In("earlier.png"));
            std::ofstream(folder / name, std::ios::binary) << earlier;
            events.clear();
            LogLines().clear();
            ASSERT_TRUE(manager.Start(0));
            render.endHadErrors = !e.reason.empty();
            render.endProblems = e.problems;
            render.endReason = e.reason;
            render.progress = e.progress;
            if (e.stop) manager.Stop();
            FinishFrame();
            ASSERT_EQ(manager.GetState(), RenderManager::Idle);
            const std::string status = manager.GetStatusText().ToStdString();
            if (e.notSaved) {
                EXPECT_EQ(Bytes(name), earlier) << "the earlier file is kept";
                EXPECT_NE(status.find(e.reason.empty() ? *e.notSaved : "Nothing saved."), std::string::npos) << status;
                EXPECT_TRUE(Logged(*e.notSaved));
            } else {
                EXPECT_NE(Bytes(name), earlier) << "the render's picture replaced it";
                EXPECT_EQ(wxImage(In(name)).GetSize(), wxSize(render.width, render.height));
                EXPECT_EQ(status.find("Nothing saved"), std::string::npos) << status;
            }
            if (!e.reason.empty()) {
                EXPECT_EQ(status.rfind("Render had errors: " + wxString(e.reason).ToStdString() +
                                           (e.notSaved ? ". Nothing saved.  [Elapsed: " : "  [Elapsed: "),
                                       0),
                          0u)
                    << status;
            }
            fs::remove(folder / name);
        }
    }
    render.endHadErrors = false;
    render.endReason.clear();
    render.progress = 0.5f;
}

// kill -9 at random moments of every kind of picture save: the picture on
// disk is the earlier or the new one every time, and nothing else is left
// once the next save of that file has run.
TEST_F(FilesTest, KilledPictureSavesKeepAWholePicture) {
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
        auto save = [&](int n) {
            if (!floats) return manager.SaveImage(file, pictures[n % 2], wxString(), false);
            render.SetPicture(160 + n % 2, 120);
            return manager.SaveHdrImage(file);
        };
        std::string contents[2];
        for (int n : {1, 0}) {
            ASSERT_TRUE(save(n));
            contents[n] = Bytes(name);
        }
        ASSERT_NE(contents[0], contents[1]);
        const orvelle::testkit::KillTally tally = orvelle::testkit::KillLoop(
            20, 37, [&](int n) { save(n); },
            [&](int round) {
                const std::string now = Bytes(name);
                const bool whole = now == contents[0] || now == contents[1];
                EXPECT_TRUE(whole) << "round " << round;
                // A user's folder is no folder of ours to sweep at start: the
                // next save of the file takes what a killed one left.
                EXPECT_TRUE(save(round));
                EXPECT_EQ(Files(), std::vector<std::string>{name}) << "round " << round;
                return whole;
            });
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
    manager.OnTimer();
    render.delivers = false;
    FinishFrame();
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
}

TEST_F(FilesTest, FramedImageHasAOnePixelBorder) {
    wxImage image(4, 3);
    image.SetRGB(wxRect(0, 0, 4, 3), 200, 10, 10);
    image.SetRGB(1, 1, 0, 0, 255);
    ASSERT_TRUE(manager.SaveImage(In("framed.png"), image, "ignored", true));
    ASSERT_TRUE(manager.SaveImage(In("plain.png"), image, "ignored", false));
    const wxImage framed(In("framed.png"));
    const wxImage plain(In("plain.png"));
    ASSERT_EQ(framed.GetSize(), wxSize(6, 5));
    ASSERT_EQ(plain.GetSize(), wxSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(framed.GetRed(x + 1, y + 1), image.GetRed(x, y));
            EXPECT_EQ(framed.GetBlue(x + 1, y + 1), image.GetBlue(x, y));
        }
    EXPECT_EQ(framed.GetRed(0, 0), 200);
    EXPECT_FALSE(manager.SaveImage(In("empty.png"), wxImage(), "", false));
}

TEST_F(FilesTest, HdrSaveNeedsARenderObject) {
    TestManager unbound([this] { return now; });
    EXPECT_FALSE(unbound.SaveHdrImage(In("render.hdr")));
    EXPECT_FALSE(wxFileExists(In("render.hdr")));
}

// ---- Animation frames ----

TEST_F(FilesTest, FramesAreNumberedFromTheFirstFrameNumber) {
    render.frameManager.content = 1;
    render.frameManager.frames = 3;
    render.frameManager.framePreset = 100;
    render.frameManager.filename = In("shot.png").ToStdWstring();
    UseSaveMethod(0, wxString()); // frames are saved whatever the method
    ASSERT_TRUE(manager.Start(0));
    for (int i = 0; i < 3; ++i) FinishFrame();
    EXPECT_EQ(Files(), (std::vector<std::string>{"shot0100.png", "shot0101.png", "shot0102.png"}));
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
    RenderOnce();
    EXPECT_EQ(wxImage(In("walk0000.jpg")).GetSize(), wxSize(render.width + 2, render.height + 2));

    render.frameManager.filename = In("walk.exr").ToStdWstring();
    RenderOnce();
    EXPECT_EQ(FreeImage_GetFileType(In("walk0000.exr").utf8_str(), 0), FIF_EXR);
    EXPECT_EQ(render.frameManager.saved.size(), 2u);
}

TEST_F(FilesTest, FrameThatCannotBeWrittenIsReportedAndNotAnnounced) {
    render.frameManager.content = 1;
    render.frameManager.frames = 2;
    render.frameManager.filename = In("missing/shot.png").ToStdWstring();
    ASSERT_TRUE(manager.Start(0));
    FinishFrame();
    FinishFrame();
    EXPECT_TRUE(render.frameManager.saved.empty());
    int reported = 0;
    for (const auto& line : LogLines()) reported += line.Contains("missing");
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
    std::vector<std::string> files;
};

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
        if (Files() != before) saved.push_back(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(saved, c.savedAtTicks);
    EXPECT_EQ(Files(), c.files);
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

INSTANTIATE_TEST_SUITE_P(Ticks, TimedSaveTest, ::testing::ValuesIn(kTimedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, TimedSaveCountsPausedTimeAndNeedsAPath) {
    UseSaveMethod(2, wxString());
    const wxDateTime start = now;
    ASSERT_TRUE(manager.Start(0));
    now = start + wxTimeSpan::Minutes(10);
    manager.OnTimer();
    EXPECT_TRUE(Files().empty());

    OptionsManager::Get().SetSaveFileName(In("render.png"));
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
    EXPECT_TRUE(manager.IsPolling());
    bool reported = false;
    for (const auto& line : LogLines()) reported |= line.Contains("The timed save to") && line.Contains("missing");
    EXPECT_TRUE(reported);
}

} // namespace

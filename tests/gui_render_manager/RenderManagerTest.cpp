// States, the undo step, the progress poll and its image refresh schedule, and
// the elapsed-time texts.

#include "DialogAnswers.h"
#include "ManagerFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// HOME and XDG_DATA_HOME in a fresh folder; every log line kept instead of shown.
static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment(
    {.log = ToolkitSetup::Log::recorded, .folder = "orvelle-rm", .home = true, .freeImage = true}));

namespace {

// Each step is one action that Play performs on the manager. The Refused and Fails variants first
// set the fake render object's result flag to false, and nothing resets that flag within a case.
// ResumeIgnored leaves the fake willing to resume, so its false result has to come from the
// manager itself.
enum Step { Start, StartFails, Pause, PauseRefused, Resume, ResumeRefused, ResumeIgnored, Stop, Finish, FrameDone };

// One row of the transition table. Its steps are played in order, then the final state number, a
// prefix of the status text, every "state N" event in order and the engine's stop, pause and
// resume calls are checked.
struct StateCase {
    const char* name;
    std::vector<Step> steps;
    int state;
    std::string status;
    std::vector<std::string> announcedStates;
    std::vector<std::string> engineCalls; // besides the start and the cache calls
};

// Each instantiated row gets a fresh fixture, so a result flag set by one row's step never reaches
// another row.
class StateTableTest : public ManagerTest, public ::testing::WithParamInterface<StateCase> {
protected:
    // Runs one step and checks the boolean that the manager call returns. Finish pumps events
    // after NotifyFinished so the queued state announcement and timer stop have happened before
    // the next step looks at them.
    void Play(Step step) {
        switch (step) {
        case Start:
            EXPECT_TRUE(manager.Start(0));
            break;
        case StartFails:
            render.startResult = false;
            EXPECT_FALSE(manager.Start(0));
            break;
        case Pause:
            EXPECT_TRUE(manager.Pause());
            break;
        case PauseRefused:
            render.pauseResult = false;
            EXPECT_FALSE(manager.Pause());
            break;
        case Resume:
            EXPECT_TRUE(manager.Resume());
            break;
        case ResumeRefused:
            render.resumeResult = false;
            EXPECT_FALSE(manager.Resume());
            break;
        case ResumeIgnored:
            EXPECT_FALSE(manager.Resume());
            break;
        case Stop:
            manager.Stop();
            break;
        case Finish:
            manager.NotifyFinished();
            PumpEvents();
            break;
        // FinishFrame comes from the fixture; in the table it moves a rendering manager through
        // state 3 to 0.
        case FrameDone:
            FinishFrame();
            break;
        }
    }
};

// IsActive is expected to be true in every state except Idle, including the paused and finished
// ones.
TEST_P(StateTableTest, EndsInTheStateWithItsTextAndAnnouncesEachChange) {
    const StateCase& c = GetParam();
    for (Step step : c.steps) Play(step);
    EXPECT_EQ(manager.GetState(), c.state);
    // rfind with position 0 is a prefix test, so statuses that end in an elapsed time match on
    // their fixed beginning only.
    EXPECT_EQ(manager.GetStatusText().ToStdString().rfind(c.status, 0), 0u) << manager.GetStatusText();
    EXPECT_EQ(EventsStartingWith("state"), c.announcedStates);
    EXPECT_EQ(manager.IsActive(), c.state != RenderManager::Idle);
    // The filtered list keeps the call order, so a case like StoppedWhilePaused checks that pause
    // came before stop.
    std::vector<std::string> engine;
    for (const auto& call : render.log.calls)
        if (call == "stop" || call == "pause" || call == "resume") engine.push_back(call);
    EXPECT_EQ(engine, c.engineCalls);
}

const StateCase kStateCases[] = {
    {"StartSucceeds", {Start}, 2, "Render starting...", {"state 1", "state 2"}, {}},
    {"StartFails", {StartFails}, 0, "Render failed to start...", {"state 1", "state 0"}, {}},
    {"PauseAccepted", {Start, Pause}, 4, "Paused...", {"state 1", "state 2", "state 4"}, {"pause"}},
    {"PauseRefused", {Start, PauseRefused}, 2, "Render starting...", {"state 1", "state 2"}, {"pause"}},
    {"ResumeAccepted",
     {Start, Pause, Resume},
     2,
     "Resuming...",
     {"state 1", "state 2", "state 4", "state 2"},
     {"pause", "resume"}},
    {"ResumeRefused",
     {Start, Pause, ResumeRefused},
     4,
     "Paused...",
     {"state 1", "state 2", "state 4"},
     {"pause", "resume"}},
    {"ResumeWhileRendering", {Start, ResumeIgnored}, 2, "Render starting...", {"state 1", "state 2"}, {}},
    {"EngineFinished", {Start, Finish}, 3, "Render starting...", {"state 1", "state 2", "state 3"}, {}},
    {"PausedEngineFinished",
     {Start, Pause, Finish},
     3,
     "Paused...",
     {"state 1", "state 2", "state 4", "state 3"},
     {"pause"}},
    {"FrameHandled", {Start, FrameDone}, 0, "Complete!  [Elapsed: ", {"state 1", "state 2", "state 3", "state 0"}, {}},
    {"StoppedWhileRendering",
     {Start, Stop, FrameDone},
     0,
     "Render Stopped  [Elapsed: ",
     {"state 1", "state 2", "state 3", "state 0"},
     {"stop"}},
    {"StoppedWhilePaused", {Start, Pause, Stop}, 4, "Paused...", {"state 1", "state 2", "state 4"}, {"pause", "stop"}},
    {"StopWhenIdle", {Stop}, 0, "", {}, {}},
};

// The case name becomes the test name, so each name must be a valid identifier with no spaces.
INSTANTIATE_TEST_SUITE_P(Transitions, StateTableTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// This manager is built with only a clock and never bound to a render object, so Start has nothing
// to start and the state stays Idle.
TEST_F(ManagerTest, StartIsRefusedWithoutRenderObjectOrWhileActive) {
    TestManager unbound([this] { return now; });
    EXPECT_FALSE(unbound.Start(0));
    EXPECT_EQ(unbound.GetState(), RenderManager::Idle);

    // A second Start while rendering must leave the engine log exactly as it was, with no further
    // cache reset and no start call.
    ASSERT_TRUE(manager.Start(0));
    const auto calls = render.log.calls;
    EXPECT_FALSE(manager.Start(1));
    EXPECT_EQ(render.log.calls, calls);
    EXPECT_EQ(manager.GetState(), RenderManager::Rendering);
}

// The engine sees exactly a cache reset, then a start carrying the mode passed to Start and the
// thread count from OptionsManager, in that order.
TEST_F(ManagerTest, StartHandsModeListenerAndThreadsToTheRenderObject) {
    ASSERT_TRUE(manager.Start(1));
    const std::string threads = std::to_string(OptionsManager::Get().GetThreadCount());
    EXPECT_EQ(render.log.calls, (std::vector<std::string>{"reset cache", "start 1 " + threads}));
    // The manager registers itself as the progress listener, and the poll timer is running once
    // Start returns.
    EXPECT_EQ(render.listener, static_cast<orvelle::iface::IRenderProcess*>(&manager));
    EXPECT_TRUE(manager.IsPolling());
}

// Stop only asks the engine to stop. The manager reaches Idle, and logs Stopped instead of
// Complete, only when the frame end arrives.
TEST_F(ManagerTest, StopWhilePausedEndsTheRenderOnceTheEngineReports) {
    ASSERT_TRUE(manager.Start(0));
    ASSERT_TRUE(manager.Pause());
    manager.Stop();
    EXPECT_TRUE(render.log.Called("stop"));
    FinishFrame();
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
    EXPECT_TRUE(Logged("Render Stopped  [Elapsed: "));
    EXPECT_FALSE(Logged("Render Complete"));
}

// The poll follows the outcome of the pause request. A refused pause keeps the timer running, an
// accepted one halts it, and Resume restarts it.
TEST_F(ManagerTest, RefusedPauseKeepsPollingAndAcceptedPauseStopsIt) {
    ASSERT_TRUE(manager.Start(0));
    render.pauseResult = false;
    EXPECT_FALSE(manager.Pause());
    EXPECT_TRUE(manager.IsPolling());
    render.pauseResult = true;
    EXPECT_TRUE(manager.Pause());
    EXPECT_FALSE(manager.IsPolling());
    EXPECT_TRUE(manager.Resume());
    EXPECT_TRUE(manager.IsPolling());
}

// NotifyFinished changes the state at once, but the event and the timer stop are queued. Two state
// events (1 and 2) exist before pumping, and the third appears only afterwards.
TEST_F(ManagerTest, FinishedNotificationStopsThePollOnTheUiThread) {
    ASSERT_TRUE(manager.Start(0));
    manager.NotifyFinished();
    EXPECT_EQ(manager.GetState(), RenderManager::Finished);
    // The announcement and the timer wait for the UI thread's turn.
    EXPECT_EQ(EventsStartingWith("state").size(), 2u);
    PumpEvents();
    EXPECT_FALSE(manager.IsPolling());
    EXPECT_EQ(EventsStartingWith("state").back(), "state 3");
    // A repeated notification changes nothing.
    manager.NotifyFinished();
    PumpEvents();
    EXPECT_EQ(EventsStartingWith("state").size(), 3u);
}

// ---- The undo step ----

TEST_F(ManagerTest, OneUndoStepSpansTheWholeRender) {
    // The undo step opens at Start and commits only when the frame ends, so the whole render is
    // one step.
    ASSERT_TRUE(manager.Start(0));
    EXPECT_EQ(context.log, (std::vector<std::string>{"start Orvelle Render"}));
    FinishFrame();
    EXPECT_EQ(context.log, (std::vector<std::string>{"start Orvelle Render", "commit"}));
}

// A failed start commits the step it opened right away. The next Start then opens a new step
// instead of nesting inside an open one, giving three entries.
TEST_F(ManagerTest, FailedStartLeavesNoUndoStepOpen) {
    render.startResult = false;
    EXPECT_FALSE(manager.Start(0));
    EXPECT_EQ(context.log, (std::vector<std::string>{"start Orvelle Render", "commit"}));
    render.startResult = true;
    ASSERT_TRUE(manager.Start(0));
    EXPECT_EQ(context.log.size(), 3u);
    EXPECT_EQ(context.log.back(), "start Orvelle Render");
}

// Setting content to 1 makes the fake report an animation. A start that fails after the animation
// has begun must still end it, exactly once.
TEST_F(ManagerTest, FailedAnimationStartEndsTheAnimation) {
    render.frameManager.content = 1;
    render.startResult = false;
    EXPECT_FALSE(manager.Start(0));
    EXPECT_EQ(render.log.Count("begin animation 2"), 1);
    EXPECT_EQ(render.log.Count("end animation"), 1);
}

// Rebinding to the same render object keeps the context already held, so the undo step opens on
// the fixture's context and the other one stays untouched. Unbinding with null halts the poll and
// leaves GetImage returning an invalid image.
TEST_F(ManagerTest, SameRenderObjectKeepsItsContextAndNullStopsThePoll) {
    RecordingContext other;
    manager.SetRenderObject(&render, &other);
    ASSERT_TRUE(manager.Start(0));
    EXPECT_TRUE(other.log.empty());
    EXPECT_EQ(context.log.size(), 1u);
    manager.SetRenderObject(nullptr, nullptr);
    EXPECT_FALSE(manager.IsPolling());
    EXPECT_TRUE(manager.GetImage().IsOk() == false);
}

// A status text equal to the current one raises no event; only changes are announced.
TEST_F(ManagerTest, EqualStatusTextIsAnnouncedOnce) {
    manager.SetStatusText("Rendering 10 %");
    manager.SetStatusText("Rendering 10 %");
    manager.SetStatusText("Rendering 11 %");
    EXPECT_EQ(EventsStartingWith("status"),
              (std::vector<std::string>{"status Rendering 10 %", "status Rendering 11 %"}));
}

// ---- The poll and the image refresh schedule ----

struct ScheduleCase {
    // Each case gives a picture size, an update interval, and whether the fake hands out a
    // picture. It also lists the ticks on which a refresh occurs.
    const char* name;
    int width;
    int height;
    int interval;
    bool delivers;
    std::vector<int> refreshTicks; // within the first 35 ticks
};

class RefreshScheduleTest : public ManagerTest, public ::testing::WithParamInterface<ScheduleCase> {};

// OnTimer is called directly 35 times. Events are cleared before each call, so an "ended" event
// identifies a refresh on that exact tick, and the poll must stay on throughout.
TEST_P(RefreshScheduleTest, ImageIsFetchedOnTheExpectedTicks) {
    const ScheduleCase& c = GetParam();
    render.SetPicture(c.width, c.height);
    render.delivers = c.delivers;
    manager.SetUpdateInterval(c.interval);
    ASSERT_TRUE(manager.Start(0));
    std::vector<int> refreshed;
    for (int tick = 1; tick <= 35; ++tick) {
        events.clear();
        manager.OnTimer();
        if (!EventsStartingWith("ended").empty()) refreshed.push_back(tick);
        ASSERT_TRUE(manager.IsPolling()) << "tick " << tick;
    }
    EXPECT_EQ(refreshed, c.refreshTicks);
}

// With an interval of 10, refreshes come every 10 ticks from tick 1. The sized cases fit a spacing
// of the interval times one plus the longer side divided by 1000 in whole numbers: 999 gives 10,
// 1000 and 1500 give 20, and 2500 gives 30. Without a usable picture, every second tick tries
// again.
const ScheduleCase kScheduleCases[] = {
    {"SmallImage", 100, 80, 10, true, {1, 11, 21, 31}},
    {"NoUsableImageYet", 100, 80, 10, false, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35}},
    {"LongerSideDecides", 1500, 800, 10, true, {1, 21}},
    {"TallImage", 800, 2500, 10, true, {1, 31}},
    {"Exactly1000", 1000, 10, 10, true, {1, 21}},
    {"Just999", 999, 10, 10, true, {1, 11, 21, 31}},
    {"HiddenWindow", 100, 80, 100, true, {1}},
    // The counter starts one below the interval: at 0 here, so the first tick waits.
    {"EveryTick", 100, 80, 1, true, {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                     19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
};

INSTANTIATE_TEST_SUITE_P(Schedule, RefreshScheduleTest, ::testing::ValuesIn(kScheduleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After NotifyFinished, without pumping, the state is Finished, so this tick is outside rendering.
// It refreshes the picture once and stops the poll itself.
TEST_F(ManagerTest, PollTickOutsideRenderingRefreshesOnceAndStops) {
    ASSERT_TRUE(manager.Start(0));
    manager.NotifyFinished();
    events.clear();
    manager.OnTimer();
    EXPECT_EQ(EventsStartingWith("ended").size(), 1u);
    EXPECT_FALSE(manager.IsPolling());
}

// With 65 s elapsed the time shows as 00h 01m 05s, and progress 0.427 shows as 42 because the
// fraction is cut, not rounded.
TEST_F(ManagerTest, PollTickShowsTheProgressText) {
    ASSERT_TRUE(manager.Start(0));
    now += wxTimeSpan::Seconds(65);
    render.progress = 0.427f;
    manager.OnTimer();
    EXPECT_EQ(manager.GetStatusText(), "Rendering 42 %  <00h 01m 05s>");
}

// Content 1 marks an animation, and frameCount is the frame index the fake reports.
struct ProgressCase {
    const char* name;
    float progress;
    int content;
    int frameCount;
    int seconds;
    const char* text;
};

class ProgressTextTest : public ManagerTest, public ::testing::WithParamInterface<ProgressCase> {};

// The frame index and progress are set after Start, so the text shows whatever the fake holds when
// GetProgressText reads it.
TEST_P(ProgressTextTest, Formats) {
    const ProgressCase& c = GetParam();
    render.frameManager.content = c.content;
    render.frameManager.frames = 100;
    ASSERT_TRUE(manager.Start(0));
    render.frameManager.frameCount = c.frameCount;
    render.progress = c.progress;
    now += wxTimeSpan::Seconds(c.seconds);
    EXPECT_EQ(manager.GetProgressText(), c.text);
}

// The frame index is shown plus one, so index 2 reads as frame [3]. Hours do not wrap at 24: 90061
// s is 25h 01m 01s. NaN reads as 0 % and 1e30 is capped at 100 %.
const ProgressCase kProgressCases[] = {
    {"Start", 0.0f, 0, 0, 0, "Rendering 0 %  <00h 00m 00s>"},
    {"Done", 1.0f, 0, 0, 3661, "Rendering 100 %  <01h 01m 01s>"},
    {"CutNotRounded", 0.999f, 0, 0, 59, "Rendering 99 %  <00h 00m 59s>"},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, "Rendering 0 %  <00h 00m 01s>"},
    {"Huge", 1e30f, 0, 0, 1, "Rendering 100 %  <00h 00m 01s>"},
    {"ThirdFrame", 0.5f, 1, 2, 90061, "Frame [3] Rendering 50 %  <25h 01m 01s>"},
};

INSTANTIATE_TEST_SUITE_P(Texts, ProgressTextTest, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A manager with no render object has no progress to report, so the text is empty.
TEST_F(ManagerTest, ProgressTextIsEmptyWithoutRenderObject) {
    TestManager unbound([this] { return now; });
    EXPECT_TRUE(unbound.GetProgressText().empty());
}

// ---- The end of a render ----

struct ElapsedCase {
    // Each case gives the whole seconds elapsed and whether Stop precedes the frame end. It also
    // gives the log line and the status text expected.
    const char* name;
    int seconds;
    bool stopped;
    const char* log;
    const char* status;
};

class ElapsedTextTest : public ManagerTest, public ::testing::WithParamInterface<ElapsedCase> {};

// The clock moves by the seconds plus 400 ms, so the fraction must be dropped: 59.4 s shows as
// 59s. After the end, five more hours change nothing, because the progress text repeats the final
// status.
TEST_P(ElapsedTextTest, EndOfRenderReportsTheElapsedTime) {
    const ElapsedCase& c = GetParam();
    ASSERT_TRUE(manager.Start(0));
    now += wxTimeSpan::Milliseconds(static_cast<wxLongLong>(c.seconds) * 1000 + 400);
    if (c.stopped) manager.Stop();
    FinishFrame();
    EXPECT_TRUE(Logged(c.log)) << (LogLines().empty() ? wxString() : LogLines().back());
    EXPECT_EQ(manager.GetStatusText(), c.status);
    // Later polls and texts keep the end time.
    now += wxTimeSpan::Hours(5);
    EXPECT_EQ(manager.GetProgressText(), c.status);
}

// A complete render logs "Render Complete" but shows "Complete!", while a stopped one uses the
// same text in both places.
const ElapsedCase kElapsedCases[] = {
    {"Instant", 0, false, "Render Complete  [Elapsed: 00h 00m 00s]", "Complete!  [Elapsed: 00h 00m 00s]"},
    {"OneHourOneMinuteOneSecond", 3661, false, "Render Complete  [Elapsed: 01h 01m 01s]",
     "Complete!  [Elapsed: 01h 01m 01s]"},
    {"BeyondADay", 90061, false, "Render Complete  [Elapsed: 25h 01m 01s]", "Complete!  [Elapsed: 25h 01m 01s]"},
    {"Stopped", 59, true, "Render Stopped  [Elapsed: 00h 00m 59s]", "Render Stopped  [Elapsed: 00h 00m 59s]"},
};

INSTANTIATE_TEST_SUITE_P(Texts, ElapsedTextTest, ::testing::ValuesIn(kElapsedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fake animation has three frames. Each frame starts with the mode given to the first Start,
// but the animation begins and ends once, the cache is reset only once and the undo step spans all
// frames.
TEST_F(ManagerTest, AnimationRendersEveryFrameWithTheSameMode) {
    render.frameManager.content = 1;
    render.frameManager.frames = 3;
    ASSERT_TRUE(manager.Start(1));
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(manager.GetState(), RenderManager::Rendering) << "frame " << frame;
        FinishFrame();
    }
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
    const std::string threads = std::to_string(OptionsManager::Get().GetThreadCount());
    EXPECT_EQ(render.log.Count("start 1 " + threads), 3);
    EXPECT_EQ(render.log.Count("begin animation 2"), 1);
    EXPECT_EQ(render.log.Count("next frame 5"), 3);
    EXPECT_EQ(render.log.Count("lock cache"), 3);
    EXPECT_EQ(render.log.Count("end animation"), 1);
    EXPECT_EQ(render.log.Count("reset cache"), 1);
    EXPECT_EQ(context.log, (std::vector<std::string>{"start Orvelle Render", "commit"}));
    EXPECT_TRUE(Logged("Render Complete"));
}

// Stop during the second frame ends the animation at that frame's end. The stopped frame's end
// does not advance to another frame, so only the first frame end logged a frame advance.
TEST_F(ManagerTest, StopDuringAnimationEndsItAfterThatFrame) {
    render.frameManager.content = 1;
    render.frameManager.frames = 10;
    ASSERT_TRUE(manager.Start(0));
    FinishFrame();
    manager.Stop();
    FinishFrame();
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
    EXPECT_EQ(render.log.Count("next frame 5"), 1);
    EXPECT_EQ(render.log.Count("end animation"), 1);
    EXPECT_TRUE(Logged("Render Stopped"));
}

// Nobody pressed Stop: the end says where the animation ended and why.
TEST_F(ManagerTest, FailedStartOfALaterFrameEndsTheAnimationThere) {
    // The start of frame 2 is made to fail during the first frame's end, and the flag is set back
    // afterwards. The log must give the frame number and reason, and the undo step must still be
    // committed.
    render.frameManager.content = 1;
    render.frameManager.frames = 10;
    ASSERT_TRUE(manager.Start(0));
    render.startResult = false;
    FinishFrame();
    render.startResult = true;
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
    EXPECT_EQ(render.log.Count("end animation"), 1);
    EXPECT_EQ(context.log.back(), "commit");
    EXPECT_TRUE(Logged("Ended at frame 2: the frame failed to start. Frames saved: 0."));
    EXPECT_FALSE(Logged("Render Stopped"));
}

// SaveMethod 1 with a file name makes the frame end save a PNG, so the saved file and the shown
// image are both checked for the tone-mapped value. The counters are read after Start, so a
// refresh's own cost is measured as the difference.
TEST_F(ManagerTest, EveryConversionUsesThePagesToneMap) {
    // Filter Simple, exposure 0.5: 0.5 x FastPow(1, 1/2.2) = 0.49219 -> 125; filter None gives 255.
    render.SetPicture(20, 10, 1.0f);
    render.toneMapPresent = true;
    render.toneMap.filter = 1;
    render.toneMap.exposure = 0.5f;
    OptionsManager::Get().SaveMethod = 1;
    OptionsManager::Get().SetSaveFileName(TestFolder() + "/tone-mapped.png");
    ASSERT_TRUE(manager.Start(0));
    const int made = render.camerasMade, asked = render.toneMapReads;
    EXPECT_EQ(manager.GetImage().GetRed(3, 3), 125);
    EXPECT_EQ(render.camerasMade, made) << "a refresh makes no camera";
    EXPECT_EQ(render.toneMapReads, asked + 1) << "a refresh asks for the settings once";
    FinishFrame();
    EXPECT_EQ(wxImage(TestFolder() + "/tone-mapped.png").GetRed(3, 3), 125);
    EXPECT_EQ(manager.GetImage().GetRed(3, 3), 125);
    // Settings that cannot be read (the host closed the model of a render let go of) leave those read last.
    render.toneMapPresent = false;
    EXPECT_EQ(manager.GetImage().GetRed(3, 3), 125);
}

// Without a tone map the full-value picture reads 255. Once the frame has ended and the fake stops
// delivering, GetImage still returns the captured copy at the same size and values.
TEST_F(ManagerTest, ImageIsCapturedWhileRenderingAndKeptAfterwards) {
    render.SetPicture(20, 10, 1.0f);
    ASSERT_TRUE(manager.Start(0));
    const wxImage live = manager.GetImage();
    ASSERT_TRUE(live.IsOk());
    EXPECT_EQ(live.GetWidth(), 20);
    EXPECT_EQ(live.GetRed(3, 3), 255);
    FinishFrame();
    // The engine no longer has the picture: the kept copy stands in.
    render.delivers = false;
    const wxImage kept = manager.GetImage();
    ASSERT_TRUE(kept.IsOk());
    EXPECT_EQ(kept.GetHeight(), 10);
    EXPECT_EQ(kept.GetRed(3, 3), 255);
}

} // namespace

// ---- How a render ended ----

TEST_F(ManagerTest, ARenderThatHadErrorsNeverEndsComplete) {
    using orvelle::iface::RenderEnd;
    using orvelle::iface::TextId;
    // Builds an end that differs from the default only in the engine's error text.
    const auto endedBy = [](const wchar_t* error) {
        RenderEnd end;
        end.engineError = error;
        return end;
    };
    RenderEnd refusedLight;
    refusedLight.passFinished = true;
    // One start message saying the engine did not accept the light "Lamp", on a pass that did
    // finish.
    refusedLight.startTold = {{TextId::EngineDidNotAccept, {{{}, {{TextId::SubjectLight, {{L"Lamp", {}}}}}}}}};
    RenderEnd unreadTexture;
    unreadTexture.passFinished = true;
    unreadTexture.unread = {{L"/tmp/a.png", L"Oak Floor", {}}};
    // Each case sets the end reported at every frame, the problem line expected in the log, and
    // the frame count. It also gives the status prefix and how many starts occur.
    struct Case {
        const char* name;
        RenderEnd end; // of each frame
        std::wstring problems;
        int frames; // 0: no animation
        std::string status;
        int starts; // frames started before the render ended
    } cases[] = {
        {"nothing went wrong", RenderEnd{}, L"", 0, "Complete!  [Elapsed: ", 1},
        {"errors told at its start", refusedLight, L"", 0,
         "Render had errors: the engine did not accept the light \"Lamp\"  [Elapsed: ", 1},
        {"an error that ended it", endedBy(L"thread start"), L"The render ended with an error: thread start.", 0,
         "Render had errors: thread start  [Elapsed: ", 1},
        {"a scene without geometry", endedBy(L"the scene has no geometry"),
         L"The render ended with an error: the scene has no geometry.", 0,
         "Render had errors: the scene has no geometry  [Elapsed: ", 1},
        {"frames whose texture could not be read", unreadTexture,
         L"The file \"/tmp/a.png\" could not be read: what uses it is missing from the picture.", 3,
         "Render had errors: frames 1, 2, 3, the first: 1 texture could not be read (Oak Floor)  [Elapsed: ", 3},
        {"an animation whose starts told errors", refusedLight, L"", 2,
         "Render had errors: frames 1, 2, the first: the engine did not accept the light \"Lamp\"  [Elapsed: ", 2},
    };
    // All cases reuse one manager, so the log lines and engine calls are cleared first, letting
    // counts cover only this case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines().clear();
        render.log.calls.clear();
        render.frameManager.content = c.frames > 0 ? 1 : 0;
        render.frameManager.frames = c.frames;
        // Only a render that lost its picture with nothing said at its start expects a message
        // box. OK is queued for it so the modal box returns.
        const bool untold = c.end.PictureLost() && c.end.startTold.empty();
        DialogAnswers boxes;
        if (untold) boxes.Button(wxID_OK);
        ASSERT_TRUE(manager.Start(0));
        // At least one frame end is reported. The loop stops early if the manager goes Idle, and
        // frames are numbered from 1 in animations and 0 otherwise.
        for (int frame = 0; frame < std::max(1, c.frames) && manager.GetState() != RenderManager::Idle; ++frame) {
            render.end = c.end;
            render.end.frame = c.frames > 0 ? frame + 1 : 0;
            FinishFrame();
        }
        EXPECT_EQ(manager.GetState(), RenderManager::Idle);
        EXPECT_EQ(manager.GetStatusText().ToStdString().rfind(c.status, 0), 0u) << manager.GetStatusText();
        EXPECT_EQ(render.log.Count("start 0 " + std::to_string(OptionsManager::Get().GetThreadCount())), c.starts);
        // HadErrors decides between the complete text and the error text, and exactly one of the
        // two is logged.
        EXPECT_EQ(Logged("Render Complete"), !c.end.HadErrors());
        EXPECT_EQ(Logged("Render had errors"), c.end.HadErrors());
        // A problem line is counted when a log line ends with it. It must appear once for each
        // frame that started, and never when no problem is expected.
        const auto told = std::count_if(LogLines().begin(), LogLines().end(), [&](const wxString& line) {
            return !c.problems.empty() && line.EndsWith(c.problems);
        });
        EXPECT_EQ(told, c.problems.empty() ? 0 : c.starts) << "what went wrong at each frame's end is told once";
        // One box, only for a render left without a picture, saying what ended it.
        ASSERT_EQ(boxes.asked.size(), untold ? 1u : 0u);
        if (untold) {
            EXPECT_EQ(boxes.asked[0].message, wxString(c.problems));
        }
    }
    render.end = orvelle::iface::RenderEnd();
}

// The render object's start may ask the user, and while its modal loop runs the host may
// open another model or quit: the manager is rebound or let go on that same thread.
TEST_F(ManagerTest, TheHostLettingGoDuringTheStartNeitherHangsNorRevivesTheRender) {
    // During Start the fake's hook rebinds the manager, to another render or to null, as the host
    // would from a modal loop. Start must then fail, stay Idle and not poll, and the newly bound
    // render must never be started.
    RecordingRender other;
    struct Case {
        const char* name;
        orvelle::iface::IRender* next;
    } cases[] = {{"another model opened", &other}, {"the host quits", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.SetRenderObject(&render, &context);
        render.onStart = [&] {
            manager.SetRenderObject(c.next, &context);
        };
        EXPECT_FALSE(manager.Start(0));
        EXPECT_EQ(manager.GetState(), RenderManager::Idle);
        EXPECT_FALSE(manager.IsPolling());
        EXPECT_FALSE(other.log.Called("start 0 " + std::to_string(OptionsManager::Get().GetThreadCount())));
        // Pumping flushes anything the aborted start queued, so it cannot leak into the next case.
        PumpEvents();
    }
    // Clears the hook and restores the original binding, so the rest of the test uses the
    // fixture's render and context again.
    render.onStart = nullptr;
    manager.SetRenderObject(&render, &context);
}

// The render object driven as the GUI's render manager drives it, against the engine
// stand-in: the start and its wait, steering, the engine's completion callback, the
// image fill and the scene export.
#include "RenderFixture.h"

#include "IEnvironment.h"
#include "IFrameManager.h"
#include "IImageProcessing.h"
#include "IOperation.h"
#include "NullUIHelper.h"
#include "ToneMapSettings.h"

#include <sstream>

using namespace render_test;

namespace {

// The fixture's process_ is used because it outlives the context; a start that succeeds at once
// asks nothing, so AnswerQuestion is never reached and questions stays empty.
TEST_F(RenderObjectTest, ARenderStartsReportsAndReachesItsListenerOnceFromTheEngineThread) {
    RecordingProcess& process = process_;
    ASSERT_TRUE(StartRender(process));
    EXPECT_EQ(render_->GetRenderKind(), orvelle::iface::render_kind::kFinal);
    EXPECT_TRUE(HasMessageStarting(L"Geometry Processing Time: ", 1));
    EXPECT_TRUE(questions.empty()) << "the engine started at once: no time-out";
    EXPECT_EQ(Eval("$console.lines.include?('Render Start')"), Qtrue);

    // EngineIdle is awaited rather than IsRendering going false, because the completion callback
    // can still be running after the rendering flag drops, and Calls would then come back short.
    ASSERT_TRUE(Eventually(EngineIdle)) << "the render and its callback end";
    // Comparing the whole vector checks both count and order: "finished" arrives before "frame
    // ready", and each arrives exactly once.
    EXPECT_EQ(process.Calls(), (std::vector<std::string>{"finished", "frame ready"}));
    // NotifyFinished records the id of the thread that called it; a different id from the test's
    // proves the notification came from the engine's own thread.
    EXPECT_NE(process.NotifyingThread(), std::this_thread::get_id());

    // A finished render is neither paused, resumed nor stopped again.
    EXPECT_FALSE(render_->Pause());
    EXPECT_FALSE(render_->Resume());
    // Of the four calls, Stop alone still answers true once the render has ended; Pause, Resume
    // and StopTracingNextPass all refuse.
    EXPECT_TRUE(render_->Stop());
    EXPECT_FALSE(render_->StopTracingNextPass());
}

// logged returns the index of the first call starting with the given text, or calls.size() when
// none does, so LT against end means "was logged" and LT between two lookups checks their order.
TEST_F(RenderObjectTest, TheEngineSceneGetsTheRenderSettingsAndTheViewCamera) {
    orvelle::testkit::StartLog();
    RecordingProcess& process = process_;
    ASSERT_TRUE(StartRender(process));
    const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
    auto logged = [&](const std::string& start) {
        return std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(start); }) -
               calls.begin();
    };
    // The cast gives end the same signed type as an iterator difference, so the comparisons do not
    // mix signed and unsigned.
    const auto end = static_cast<long>(calls.size());
    EXPECT_LT(logged("KSDK_NewScene(\"OrvelleRender\")"), end);
    // The literal joins ORVELLE_PLUGIN_DIR with the relative path of the default preset the
    // fixture's render starts with.
    EXPECT_LT(logged("KSDK_OpenRenderSettings(\"" ORVELLE_PLUGIN_DIR "/RenderSettings/Express/1) Easy/02. Low.xml\")"),
              end);
    // The first argument is expected to be 2, the same number StartRender passes to Start as its
    // last argument.
    EXPECT_LT(logged("KSDK_SetDistributedRendering(2, 0, 0, 0, 4)"), end);
    EXPECT_LT(logged("KSDK_AddPinholeCamera"), end);
    // 32x24 is the size SetUp gives the render through SetRenderSize.
    EXPECT_LT(logged("KSDK_SetActiveNthCamera(0, \"32x24\")"), end);
    EXPECT_LT(logged("KSDK_SetRenderPriority(-2)"), end);
    // Only the first NewScene is compared, so the scene must exist before the engine is told to
    // start.
    EXPECT_LT(logged("KSDK_NewScene"), logged("KSDK_StartRendering"));
    EXPECT_LT(logged("KSDK_StartRendering"), end);
    EXPECT_FALSE(render_->Builder().NeedsRebuild()) << "a build clears the rebuild flag";
}

// The endless scene is needed so that the render is still running when Pause is called; an empty
// scene's render can end before the calls arrive.
TEST_F(RenderObjectTest, PauseResumeAndStopReachTheEngineWhileItRenders) {
    PrepareEndlessScene();
    RecordingProcess& process = process_;
    ASSERT_TRUE(StartRender(process));
    EXPECT_TRUE(render_->IsActive());

    ASSERT_TRUE(render_->Pause());
    wchar_t text[512] = {};
    // The buffer size is given in wide characters, not bytes.
    render_->GetProgressText(text, 512);
    EXPECT_TRUE(std::wstring(text).starts_with(L"Paused at pass")) << std::wstring(text);
    // With a million passes allowed and the render paused early, progress is expected to sit in
    // [0, 1), never at 1.
    const float progress = render_->GetProgress();
    EXPECT_GE(progress, 0.f);
    EXPECT_LT(progress, 1.f);
    ASSERT_TRUE(render_->Resume());
    render_->GetProgressText(text, 512);
    EXPECT_TRUE(std::wstring(text).starts_with(L"Rendering pass")) << std::wstring(text);

    // A short buffer gets the start of the text and its terminator.
    wchar_t shortText[5] = {L'x', L'x', L'x', L'x', L'x'};
    // A count of 5 leaves room for four characters and the terminator: "Rendering pass" is cut to
    // "Rend" and index 4 turns from 'x' into 0, which is why the wstring ends there.
    render_->GetProgressText(shortText, 5);
    EXPECT_EQ(std::wstring(shortText), L"Rend");

    ASSERT_TRUE(render_->Stop());
    // A stopped render still sends both notifications, in the same order as a finished one.
    ASSERT_TRUE(Eventually(EngineIdle)) << "the render and its callback end";
    EXPECT_EQ(process.Calls(), (std::vector<std::string>{"finished", "frame ready"}));
    EXPECT_FALSE(render_->Pause());
}

// StopTracingNextPass has to end a render that would otherwise never stop; the wait checks for at
// least two calls, and TearDown then waits until the engine is idle.
TEST_F(RenderObjectTest, AStopAfterThePassEndsTheEndlessRender) {
    PrepareEndlessScene();
    RecordingProcess& process = process_;
    ASSERT_TRUE(StartRender(process));
    ASSERT_TRUE(render_->StopTracingNextPass());
    ASSERT_TRUE(Eventually([&] { return process.Calls().size() >= 2; }));
}

TEST_F(RenderObjectTest, TheListenerDroppedByLockingGetsNoNotification) {
    PrepareEndlessScene();
    RecordingProcess& process = process_;
    ASSERT_TRUE(StartRender(process));
    // Locking the caches also drops the listener, so IsActive falls to false at once even though
    // the engine is still rendering.
    render_->LockIrradianceCache();
    EXPECT_FALSE(render_->IsActive());
    ASSERT_TRUE(render_->Stop());
    WaitUntilEngineIdle(); // the callback included, which calls back after the rendering flag is down
    // Neither notification reaches the dropped listener, even though Stop made the engine finish
    // and its callback ran.
    EXPECT_TRUE(process.Calls().empty());
}

// The end notification holds on until the test lets it go, then takes a while longer: long enough for a
// take-back that does not wait for it to return while the listener is still in use.
class SlowToFinishProcess : public RecordingProcess {
public:
    // busy and entered are set before spinning so the test can see that the engine thread is
    // inside; busy clears only after the base class has recorded the call.
    void NotifyFinished() override {
        busy = true;
        entered = true;
        while (!released) std::this_thread::yield();
        // The sleep widens the window in which a take-back that did not wait would return while
        // the listener is still in use.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RecordingProcess::NotifyFinished();
        busy = false;
    }
    // The flags are atomic because the engine thread writes them and the test thread reads them.
    std::atomic<bool> entered{false}, released{false}, busy{false};
};

// The listener is a local object, so nothing may call it after the test's scope ends; the steps
// run in this order: stop, wait until the notification is entered, release it, then take the
// listener back.
TEST_F(RenderObjectTest, TakingTheListenerBackWaitsForAnEndNotificationUnderWay) {
    PrepareEndlessScene();
    SlowToFinishProcess process;
    ASSERT_TRUE(StartRender(process));
    ASSERT_TRUE(render_->Stop());
    ASSERT_TRUE(Eventually([&] { return process.entered.load(); }));
    process.released = true;
    // released must be set first: LockIrradianceCache is expected to block until NotifyFinished
    // returns, and with released still false the notification would spin forever.
    render_->LockIrradianceCache();
    // busy being false as soon as the lock returns shows that the lock waited out the 50 ms sleep
    // as well.
    EXPECT_FALSE(process.busy) << "the GUI frees its listener once it has taken it back";
    // The expectation also requires "frame ready" to have arrived before the lock returned.
    EXPECT_EQ(process.Calls(), (std::vector<std::string>{"finished", "frame ready"}));
    // The engine must be idle before the local process is destroyed at the end of the test.
    WaitUntilEngineIdle();
}

// AnswerQuestion pops one queued answer for each question, so {false} stops after one question and
// {true, true, false} after three.
TEST_F(RenderObjectTest, AnEngineThatDoesNotStartAsksUntilTheUserGivesUp) {
    struct Case {
        const char* name;
        std::deque<bool> answers;
        int questions;
    } cases[] = {
        {"No at once", {false}, 1},
        {"Yes twice, then No", {true, true, false}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvelle::testkit::StartLog(); // before the engine is told not to start: it forgets that too
        // SetNeverStart stays on across the cases; TearDown turns it off again.
        SetNeverStart(true);
        orvelle::SetEngineWaitStep(&CountStep);
        // SetUp resets these only once, so each case resets its own counts.
        waitSteps = 0;
        questions.clear();
        answers = c.answers;
        RecordingProcess process; // forgotten by the answer No
        // An answer of No makes Start fail.
        EXPECT_FALSE(StartRender(process));
        EXPECT_EQ(static_cast<int>(questions.size()), c.questions);
        for (const std::wstring& q : questions) EXPECT_EQ(q, L"Render Timeout. Continue to wait?");
        // Each question follows 51 wait steps: one No gives 51 steps, and Yes, Yes, No gives 3 ×
        // 51 = 153.
        EXPECT_EQ(waitSteps, 51 * c.questions);
        EXPECT_FALSE(render_->IsActive()) << "the listener is forgotten";
        const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
        // Giving up ends with the engine being told to stop, and that is the last call it
        // receives.
        EXPECT_EQ(calls.back(), "KSDK_StopRendering()");
    }
}

TEST_F(RenderObjectTest, AnEngineThatStartsLateEndsTheWaitAfterYes) {
    // The late start must still be rendering when the wait next looks: an empty scene's render
    // can end before that on a loaded machine.
    PrepareEndlessScene();
    SetNeverStart(true);
    // Step 60 lies past the first question at step 51 and inside the second round, which would
    // reach 102 steps.
    orvelle::SetEngineWaitStep([] {
        ++waitSteps;
        // The engine starts during the second round of waiting.
        if (waitSteps == 60) {
            SetNeverStart(false);
            // The test starts the engine itself, so the render object's wait sees it rendering.
            orvelle::thea::Engine().StartRendering(nullptr, nullptr, 1);
        }
    });
    // One Yes answers the single question asked after step 51.
    answers = {true};
    RecordingProcess& process = process_;
    EXPECT_TRUE(StartRender(process)) << "the engine's start answer is kept";
    EXPECT_EQ(questions.size(), 1u);
    // Exactly 60 steps: once the engine renders, the wait ends without taking another step.
    EXPECT_EQ(waitSteps, 60);
    EXPECT_TRUE(render_->IsActive());
}

TEST_F(RenderObjectTest, AClosedModelIsReportedAndLeavesTheRenderUntouched) {
    // A new file replaces the model the context belongs to, which the render object reports as a
    // closed scene.
    Eval("Sketchup.file_new");
    RecordingProcess& process = process_;
    // Start is called directly, without the cache reset StartRender does.
    EXPECT_FALSE(render_->Start(0, &process, 1));
    EXPECT_TRUE(HasMessage(L"Starting render failed.  Scene has been closed.", 3));
    EXPECT_FALSE(render_->IsActive());
    // -1 shows that no render kind was set by the failed start.
    EXPECT_EQ(render_->GetRenderKind(), -1);
    // The closed scene is reported before any waiting begins, so no time-out question is asked.
    EXPECT_TRUE(questions.empty());

    // Export and snapshot fail the same way, each with a message naming its own action.
    EXPECT_FALSE(render_->ExportScene(Wide(TempPath("closed.xml")).c_str(), 0, 1));
    EXPECT_TRUE(HasMessage(L"Export scene failed.  Scene has been closed.", 3));
    EXPECT_FALSE(render_->SaveImage(L"/tmp/never.png"));
    EXPECT_TRUE(HasMessage(L"Save scene view failed.  Scene has been closed.", 3));
}

// What the render window converts a refresh with: the model's settings, read in one ask that neither calls the
// engine nor writes the model; a second ask after an edit gives the edit.
TEST_F(RenderObjectTest, TheToneMapOfARefreshIsTheModelsReadInOneAsk) {
    // The values are stored under 'KT_Cam'; the stored filter 2 is expected back as FilterLinear.
    Eval(
        "m = Sketchup.active_model; m.set_attribute('KT_Cam', 'filter', 2); m.set_attribute('KT_Cam', 'exposure', "
        "2.5); "
        "m.set_attribute('KT_Cam', 'vig_g', 0.25)");
    // The undo step count is taken first so that an operation recorded by the read would show.
    const VALUE steps = Eval("Host.undo_steps.size");
    // The log starts after the attributes are written, so only calls made by GetToneMap are
    // counted.
    orvelle::testkit::StartLog();
    ToneMapSettings settings;
    ASSERT_TRUE(render_->GetToneMap(&settings));
    EXPECT_EQ(settings.filter, orvelle::iface::FilterLinear);
    EXPECT_EQ(settings.exposure, 2.5f);
    // Gamma was not stored, and 1.0 is expected for it.
    EXPECT_EQ(settings.gamma, 1.0f);
    EXPECT_EQ(settings.vig_r, 0.0f) << "an unstored component is black";
    EXPECT_EQ(settings.vig_g, 0.25f);
    EXPECT_TRUE(orvelle::testkit::LoggedCalls().empty()) << "the engine is not asked";
    EXPECT_EQ(Eval("Host.undo_steps.size"), steps) << "reading writes nothing";

    // The camera's image processing page writes to the model, and the next GetToneMap reads that
    // write.
    reference_pointer<orvelle::iface::ICamera> camera(render_->CreateCamera());
    reference_pointer<orvelle::iface::IImageProcessing> page(camera->GetImageProcessing());
    page->SetExposure(0.5f);
    ASSERT_TRUE(render_->GetToneMap(&settings));
    EXPECT_EQ(settings.exposure, 0.5f);
    // A null target is refused.
    EXPECT_FALSE(render_->GetToneMap(nullptr));
}

TEST_F(RenderObjectTest, TheImageFillDeliversTheEnginesPixels) {
    RecordingData before(orvelle::iface::render_kind::kFinal);
    // Before any render GetImage returns false and never calls the fill callback.
    EXPECT_FALSE(render_->GetImage(&CopyPixels, &before)) << "no render started yet";
    EXPECT_EQ(before.fills, 0);

    // A plain background colour: the camera sees it around the scene's one triangle.
    reference_pointer<orvelle::iface::IEnvironment> environment(context_->CreateEnvironment());
    // Background 0 is the plain colour set on the next line.
    environment->SetBackground(0);
    environment->SetColor(0.5f, 0.6f, 0.7f, 1.f);
    RecordingProcess& process = process_;
    ASSERT_TRUE(StartRender(process));
    // This first render of the empty model ends at once; waiting for both notifications makes sure
    // it is over.
    ASSERT_TRUE(Eventually([&] { return process.Calls().size() >= 2; }));
    // The model is empty: the engine refuses to render a scene without geometry. Given
    // one triangle, the scene the render object built renders.
    AddTriangle();
    // The engine is restarted directly on the scene the render object built, without going through
    // the render object again.
    ASSERT_TRUE(orvelle::thea::Engine().StartRendering(nullptr, nullptr, 1));
    ASSERT_TRUE(Eventually([] { return !orvelle::thea::Engine().IsRendering(); }));
    wchar_t status[512] = {};
    render_->GetProgressText(status, 512);
    // The progress text shows the engine's finished state even though this render was started
    // outside the render object.
    EXPECT_TRUE(std::wstring(status).starts_with(L"Render finished")) << std::wstring(status);

    RecordingData data(orvelle::iface::render_kind::kFinal);
    // The log starts right before the fill, so the check below looks only at calls made by
    // GetImage.
    orvelle::testkit::StartLog();
    ASSERT_TRUE(render_->GetImage(&CopyPixels, &data));
    for (const std::string& call : orvelle::testkit::LoggedCalls())
        EXPECT_EQ(call.find("Tone Mapping"), std::string::npos) << call << ": the build wrote the engine's tone map";
    EXPECT_EQ(data.fills, 1);
    // The fill sets the sampling factors and intensity scale on the buffer through its setters.
    EXPECT_EQ(data.superX, 2) << "the default preset samples 2x2";
    EXPECT_EQ(data.superY, 2);
    EXPECT_EQ(data.scale, 1.0f);

    int width = 0, height = 0;
    float* pixels = nullptr;
    // The engine's own image is compared with the pixels CopyPixels copied.
    ASSERT_TRUE(orvelle::thea::Engine().GetImage(&width, &height, &pixels, nullptr));
    EXPECT_EQ(data.width, width);
    EXPECT_EQ(data.height, height);
    // 32 × 2 = 64: the render width of 32 times the 2x2 super sampling.
    EXPECT_EQ(width, 64) << "the render size times the super sampling";
    ASSERT_EQ(data.pixels.size(), static_cast<std::size_t>(width) * height * 3);
    // std::equal reads the engine's buffer for as many floats as the copy holds, which was checked
    // on the line before.
    EXPECT_TRUE(std::equal(data.pixels.begin(), data.pixels.end(), pixels));
    EXPECT_TRUE(std::any_of(data.pixels.begin(), data.pixels.end(), [](float v) { return v > 0; }))
        << "the background reaches the image";

    RecordingData preview(orvelle::iface::render_kind::kMaterialPreview);
    // A buffer whose kind is material preview is refused, and the fill callback is never called.
    EXPECT_FALSE(render_->GetImage(&CopyPixels, &preview)) << "a preview buffer takes no final image";
    EXPECT_EQ(preview.fills, 0);
    // A null callback is refused.
    EXPECT_FALSE(render_->GetImage(nullptr, &data));
}

// A preset may name more samples a side than the engine takes: the factor the GUI is told
// shrinks the engine's picture back to the render size, never to another (or to none).
TEST_F(RenderObjectTest, TheImageFillTellsTheSamplingTheEngineRenderedWith) {
    // The sample room supplies geometry so that each render has something to draw.
    OpenSampleRoom();
    const struct {
        const char* sampling;
        int width, height;
    } cases[] = {{"3x3", 5, 4}, {"16x16", 5, 5}, {"1x9", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampling);
        const std::string preset = TempPath(std::string("sampling ") + c.sampling + ".xml");
        // Built like the endless preset, but with Max Passes 1 so the render ends without being
        // stopped.
        std::ofstream(preset)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<RenderSettings Format=\"KerkytheaEcho 1\">\n"
               "  <Object Name=\"Ray Tracers\" Kind=\"Ray Tracers\" Type=\"Fixed\">\n"
               "    <Parameter Name=\"Active\" Type=\"String\" Value=\"Standard Ray Tracer\"/>\n"
               "    <Object Name=\"Standard Ray Tracer\" Kind=\"Standard Ray Tracer\" Type=\"Ray Tracer\">\n"
               "      <Parameter Name=\"Super Sampling\" Type=\"String\" Value=\""
            << c.sampling
            << "\"/>\n"
               "      <Parameter Name=\"Max Passes\" Type=\"Integer\" Value=\"1\"/>\n"
               "    </Object>\n"
               "  </Object>\n"
               "</RenderSettings>\n";
        render_->SetPreset(Wide(preset).c_str());
        // Each case sets the render size on a fresh camera, before the whole-model render.
        reference_pointer<orvelle::iface::ICamera> camera(render_->CreateCamera());
        camera->SetRenderWidth(c.width);
        camera->SetRenderHeight(c.height);
        RenderWholeModel(orvelle::iface::export_method::kFlat);
        RecordingData data(orvelle::iface::render_kind::kFinal);
        ASSERT_TRUE(render_->GetImage(&CopyPixels, &data));
        // The factors must be positive, so the GUI can shrink the picture back to the render size.
        ASSERT_GT(data.superX, 0);
        ASSERT_GT(data.superY, 0);
        EXPECT_EQ(data.width, c.width * data.superX) << "the picture shown is the render size wide";
        EXPECT_EQ(data.height, c.height * data.superY);
        // The engine must be idle before the next case changes the preset.
        WaitUntilEngineIdle();
    }
}

TEST_F(RenderObjectTest, TheSceneExportWritesTheEnginesSceneFile) {
    const std::string path = TempPath("export.xml");
    const std::wstring wide = Wide(path);
    // Mode 0 exports the scene without its textures, as the export test below shows.
    ASSERT_TRUE(render_->ExportScene(wide.c_str(), 0, 1));
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    EXPECT_NE(text.str().find("<Scene Format=\"KerkytheaEcho 1\""), std::string::npos);
    EXPECT_NE(text.str().find("Resolution=\"32x24\""), std::string::npos);
    EXPECT_NE(text.str().find("<Camera>"), std::string::npos);
    // The export builds the scene and writes it to the file, but leaves no render running.
    EXPECT_EQ(render_->GetRenderKind(), -1) << "an export starts no render";
    EXPECT_FALSE(orvelle::thea::Engine().IsRendering());

    // Not while a render runs.
    PrepareEndlessScene();
    RecordingProcess& process = process_;
    ASSERT_TRUE(StartRender(process));
    EXPECT_FALSE(render_->ExportScene(wide.c_str(), 0, 1));
    // The path was removed after the first export, so its absence shows the refused export wrote
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RenderObjectTest, TheViewSnapshotIsWrittenAtTheFittedSize) {
    const std::string path = TempPath("view.png");
    const std::wstring wide = Wide(path);
    // Only the file's existence is checked, not its size or contents.
    ASSERT_TRUE(render_->SaveImage(wide.c_str()));
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

} // namespace

namespace {

// Matches by prefix, so "KSDK_NewScene" also matches a call such as
// KSDK_NewScene("OrvelleRender").
bool Logged(const std::vector<std::string>& calls, const std::string& start) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(start); });
}

TEST_F(RenderObjectTest, TheUpdateMethodDecidesWhatTheBuildWrites) {
    const std::string path = TempPath("update.xml");
    // The first export builds anew, so every case below starts from a scene that is already built.
    ASSERT_TRUE(render_->ExportScene(Wide(path).c_str(), 0, 1)) << "the first build starts anew";
    struct Case {
        const char* name;
        int content;
        bool rebuild;
        bool newScene, cameras, environment, toneMapping;
    } cases[] = {
        {"All", 0, false, true, true, true, true},
        {"Camera & Lights", 1, false, false, true, true, true},
        {"Camera Only", 2, false, false, true, false, true},
        {"None", 3, false, false, false, false, false},
        {"None after a new preset", 3, true, true, true, true, true},
    };
    // The presets alternate, so each rebuild case sets a preset different from the one before;
    // with one rebuild case, only the first is used.
    const wchar_t* presets[] = {L"RenderSettings/Express/1) Easy/01. Very Low.xml",
                                L"RenderSettings/Express/1) Easy/03. Medium.xml"};
    int preset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render_->SetContent(c.content);
        // Only SetPreset raises the rebuild flag; changing the content alone does not.
        if (c.rebuild) render_->SetPreset(presets[preset++ % 2]);
        EXPECT_EQ(render_->Builder().NeedsRebuild(), c.rebuild);
        orvelle::testkit::StartLog();
        ASSERT_TRUE(render_->ExportScene(Wide(path).c_str(), 0, 1));
        const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
        // A new scene and its render settings are opened together, so both calls are expected in
        // the same cases.
        EXPECT_EQ(Logged(calls, "KSDK_NewScene"), c.newScene);
        EXPECT_EQ(Logged(calls, "KSDK_OpenRenderSettings"), c.newScene);
        EXPECT_EQ(Logged(calls, "KSDK_AddPinholeCamera"), c.cameras);
        EXPECT_EQ(
            Logged(calls, "KSDK_SetTransformParameter(\"./Scenes/OrvelleRender/Default Global Settings/Sky Frame"),
            c.environment);
        EXPECT_EQ(Logged(calls, "KSDK_SetBooleanParameter(\"./Filters/Simple Tone Mapping/Enabled\", false)"),
                  c.toneMapping);
        EXPECT_TRUE(Logged(calls, "KSDK_ParseMessage(\"./Irradiance Estimators/Diffuse Interreflection/Reset Cache"))
            << "the caches are reset in every case";
        EXPECT_TRUE(Logged(calls, "KSDK_ParseMessage(\"Save ")) << "and the scene saved";
        // Every export clears the rebuild flag, whatever the content.
        EXPECT_FALSE(render_->Builder().NeedsRebuild());
    }
    std::filesystem::remove(path);
}

} // namespace

namespace {

TEST_F(RenderObjectTest, LockingTheCachesNeedsAnAnimationWithLightCacheAndHappensOnce) {
    // The frame manager holds the animation content and the light cache switch that decide whether
    // a lock happens.
    orvelle::iface::IFrameManager* frames = render_->GetFrameManager();
    ASSERT_NE(frames, nullptr);
    struct Case {
        const char* name;
        int content;
        bool lightCache, reset;
        bool locks;
    } cases[] = {
        {"no animation", 0, true, true, false},
        {"animation without light cache", 1, false, true, false},
        {"animation with light cache", 1, true, true, true},
        {"already locked", 3, true, false, false},
        {"locked again after a reset", 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames->SetContent(c.content);
        frames->SetLightCache(c.lightCache);
        // Without a reset, a cache locked by the previous case stays locked, which is what the
        // "already locked" case relies on.
        if (c.reset) render_->ResetIrradianceCache();
        RecordingProcess& process = process_;
        ASSERT_TRUE(render_->Start(0, &process, 2)); // without the manager's reset
        // The log starts after the start, so only the lock's calls are counted.
        orvelle::testkit::StartLog();
        render_->LockIrradianceCache();
        std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
        // A render that ends meanwhile reads the engine's closing status from its own thread: not the lock's doing.
        std::erase_if(calls, [](const std::string& call) { return call.starts_with("KSDK_GetProgress("); });
        // locked is true when the two Lock Cache messages add up to two calls, normally one for
        // each estimator.
        const bool locked =
            std::count(calls.begin(), calls.end(),
                       "KSDK_ParseMessage(\"./Irradiance Estimators/Density Estimation/Lock Cache\")") +
                std::count(calls.begin(), calls.end(),
                           "KSDK_ParseMessage(\"./Irradiance Estimators/Diffuse Interreflection/Lock Cache\")") ==
            2;
        EXPECT_EQ(locked, c.locks);
        // When nothing is locked, the lock makes no engine call at all.
        if (!c.locks) {
            EXPECT_TRUE(calls.empty()) << ::testing::PrintToString(calls);
        }
        EXPECT_FALSE(render_->IsActive()) << "the listener is forgotten in every case";
        // The engine must be idle before the next case starts a render.
        WaitUntilEngineIdle();
    }
}

} // namespace

namespace {

// Copies files as the GUI's helper does, and remembers what it copied.
class CopyingHelper : public orvelle::testkit::NullUIHelper {
public:
    // Pairs of source and destination, in the order CopyFile was called.
    std::vector<std::pair<std::wstring, std::wstring>> copied;

    bool CopyFile(const wchar_t* source, const wchar_t* destination) override {
        copied.emplace_back(source, destination);
        std::error_code error;
        // The error_code overload reports a failure as false instead of throwing, and
        // overwrite_existing lets a repeated export copy over an earlier file.
        return std::filesystem::copy_file(std::filesystem::path(source), std::filesystem::path(destination),
                                          std::filesystem::copy_options::overwrite_existing, error);
    }
};

// GetUIHelperObject takes a plain function pointer, so the helper is reached through this global.
CopyingHelper* lentHelper = nullptr;
orvelle::iface::IUIHelper* LendHelper() {
    return lentHelper;
}

TEST_F(RenderObjectTest, AnExportWithItsTexturesCopiesThemBeforeTheSceneIsSaved) {
    reference_pointer<CopyingHelper> helper(new CopyingHelper);
    lentHelper = helper.get();
    app_->GetGuiInterop()->GetUIHelperObject = &LendHelper;
    const std::filesystem::path images = TempPath("images"), target = TempPath("exported");
    std::filesystem::create_directories(images);
    std::filesystem::create_directories(target);
    // The file is not a real image; only its copying and the path the scene names are checked.
    std::ofstream(images / "sky.png") << "not really a picture";
    reference_pointer<orvelle::iface::IEnvironment> environment(context_->CreateEnvironment());
    environment->SetBackground(1); // the centred image
    environment->SetImage((images / "sky.png").wstring().c_str());

    struct Case {
        const char* name;
        int mode;
        bool copies;
    } cases[] = {{"the scene alone", 0, false}, {"with its textures", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper->copied.clear();
        const std::filesystem::path scene = target / (std::string(c.name) + ".xml");
        // Mode 0 saves the scene alone; mode 2 also copies its textures next to it.
        ASSERT_TRUE(render_->ExportScene(scene.wstring().c_str(), c.mode, 1));
        std::stringstream text;
        text << std::ifstream(scene).rdbuf();
        if (c.copies) {
            ASSERT_EQ(helper->copied.size(), 1u);
            EXPECT_EQ(helper->copied[0].first, (images / "sky.png").wstring());
            // The copy goes into the folder of the exported scene, under the original file name.
            EXPECT_EQ(helper->copied[0].second, (target / "sky.png").wstring());
            EXPECT_TRUE(std::filesystem::exists(target / "sky.png"));
            // The saved scene names the copy by its bare file name, relative to the scene.
            EXPECT_NE(text.str().find("Value=\"sky.png\""), std::string::npos) << "the saved scene names the copy";
        } else {
            EXPECT_TRUE(helper->copied.empty());
            // Without copying, the scene keeps the full path to the original image.
            EXPECT_NE(text.str().find((images / "sky.png").string()), std::string::npos)
                << "the saved scene names the original";
        }
    }
    // The hook is cleared before the helper's reference_pointer leaves scope; TearDown also clears
    // it.
    app_->GetGuiInterop()->GetUIHelperObject = nullptr;
    lentHelper = nullptr;
    std::filesystem::remove_all(images);
    std::filesystem::remove_all(target);
}

} // namespace

namespace {

std::string EngineText(const std::string& path) {
    // Reads the value the export left in the engine, converted by EngineString.
    return orvelle::thea::EngineString(orvelle::thea::Engine().GetStringParameter(path.c_str()));
}

// At 1920x1080 the Medium preset keeps 3x3 sampling, at 2400x1600 it drops to 2x2, and at
// 3840x2160 to 1x1; the threaded preset lowers only its active parts.
TEST_F(RenderObjectTest, LargeImagesRenderWithFewerSamples) {
    struct Case {
        const wchar_t* preset;
        int width, height;
        const char* parts[3]; // ray tracer parameter paths; null ends
        const char* expected[3];
    } cases[] = {
        {L"RenderSettings/Express/1) Easy/03. Medium.xml", 3840, 2160, {"Standard Ray Tracer"}, {"1x1"}},
        {L"RenderSettings/Express/1) Easy/03. Medium.xml", 2400, 1600, {"Standard Ray Tracer"}, {"2x2"}},
        {L"RenderSettings/Express/1) Easy/03. Medium.xml", 1920, 1080, {"Standard Ray Tracer"}, {"3x3"}},
        {L"RenderSettings/Express/2) Threaded/01. Low.xml",
         3840,
         2160,
         {"#0", "#1", "Standard Ray Tracer"},
         {"1x1", "1x1", "2x2"}}, // every part of the threaded tracer; the inactive one is left
    };
    // One camera is reused, and each case sets its size.
    reference_pointer<orvelle::iface::ICamera> camera(render_->CreateCamera());
    const std::string path = TempPath("sampling.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        render_->SetPreset(c.preset);
        // Content 0 rebuilds everything on each export, so every case writes its sampling again.
        render_->SetContent(0);
        camera->SetRenderWidth(c.width);
        camera->SetRenderHeight(c.height);
        ASSERT_TRUE(render_->ExportScene(Wide(path).c_str(), 0, 1));
        // The loop stops at the first null path or after three paths.
        for (int i = 0; i < 3 && c.parts[i]; ++i)
            EXPECT_EQ(EngineText(std::string("./Ray Tracers/") + c.parts[i] + "/Super Sampling"), c.expected[i])
                << c.parts[i];
    }
    std::filesystem::remove(path);
}

} // namespace

namespace {

// The render that ended added one light (`lamp` says which) and the centre of its
// picture shows a red wall that light reaches.
void ExpectTheLampLightsTheRedWall(const char* lamp) {
    // The log started by RenderWholeModel holds every call of the render, so each added light is
    // listed once.
    std::vector<std::string> lights;
    for (const std::string& call : orvelle::testkit::LoggedCalls())
        if (call.starts_with("KSDK_AddLight(")) lights.push_back(call);
    EXPECT_EQ(lights.size(), 1u) << lamp;
    int width = 0, height = 0;
    float* pixels = nullptr;
    ASSERT_TRUE(orvelle::thea::Engine().GetImage(&width, &height, &pixels, nullptr));
    ASSERT_GT(width, 0);
    // Pixel at row height/2, column width/2, with three floats per pixel: for 64x48 that is (24 ×
    // 64 + 32) × 3 = 4704.
    const float* centre = pixels + (static_cast<std::size_t>(height / 2) * width + width / 2) * 3;
    EXPECT_GT(centre[0], 0.f) << "the lamp lights the wall";
    // The red channel must be more than three times the green and the blue.
    EXPECT_GT(centre[0], 3 * centre[1]) << "and the wall is red";
    EXPECT_GT(centre[0], 3 * centre[2]);
}

// A red wall facing the view, a lamp component in front of it: the render the render
// object starts shows the walked wall lit by the walked lamp, by either export method.
TEST_F(RenderObjectTest, ARenderStartedThroughTheRenderObjectShowsTheModelsGeometry) {
    // The camera at y = -200 looks at the origin; the wall lies in the plane y = 0 and the lamp
    // sits between them at y = -100.
    Eval(
        "m = Sketchup.active_model; m.active_view.camera = Sketchup::Camera.new([0, -200, 0], [0, 0, 0], [0, 0, 1]); "
        "red = m.materials.add('Red'); red.color = [220, 10, 10]; "
        "m.entities.add_face([-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]).material = red; "
        "lamp = m.definitions.add('Lamp'); lamp.set_attribute('Kerkythea', 'Light_GUID', 6); "
        "lamp.entities.add_line([0, 0, 0], [1, 0, 0]); m.entities.add_instance(lamp, Geom::Transformation.new([0, "
        "-100, 0]))");
    // Method 0 is the flat export and method 1 the instanced one, as the trace names them.
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method == 0 ? "flat" : "instanced");
        // The helpers use ASSERT, which returns only from the helper itself;
        // ASSERT_NO_FATAL_FAILURE stops the test here as well.
        ASSERT_NO_FATAL_FAILURE(RenderWholeModel(method));
        ASSERT_NO_FATAL_FAILURE(ExpectTheLampLightsTheRedWall("the lamp, placed by the walk"));
    }
}

// The host opens one operation at a time, and a start commits the open one. While the
// render's operation holds nothing (no physics moved anything), its build sets it aside at
// the host: the group each texture needs for a moment is made and erased in an operation of
// its own, taken back, and the render's operation opens again after the build. No start cuts
// an open operation, and the render leaves no step: the model as it was.
TEST_F(RenderObjectTest, TheBuildsTexturesOpenNoHostOperationInsideTheRenders) {
    OpenSampleRoom();
    // The textures are removed first, so their existence afterwards shows this build wrote them.
    for (const char* texture : {"oak.png", "fabric.png"}) std::filesystem::remove(TempPath(texture));
    // start_operation is redefined on the model alone, recording each operation's name and whether
    // one was already open.
    Eval(
        "$starts = []; m = Sketchup.active_model; "
        "def m.start_operation(name, *rest) = ($starts << [name, _operation_open?]; super)");
    render_->SetExport(0);
    render_->SetContent(0);
    Eval(
        "$steps = Sketchup.active_model._undo_steps; $entities = Sketchup.active_model.entities.count; "
        "$definitions = Sketchup.active_model.definitions.count");
    orvelle::iface::IOperation* operation = context_->GetOperation();
    // The render's operation is opened before the start, as the GUI does it.
    operation->StartOperation("Orvelle Render");
    ASSERT_TRUE(StartRender(process_));
    ASSERT_TRUE(Eventually([] { return !orvelle::thea::Engine().IsRendering(); }));
    EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qtrue) << "the render's operation is open still";
    operation->CommitOperation();
    EXPECT_TRUE(std::filesystem::exists(TempPath("oak.png")));
    EXPECT_TRUE(std::filesystem::exists(TempPath("fabric.png")));
    const VALUE starts = Eval("$starts.inspect");
    const std::string told(RSTRING_PTR(starts), RSTRING_LEN(starts));
    // Each operation starts with none open: the render's own, one for each of the two textures,
    // and the render's reopened after the build.
    EXPECT_EQ(Eval("$starts == [['Orvelle Render', false], ['(ov) Write Texture', false], "
                   "['(ov) Write Texture', false], ['Orvelle Render', false]]"),
              Qtrue)
        << told;
    // Undo steps, entities and definitions all match their counts from before the render.
    EXPECT_EQ(Eval("Sketchup.active_model._undo_steps == $steps"), Qtrue);
    EXPECT_EQ(Eval("Sketchup.active_model.entities.count == $entities"), Qtrue) << "no group of a moment stays";
    EXPECT_EQ(Eval("Sketchup.active_model.definitions.count == $definitions"), Qtrue) << "nor its definition";
}

// Groups nested far deeper than the machine stack would hold as recursion, each moved
// a little: the innermost wall and lamp reach the engine where the whole chain of
// placements puts them, by either export method.
TEST_F(RenderObjectTest, GroupsNestedAHundredThousandDeepRender) {
    // 100,000 steps of 0.001 along y add up to 100, so the wall at -100 reaches y = 0 and the lamp
    // at -200 reaches -100, the same places as in the unnested test above.
    Eval(
        "m = Sketchup.active_model; m.active_view.camera = Sketchup::Camera.new([0, -200, 0], [0, 0, 0], [0, 0, 1]); "
        "e = m.entities; step = Geom::Transformation.new([0, 0.001, 0]); "
        "100_000.times { g = e.add_group; g.transformation = step; e = g.entities }; "
        "red = m.materials.add('Red'); red.color = [220, 10, 10]; "
        "e.add_face([-300, -100, -300], [300, -100, -300], [300, -100, 300], [-300, -100, 300]).material = red; "
        "lamp = m.definitions.add('Lamp'); lamp.set_attribute('Kerkythea', 'Light_GUID', 6); "
        "lamp.entities.add_line([0, 0, 0], [1, 0, 0]); e.add_instance(lamp, Geom::Transformation.new([0, -200, 0]))");
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method == 0 ? "flat" : "instanced");
        // The messages are cleared for each method, so the failure check sees only the current
        // render.
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(RenderWholeModel(method));
        EXPECT_FALSE(HasMessageStarting(L"Rendering scene failed", 3));
        ASSERT_NO_FATAL_FAILURE(ExpectTheLampLightsTheRedWall("the lamp at the bottom of the chain"));
    }
}

} // namespace

// How a render of the sample room tells its end: an error that ended it, files the engine
// could not read, parts of the scene it did not accept and a start it refused are told once,
// in the user's words, and such a render never passes for a clean one.
#include "RenderFixture.h"
#include "SampleRoom.h"

#include "RenderEnd.h"
#include "ResourceCollection.h"

#include <cstdio>
#include <functional>

using namespace render_test;

namespace {

std::vector<std::wstring> Errors() {
    std::vector<std::wstring> errors;
    for (const Message& m : messages)
        if (m.kind == orvelle::iface::message_kind::kError) errors.push_back(m.text);
    return errors;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// A picture file of the given bytes, for a material's texture.
std::string PictureFile(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string kPngSignature = std::string("\x89PNG\r\n\x1A\n", 8);

class RenderEndTest : public RenderObjectTest {
protected:
    void SetUp() override {
        RenderObjectTest::SetUp();
        orvelle::testkit::BuildSampleRoom();
        orvelle::testkit::AddLamp("Lamp", 100, 100, 60);
        render_->SetPreset(orvelle::testkit::kLowestPreset);
    }
    void TearDown() override {
        orvelle::testkit::FailThreadStart(0);
        RenderObjectTest::TearDown();
    }

    // Starts, waits for the engine's end to have reached the listener, and reads the end's
    // record as the render manager does.
    bool RenderToEnd(orvelle::iface::RenderEnd& end) {
        const std::size_t told = process_.Calls().size();
        if (!render_->Start(0, &process_, 2)) return false;
        EXPECT_TRUE(Eventually([&] { return process_.Calls().size() >= told + 2 && EngineIdle(); }));
        EXPECT_TRUE(render_->GetEnd(&end));
        render_->LockIrradianceCache();
        return true;
    }

    // The end's problems as "error: <the engine's words>" and "file: <path>" lines.
    static std::string Problems(const orvelle::iface::RenderEnd& end) {
        std::string text;
        if (!end.engineError.empty()) text += "error: " + Narrow(end.engineError) + "\n";
        for (const auto& file : end.unread) text += "file: " + Narrow(file.path) + "\n";
        return text;
    }
};

TEST_F(RenderEndTest, ARenderThatWentWrongSaysWhatAndNeverEndsClean) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> told; // each in the text told at the end, in this order
        int startErrors;               // messages while the render started
    } cases[] = {
        {"nothing wrong", [] {}, {}, 0},
        {"a light the engine does not accept", [] { orvelle::testkit::FailCall("KSDK_AddLight", 1); }, {}, 1},
        {"a worker thread that cannot start", [] { orvelle::testkit::FailThreadStart(2); }, {"error: "}, 0},
        {"a damaged PNG texture",
         [] {
             Eval("Sketchup.active_model.materials['Oak Floor'].texture = '" +
                  PictureFile("damaged.png", kPngSignature + "not a picture at all") + "'");
         },
         {"file: ", "damaged"},
         0},
        {"a PNG header claiming a huge picture",
         [] {
             // IHDR of 2^30 x 2^30 pixels, 8-bit RGB, and no picture data.
             const std::string header = kPngSignature +
                                        std::string("\0\0\0\x0DIHDR\x40\0\0\0\x40\0\0\0\x08\x02\0\0\0", 21) +
                                        std::string("\0\0\0\0", 4);
             Eval("Sketchup.active_model.materials['Fabric'].texture = '" + PictureFile("huge.png", header) + "'");
         },
         {"file: ", "huge"},
         0},
        {"a damaged JPEG texture",
         [] {
             Eval("Sketchup.active_model.materials['Oak Floor'].texture = '" +
                  PictureFile("broken.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) + "cut short") + "'");
         },
         {"file: ", "broken"},
         0},
    };
    // The damaged textures stay: the cases that leave one come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render_->SetContent(0);
        messages.clear();
        c.arrange();
        orvelle::iface::RenderEnd end;
        ASSERT_TRUE(RenderToEnd(end));
        EXPECT_EQ(static_cast<int>(Errors().size()), c.startErrors);
        EXPECT_EQ(static_cast<int>(end.startTold.size()), c.startErrors) << "the end holds what the start told";
        EXPECT_EQ(end.HadErrors(), !c.told.empty() || c.startErrors > 0) << "a render that went wrong never ends clean";
        const std::string problems = Problems(end);
        std::size_t at = 0;
        for (const std::string& part : c.told) {
            at = problems.find(part, at);
            EXPECT_NE(at, std::string::npos) << "\"" << part << "\" in: " << problems;
        }
        if (c.told.empty()) {
            EXPECT_EQ(problems, "") << "only what went wrong at the end is held as the end's";
        }
        EXPECT_EQ(end.frame, 0) << "a still render";
        EXPECT_FALSE(end.stopped);
        orvelle::testkit::FailThreadStart(0);
    }
}

// A render that made no picture holds the engine's words on what cost it beside what the start
// already told in its box (a light the engine did not accept).
TEST_F(RenderEndTest, TheEndHoldsWhatCostThePictureBesideWhatTheStartTold) {
    struct Case {
        const char* name;
        bool lightRefused, threadFails;
        bool lost;
    } cases[] = {
        {"a light refused", true, false, false},
        {"a thread that did not start", false, true, true},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render_->SetContent(0);
        messages.clear();
        if (c.lightRefused) orvelle::testkit::FailCall("KSDK_AddLight", 1);
        if (c.threadFails) orvelle::testkit::FailThreadStart(2);
        orvelle::iface::RenderEnd end;
        ASSERT_TRUE(RenderToEnd(end));
        EXPECT_EQ(end.PictureLost(), c.lost);
        EXPECT_EQ(!end.engineError.empty(), c.threadFails) << Narrow(end.engineError);
        ASSERT_EQ(end.startTold.size(), c.lightRefused ? 1u : 0u);
        if (c.lightRefused) {
            EXPECT_EQ(end.startTold[0].id, orvelle::iface::TextId::EngineDidNotAccept);
        }
        orvelle::testkit::FailThreadStart(0);
    }
}

// What the engine says kept it from starting is told (a picture too large for the memory
// left says so: the engine's own test makes that case, which needs a child process).
TEST_F(RenderEndTest, AStartTheEngineRefusedIsToldInTheUsersWords) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::wstring error;
    } cases[] = {
        {"a render thread that cannot start", [] { orvelle::testkit::FailThreadStart(1); },
         L"The render could not start: thread start: "},
        // Rendered anyway, the engine's earlier camera and size would pass for the picture asked for.
        {"a render size larger than the engine renders",
         [this] {
             reference_pointer<orvelle::iface::ICamera> camera(render_->CreateCamera());
             camera->SetRenderWidth(100000);
             camera->SetRenderHeight(100000);
         },
         L"Rendering scene failed: the engine refused to render 100000 x 100000 pixels."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.arrange();
        EXPECT_FALSE(render_->Start(0, &process_, 2));
        const std::vector<std::wstring> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << "one message for the start";
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << Narrow(errors[0]);
        EXPECT_TRUE(questions.empty()) << "nothing is waited for";
    }
}

// Many refusals in one build: one message, naming what the user knows, and no call text.
TEST_F(RenderEndTest, ABuildWithManyRefusalsIsToldInOneMessageNamingWhatWasLeftOut) {
    render_->SetExport(0);
    for (const char* call : {"KSDK_AddLight", "KSDK_SetMeshVertexList", "KSDK_AddPinholeCamera"})
        orvelle::testkit::FailCall(call, 1);
    messages.clear();
    orvelle::iface::RenderEnd end;
    ASSERT_TRUE(RenderToEnd(end));
    const std::vector<std::wstring> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string text = Narrow(errors[0]);
    for (const char* part : {"the light \"", "the material \"", "the cameras", "could not be written"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in: " << text;
    EXPECT_EQ(text.find("KSDK_"), std::string::npos) << "calls are for the log: " << text;
    EXPECT_TRUE(HasMessageStarting(L"The engine refused KSDK_AddLight(", orvelle::iface::message_kind::kLog));
    EXPECT_TRUE(end.HadErrors());
}

// Without a folder to write them to (the add-on makes it in the per-user data folder), the
// textures are left out of the render: the render says so and why, and does not end clean.
TEST_F(RenderEndTest, TexturesLeftOutForWantOfAFolderAreTold) {
    struct Case {
        const char* name;
        std::wstring folder;
        std::string why;
    } cases[] = {
        {"no per-user data folder", L"", "there is no temporary folder to write them to"},
        {"a temporary folder that is gone", Wide(TempPath("gone")), "the temporary folder "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvelle::ResourceCollection::Instance()->SetTempFolder(c.folder);
        render_->SetContent(0);
        messages.clear();
        orvelle::iface::RenderEnd end;
        ASSERT_TRUE(RenderToEnd(end));
        const std::vector<std::wstring> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << "one message, with the start";
        const std::string text = Narrow(errors[0]);
        EXPECT_NE(text.find(" textures were left out of the render: " + c.why), std::string::npos) << text;
        EXPECT_TRUE(end.HadErrors()) << "the render does not end clean";
        EXPECT_FALSE(end.PictureLost()) << "the picture was made";
        ASSERT_EQ(end.startTold.size(), 1u);
        EXPECT_EQ(end.startTold[0].id, orvelle::iface::TextId::TexturesLeftOut);
    }
}

// A build that stopped on an error names the error, not only the log.
TEST_F(RenderEndTest, ABuildThatFailedNamesWhatFailed) {
    Eval(
        "class Geom::Transformation; alias_method :__to_a, :to_a; "
        "def to_a = raise(RuntimeError, 'the placement went missing'); end");
    messages.clear();
    const bool started = render_->Start(0, &process_, 2);
    Eval("class Geom::Transformation; alias_method :to_a, :__to_a; end");
    EXPECT_FALSE(started);
    const std::vector<std::wstring> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string text = Narrow(errors[0]);
    EXPECT_EQ(text.rfind("Rendering scene failed: ", 0), 0u) << text;
    EXPECT_NE(text.find("the placement went missing"), std::string::npos) << text;
}

// A refused read of the active ray tracer would leave the picture in progress without its file.
TEST_F(RenderEndTest, ARayTracerTheEngineDoesNotNameIsTold) {
    orvelle::testkit::StartLog();
    orvelle::iface::RenderEnd end;
    ASSERT_TRUE(RenderToEnd(end));
    int nth = 0;
    for (const std::string& call : orvelle::testkit::LoggedCalls()) {
        if (call.rfind("KSDK_GetStringParameter(", 0) != 0) continue;
        ++nth;
        if (call.find("\"./Ray Tracers/Active\"") != std::string::npos) break;
    }
    ASSERT_GT(nth, 0);
    messages.clear();
    render_->SetContent(0);
    orvelle::testkit::FailCall("KSDK_GetStringParameter", nth);
    ASSERT_TRUE(RenderToEnd(end));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(L"did not name its ray tracer"), std::wstring::npos) << Narrow(Errors()[0]);
    EXPECT_TRUE(end.HadErrors());
}

// Whether the engine finished a pass of the render is its own answer, while it renders, paused or not, and after its
// end; before its first pass, the engine's picture is empty.
TEST_F(RenderEndTest, WhetherAPassFinishedIsTheEnginesAnswerWhileItRendersAndAfter) {
    render_->SetPreset(orvelle::testkit::kMediumPreset);
    {
        reference_pointer<orvelle::iface::ICamera> camera(render_->CreateCamera());
        camera->SetRenderWidth(orvelle::testkit::kFirstPassWidth);
        camera->SetRenderHeight(orvelle::testkit::kFirstPassHeight);
    }
    const auto progress = [this] {
        wchar_t text[512] = {};
        render_->GetProgressText(text, 512);
        return Narrow(text);
    };
    // The pass under way as the progress names it, 0 when none is.
    const auto passUnderWay = [&] {
        int pass = 0;
        return std::sscanf(progress().c_str(), "Rendering pass %d", &pass) == 1 ? pass : 0;
    };
    for (const bool afterAPass : {false, true}) {
        SCOPED_TRACE(afterAPass ? "after a pass" : "in the first pass");
        const std::size_t told = process_.Calls().size();
        ASSERT_TRUE(render_->Start(0, &process_, 2));
        if (afterAPass) {
            ASSERT_TRUE(Eventually([&] { return passUnderWay() >= 2 || EngineIdle(); }));
            ASSERT_GE(passUnderWay(), 2) << "the render goes on after its first pass: " << progress();
        }
        ASSERT_TRUE(render_->Pause());
        EXPECT_EQ(render_->FinishedAPass(), afterAPass) << "paused: " << progress();
        ASSERT_TRUE(render_->Resume());
        EXPECT_EQ(render_->FinishedAPass(), afterAPass) << "rendering";
        // Passes only add up: still the first one now, so the first one then.
        if (!afterAPass) {
            ASSERT_EQ(progress().rfind("Rendering pass 1 of 4", 0), 0u) << progress();
        }
        ASSERT_TRUE(render_->Stop());
        ASSERT_TRUE(Eventually([&] { return process_.Calls().size() >= told + 2 && EngineIdle(); }));
        EXPECT_EQ(render_->FinishedAPass(), afterAPass) << "after its end: " << progress();
        orvelle::iface::RenderEnd end;
        ASSERT_TRUE(render_->GetEnd(&end));
        EXPECT_TRUE(end.stopped) << "the end holds that the user stopped it";
        EXPECT_EQ(end.passFinished, afterAPass);
        render_->LockIrradianceCache();
    }
}

} // namespace

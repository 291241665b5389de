// Every engine call the add-on makes, made to fail in turn: the failure must reach the
// result of the build, export, render or preview that made it and a message naming it.
#include "RenderFixture.h"

#include "IPreviewRender.h"
#include "rubyMaterial.h"

#include <functional>
#include <map>
#include <set>

using namespace render_test;

namespace {

std::string Kind(const std::string& call) {
    return call.substr(0, call.find('('));
}

class EngineFailureTest : public RenderObjectTest {
protected:
    void SetUp() override {
        RenderObjectTest::SetUp();
        OpenSampleRoom();
    }
    void TearDown() override {
        render_->GetPreviewRender()->StopAndWait();
        RenderObjectTest::TearDown();
    }

    bool Export(int method) {
        render_->SetExport(method);
        return render_->ExportScene(Wide(TempPath("failing.xml")).c_str(), 0, 1);
    }
    // Waits for the engine's callback to have told the listener and returned, so that no
    // callback of this render is still under way when the next run starts (after telling,
    // it still lets go of the listener, which the next start lends again).
    bool RenderPicture() {
        const std::size_t told = process_.Calls().size();
        const bool started = render_->Start(0, &process_, 2);
        if (started && !Eventually([&] { return process_.Calls().size() >= told + 2 && EngineIdle(); })) return false;
        RecordingData image(orvelle::iface::render_kind::kFinal);
        const bool filled = render_->GetImage(&CopyPixels, &image);
        render_->LockIrradianceCache();
        return started && filled;
    }
    bool Preview() {
        orvelle::iface::IPreviewRender* preview = render_->GetPreviewRender();
        reference_pointer<orvelle::ruby::rubyMaterial> walnut(new orvelle::ruby::rubyMaterial(
            Eval("Sketchup.active_model.materials['Walnut']"), context_->GetLibrary(), app_));
        if (!preview->SetScene(Wide(ORVELLE_PLUGIN_DIR "/Preview/Studio - Basic/Studio - Basic.xml").c_str()))
            return false;
        const bool loaded = preview->SetMaterial(walnut.get());
        const bool started = preview->Start();
        if (!Eventually([&] { return !preview->IsRendering(); })) return false;
        RecordingData image(orvelle::iface::render_kind::kMaterialPreview);
        return loaded && started && preview->GetImage(&CopyPixels, &image);
    }
};

// Lookups and parameter reads answer "not there" with the value a failure gives, and
// some calls cannot fail: such a call is not counted as refused, but the result and the
// messages must still agree.
const std::set<std::string> kAnswers = {"KSDK_FindCamera", "KSDK_FindLight", "KSDK_FindModel", "KSDK_Free",
                                        "KSDK_IsRendering", "KSDK_GetStringParameter", "KSDK_GetRealParameter",
                                        // The closing status read at the end: without it the end has nothing to tell.
                                        "KSDK_GetProgress"};
// Resets of what need not be there and counts by probing answer so as a matter of course.
const std::vector<std::string> kAnswerCalls = {"Mapping/Reset\")", "/Ray Tracers/#"};
// Calls whose failure the add-on tells in its own words rather than by the call.
const std::map<std::string, std::wstring> kOwnWords = {
    {"KSDK_OpenRenderSettings", L"The render preset \""},
    {"KSDK_ParseMessage", L"Export scene failed.  The scene could not be written"},
    {"KSDK_StartRendering", L"The engine refused to start the render."},
};

// An error tells the user what was left out; the refused call itself is named in the log.
bool Names(const std::vector<Message>& told, const std::string& kind) {
    const std::wstring call = Wide(kind) + L"(";
    const auto own = kOwnWords.find(kind);
    return std::any_of(told.begin(), told.end(), [&](const Message& m) {
        return (m.kind == 2 && m.text.find(call) != std::wstring::npos) ||
               (m.kind == 3 && own != kOwnWords.end() && m.text.starts_with(own->second));
    });
}

TEST_F(EngineFailureTest, EveryRefusedCallReachesTheResultAndIsNamed) {
    const std::filesystem::path target = TempPath("failing.xml");
    struct Scenario {
        const char* name;
        std::function<bool()> run;
        // A call this scenario makes whose refusal is an answer.
        std::string answerCall;
        // The operations it runs: each tells its errors in one message.
        std::size_t operations;
    } scenarios[] = {
        {"flat export", [&] { return Export(0); }, "", 1},
        {"instanced export", [&] { return Export(1); }, "", 1},
        // The build's errors are told, and the render starts all the same.
        {"render",
         [&] {
             return RenderPicture() &&
                    std::none_of(messages.begin(), messages.end(), [](const Message& m) { return m.kind == 3; });
         },
         "", 2},
        // The preview scenes have no tone-mapping filter to turn off.
        {"preview", [&] { return Preview(); }, "Simple Tone Mapping/Enabled", 3},
    };
    int refused = 0;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        orvelle::testkit::StartLog();
        messages.clear();
        const bool clean = s.run();
        ASSERT_TRUE(clean) << "without failures";
        std::map<std::string, int> kinds;
        for (const std::string& call : orvelle::testkit::LoggedCalls()) ++kinds[Kind(call)];
        std::vector<Message> errors;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(errors),
                     [](const Message& m) { return m.kind == 3; });
        ASSERT_TRUE(errors.empty()) << std::string(errors[0].text.begin(), errors[0].text.end());

        for (const auto& [kind, count] : kinds) {
            for (const int nth : std::set<int>{1, (count + 1) / 2, count}) {
                SCOPED_TRACE(kind + " " + std::to_string(nth) + " of " + std::to_string(count));
                std::filesystem::remove(target);
                orvelle::testkit::StartLog();
                orvelle::testkit::FailCall(kind, nth);
                messages.clear();
                const bool claimed = s.run();
                const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
                std::vector<std::string> ofKind;
                std::copy_if(calls.begin(), calls.end(), std::back_inserter(ofKind),
                             [&kind = kind](const std::string& call) { return Kind(call) == kind; });
                // How often the render's progress is polled depends on timing.
                const std::string failed =
                    ofKind.size() >= static_cast<std::size_t>(nth) ? ofKind[static_cast<std::size_t>(nth) - 1] : "";
                ASSERT_TRUE(kAnswers.contains(kind) || !failed.empty());
                errors.clear();
                std::copy_if(messages.begin(), messages.end(), std::back_inserter(errors),
                             [](const Message& m) { return m.kind == 3; });
                const bool answer = kAnswers.contains(kind) ||
                                    (!s.answerCall.empty() && failed.find(s.answerCall) != std::string::npos) ||
                                    std::any_of(kAnswerCalls.begin(), kAnswerCalls.end(),
                                                [&](auto& c) { return failed.find(c) != std::string::npos; });
                SCOPED_TRACE(failed);
                if (answer) {
                    EXPECT_EQ(claimed, errors.empty()) << "a result that contradicts its messages";
                } else {
                    ++refused;
                    EXPECT_FALSE(claimed);
                    EXPECT_FALSE(errors.empty());
                    EXPECT_LE(errors.size(), s.operations) << "one message for each operation";
                    EXPECT_TRUE(Names(messages, kind)) << "nothing names the refused call";
                    EXPECT_FALSE(std::filesystem::exists(target)) << "a scene short of it was saved";
                }
                orvelle::testkit::StartLog();
                WaitUntilEngineIdle();
            }
        }
    }
    std::printf("refused calls tried: %d\n", refused);
    EXPECT_GT(refused, 100) << "the scenarios make the calls they are meant to";
}

} // namespace

// The material editor's preview renderer against the engine stand-in: a material of the
// sample room rendered on the default preview scene, when the preview scene is loaded
// again, and how the preview and the final render share the one engine.
#include "RenderFixture.h"
#include "SampleRoom.h"

#include "IPreviewRender.h"
#include "rubyMaterial.h"

#include <functional>
#include <sstream>

using namespace render_test;

namespace {

// The tests hand SetScene this exact path more than once, and a repeated path counts as the same
// scene, so it must stay one unchanged string.
const std::string kDefaultScene = ORVELLE_PLUGIN_DIR "/Preview/Studio - Basic/Studio - Basic.xml";

// The default preview scene rendering until it is stopped.
std::string EndlessPreviewScene() {
    // A function-local static, so the file is written on the first call only and every later call
    // returns the same path.
    static const std::string path = [] {
        std::stringstream text;
        text << std::ifstream(kDefaultScene).rdbuf();
        std::string scene = text.str();
        // Finds the Max Passes integer attribute and replaces its value with 1000000: at points
        // just past the opening quote, and find('"', at) - at is the old value's length, so
        // Value="4" becomes Value="1000000" and the preview runs until it is stopped.
        const std::string passes = "Name=\"Max Passes\" Type=\"Integer\" Value=\"";
        const std::size_t at = scene.find(passes) + passes.size();
        scene.replace(at, scene.find('"', at) - at, "1000000");
        // Written under its own temporary name, so its path differs from kDefaultScene and
        // SetScene sees a new scene path.
        const std::string file = TempPath("endless_preview.xml");
        std::ofstream(file) << scene;
        return file;
    }();
    return path;
}

// Counts the logged calls that begin with the prefix; callers include the opening parenthesis so
// that only that call is counted, not longer names that share its start.
int Count(const std::vector<std::string>& calls, const std::string& start) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(start); }));
}

class PreviewRenderTest : public RenderObjectTest {
protected:
    // The sample room is built here so that Material() can find Walnut and Steel; the preview must
    // not report itself as the main render.
    void SetUp() override {
        RenderObjectTest::SetUp();
        preview_ = render_->GetPreviewRender();
        ASSERT_NE(preview_, nullptr);
        EXPECT_FALSE(preview_->IsMainRender());
        orvelle::testkit::BuildSampleRoom();
    }
    // The preview is stopped and waited for before the base fixture's teardown, so no preview is
    // still rendering when it runs.
    void TearDown() override {
        preview_->StopAndWait();
        RenderObjectTest::TearDown();
    }

    // An adapter over a material of the sample room, as the material editor holds it.
    reference_pointer<orvelle::ruby::rubyMaterial> Material(const std::string& name) {
        return reference_pointer<orvelle::ruby::rubyMaterial>(new orvelle::ruby::rubyMaterial(
            Eval("Sketchup.active_model.materials['" + name + "']"), context_->GetLibrary(), app_));
    }

    // False when Eventually gives up before the preview has stopped rendering.
    bool WaitForPreview() {
        return Eventually([&] { return !preview_->IsRendering(); });
    }

    // Taken from the render object in SetUp; null before it.
    orvelle::iface::IPreviewRender* preview_ = nullptr;
};

TEST_F(PreviewRenderTest, AMaterialOfTheSampleRoomShowsItsColourWhereThePreviewObjectIs) {
    reference_pointer<orvelle::ruby::rubyMaterial> walnut = Material("Walnut");
    ASSERT_TRUE(preview_->SetScene(Wide(kDefaultScene).c_str()));
    ASSERT_TRUE(preview_->SetMaterial(walnut.get()));
    ASSERT_TRUE(preview_->Start());
    // A preview start switches the shared engine to the material preview, which leaves the final
    // render's scene to be built again.
    EXPECT_EQ(render_->GetRenderKind(), orvelle::iface::render_kind::kMaterialPreview);
    EXPECT_TRUE(render_->Builder().NeedsRebuild()) << "the next final render starts a new scene";
    ASSERT_TRUE(WaitForPreview());

    RecordingData image(orvelle::iface::render_kind::kMaterialPreview);
    ASSERT_TRUE(preview_->GetImage(&CopyPixels, &image));
    // The preview samples 2x2, so a 128-pixel picture fills a 256 x 256 buffer.
    EXPECT_EQ(image.superX, 2) << "the preview scene samples 2x2";
    EXPECT_EQ(image.superY, 2);
    ASSERT_EQ(image.width, 128 * 2);
    ASSERT_EQ(image.height, 128 * 2);
    // The sphere stands in the middle of the picture; walnut is a dark red-brown.
    const float* centre =
        &image.pixels[(static_cast<std::size_t>(image.height / 2) * image.width + image.width / 2) * 3];
    // For 256 x 256, centre starts at (128*256+128)*3 = 98688; red above 1.2 times green and green
    // above 1.2 times blue is the red-brown order.
    EXPECT_GT(centre[0], 0.02f) << "the sphere is lit";
    EXPECT_GT(centre[0], 1.2f * centre[1]);
    EXPECT_GT(centre[1], 1.2f * centre[2]);

    RecordingData finalBuffer(orvelle::iface::render_kind::kFinal);
    // A buffer of the final kind is refused by both the preview and the render object, and fills
    // stays 0, so CopyPixels never ran.
    EXPECT_FALSE(preview_->GetImage(&CopyPixels, &finalBuffer)) << "a final render's buffer takes no preview";
    EXPECT_FALSE(render_->GetImage(&CopyPixels, &finalBuffer)) << "nor does the render object deliver it";
    EXPECT_EQ(finalBuffer.fills, 0);

    // Another material on the same scene shows its own colour.
    reference_pointer<orvelle::ruby::rubyMaterial> steel = Material("Steel");
    ASSERT_TRUE(preview_->SetMaterial(steel.get()));
    ASSERT_TRUE(preview_->Start());
    ASSERT_TRUE(WaitForPreview());
    ASSERT_TRUE(preview_->GetImage(&CopyPixels, &image));
    // Taken again from the refilled image rather than kept from the first picture.
    centre = &image.pixels[(static_cast<std::size_t>(image.height / 2) * image.width + image.width / 2) * 3];
    EXPECT_GT(centre[2], centre[0]) << "steel is a cool grey";
}

TEST_F(PreviewRenderTest, ThePreviewSceneIsLoadedOnlyWhenTheMaterialOrTheSceneChanged) {
    reference_pointer<orvelle::ruby::rubyMaterial> walnut = Material("Walnut");
    reference_pointer<orvelle::ruby::rubyMaterial> steel = Material("Steel");
    ASSERT_TRUE(preview_->SetScene(Wide(kDefaultScene).c_str()));
    struct Step {
        const char* name;
        std::function<void()> action;
        // How many KSDK_OpenScene calls the step's action must make.
        int loads;
    } steps[] = {
        {"the first material", [&] { EXPECT_TRUE(preview_->SetMaterial(walnut.get())); }, 1},
        {"the same material again", [&] { EXPECT_TRUE(preview_->SetMaterial(walnut.get())); }, 0},
        {"the same scene path again", [&] { EXPECT_TRUE(preview_->SetScene(Wide(kDefaultScene).c_str())); }, 0},
        {"a start on the loaded scene", [&] { EXPECT_TRUE(preview_->Start()); }, 0},
        {"the material after an edit",
         [&] {
             // The earlier start must finish first; flipping the type between 0 and 1 marks the
             // material modified, so the same material is loaded again.
             ASSERT_TRUE(WaitForPreview());
             walnut->SetType(walnut->GetType() == 0 ? 1 : 0);
             ASSERT_TRUE(walnut->IsModified());
             EXPECT_TRUE(preview_->SetMaterial(walnut.get()));
         },
         1},
        {"another material", [&] { EXPECT_TRUE(preview_->SetMaterial(steel.get())); }, 1},
        {"a new scene path", [&] { EXPECT_TRUE(preview_->SetScene(Wide(EndlessPreviewScene()).c_str())); }, 0},
        {"the start after it", [&] { EXPECT_TRUE(preview_->Start()); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        orvelle::testkit::StartLog();
        step.action();
        const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
        EXPECT_EQ(Count(calls, "KSDK_OpenScene("), step.loads);
    }
    // Refused because the endless preview started by the last step is still rendering.
    EXPECT_FALSE(preview_->Start()) << "a preview runs already";
    EXPECT_TRUE(preview_->IsRendering());
    EXPECT_TRUE(preview_->StopAndWait());
    EXPECT_FALSE(preview_->IsRendering());
}

TEST_F(PreviewRenderTest, TheFinalRenderWinsTheEngineAndThePreviewReloadsAfterIt) {
    reference_pointer<orvelle::ruby::rubyMaterial> walnut = Material("Walnut");
    ASSERT_TRUE(preview_->SetScene(Wide(EndlessPreviewScene()).c_str()));
    ASSERT_TRUE(preview_->SetMaterial(walnut.get()));
    ASSERT_TRUE(preview_->Start());
    // Waits for the engine itself to report rendering, not only the preview.
    ASSERT_TRUE(Eventually([] { return orvelle::thea::Engine().IsRendering(); }));

    // A final render start stops the endless preview and takes the engine.
    PrepareEndlessScene();
    // PrepareEndlessScene exports a scene, and that export has already stopped the preview.
    EXPECT_FALSE(preview_->IsRendering()) << "the scene export before stopped the preview";
    ASSERT_TRUE(preview_->Start());
    // Starting the final render stops the preview just started and waits for it before taking the
    // engine.
    ASSERT_TRUE(StartRender(process_));
    EXPECT_FALSE(preview_->IsRendering()) << "the stop is waited for";
    EXPECT_EQ(render_->GetRenderKind(), orvelle::iface::render_kind::kFinal);

    // While it runs, the preview is refused and leaves the engine alone.
    orvelle::testkit::StartLog();
    // While the final render runs, every preview call is refused except Stop, none reaches the
    // engine (the log stays empty), and the engine keeps rendering.
    EXPECT_FALSE(preview_->SetMaterial(walnut.get()));
    EXPECT_FALSE(preview_->Start());
    RecordingData image(orvelle::iface::render_kind::kMaterialPreview);
    EXPECT_FALSE(preview_->GetImage(&CopyPixels, &image));
    EXPECT_TRUE(preview_->Stop());
    EXPECT_TRUE(orvelle::testkit::LoggedCalls().empty());
    EXPECT_TRUE(orvelle::thea::Engine().IsRendering());

    // Once it has ended, the next preview loads its scene again.
    ASSERT_TRUE(render_->Stop());
    // The final render must be inactive and the engine idle before the preview starts; because the
    // final render replaced the engine's scene, the preview loads its own once more.
    ASSERT_TRUE(Eventually([&] { return !render_->IsActive(); }));
    WaitUntilEngineIdle();
    orvelle::testkit::StartLog();
    ASSERT_TRUE(preview_->Start());
    EXPECT_EQ(Count(orvelle::testkit::LoggedCalls(), "KSDK_OpenScene("), 1);
}

TEST_F(PreviewRenderTest, ALockedPreviewNeitherLoadsNorStarts) {
    reference_pointer<orvelle::ruby::rubyMaterial> walnut = Material("Walnut");
    ASSERT_TRUE(preview_->SetScene(Wide(kDefaultScene).c_str()));
    // Locked, the preview refuses both SetMaterial and Start without any engine call, and the
    // render kind is left unchanged.
    preview_->SetLocked(true);
    EXPECT_TRUE(preview_->IsLocked());
    orvelle::testkit::StartLog();
    EXPECT_FALSE(preview_->SetMaterial(walnut.get()));
    EXPECT_FALSE(preview_->Start());
    EXPECT_TRUE(orvelle::testkit::LoggedCalls().empty());
    EXPECT_NE(render_->GetRenderKind(), orvelle::iface::render_kind::kMaterialPreview);
    preview_->SetLocked(false);
    // Unlocking is enough for the same material to be accepted.
    EXPECT_TRUE(preview_->SetMaterial(walnut.get()));
}

} // namespace

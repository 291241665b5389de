// A user who works for hours makes, renders and closes model after model in one modeller session: the add-on, as the
// host's loader starts it, lets go of every model the host has closed (File > New, File > Open), so the collector
// frees it with its faces; only the open model stays.
#include "RenderFixture.h"

#include "AppObject.h"
#include "MeshList.h"

#include <string>

using namespace render_test;

namespace {

class ClosedModelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        Eval(
            "require 'host'; require 'weakref'; Host.reset!; $orvelle_render = OrvelleLib.new; "
            "Sketchup.add_observer(OrvelleAppObserver.new); $made_models = []; "
            "load '" ORVELLE_SOURCE_DIR "/examples/exploded_model.rb'");
        app_ = orvelle::ruby::AppOfValue(Eval("$orvelle_render"));
        ASSERT_NE(app_, nullptr);
        orvelle::ResourceCollection::Instance()->SetTempFolder(Wide(TempPath("")));
    }
    void TearDown() override {
        WaitUntilEngineIdle();
        orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
        Eval("$made_models = nil");
    }

    // The active model, remembered weakly, rendered whole through its context's render as the render window starts it.
    void RenderActiveModel() {
        Eval("$made_models << WeakRef.new(Sketchup.active_model); nil");
        orvelle::Context* context = app_->GetContext();
        ASSERT_NE(context, nullptr) << "the host's model has a context";
        orvelle::iface::IRender* render = context->GetRender();
        orvelle::testkit::RenderSmall(render, 32, 24);
        render->ResetIrradianceCache();
        const std::size_t told = process_.Calls().size();
        ASSERT_TRUE(render->Start(0, &process_, 2));
        ASSERT_TRUE(Eventually([&] { return process_.Calls().size() > told && EngineIdle(); })) << "the render ends";
    }

    // File > New, a model of `triangles` faces made in it and rendered.
    void MakeRenderNew(int triangles) {
        Eval("Host.new_model; ExplodedModel.build(triangles: " + std::to_string(triangles) + "); nil");
        RenderActiveModel();
    }

    // File > Open of the file, rendered.
    void OpenRender(const std::string& path) {
        Eval("Host.open_model('" + path + "'); nil");
        RenderActiveModel();
    }

    // After a full collection: how many of the models the test made are alive, and how many faces of closed models.
    long LiveModels() {
        Eval("GC.start(full_mark: true, immediate_sweep: true); nil");
        return NUM2LONG(Eval("$made_models.count(&:weakref_alive?)"));
    }
    long LiveFacesOfClosedModels() {
        return NUM2LONG(Eval("ObjectSpace.each_object(Sketchup::Face).count { |f| !f.model.valid? }"));
    }

    orvelle::OrvelleApp* app_ = nullptr;
    RecordingProcess process_;
};

TEST_F(ClosedModelTest, OnlyTheOpenModelStaysAliveAfterRenderedModelsAreClosedByNewAndOpen) {
    constexpr int kTriangles = 2000;
    MakeRenderNew(kTriangles);
    const std::string saved = TempPath("closed_models.skp");
    Eval("Sketchup.active_model.save('" + saved + "'); nil");
    for (int cycle = 0; cycle < 2; ++cycle) MakeRenderNew(kTriangles);
    for (int cycle = 0; cycle < 3; ++cycle) OpenRender(saved);

    EXPECT_EQ(LiveModels(), 1) << "of the 6 models made, only the open one";
    EXPECT_TRUE(
        Eval("$made_models.last.weakref_alive? && $made_models.last.__getobj__.equal?(Sketchup.active_model)") == Qtrue)
        << "the open model is the one alive";
    EXPECT_EQ(LiveFacesOfClosedModels(), 0);
}

// A flat render hands every list to the engine, which copies it: the list's pages go back to the system then, with
// those kept from the renders before, so none stay resident beside the engine's copy. An instanced render keeps its
// lists' pages for the next build. A closed model's engine scene goes, and whatever its renders kept is given back.
TEST_F(ClosedModelTest, AFlatRenderKeepsNoListPagesAndAClosedModelGivesBackWhatRendersKept) {
    // One component of lists of a few megabytes each, past those the heap holds, placed once.
    Eval("Host.new_model; load '" ORVELLE_SOURCE_DIR
         "/examples/large_model.rb'; "
         "LargeModel.build(faces: 100000, instances: 1); nil");
    const orvelle::thea::EngineTable& engine = orvelle::thea::Engine();
    using namespace orvelle::iface::export_method;
    struct Step {
        int exportMode;
        bool keeps;
    } const steps[] = {{kInstanced, true}, {kFlat, false}, {kFlat, false}, {kInstanced, true}};
    for (const Step& step : steps) {
        app_->GetContext()->GetRender()->SetExport(step.exportMode);
        RenderActiveModel();
        const std::string at = "step " + std::to_string(&step - steps);
        EXPECT_GT(engine.GetModels(), 0) << at << ": the engine holds the model's scene for its next render";
        EXPECT_EQ(orvelle::data::MeshListStorage::KeptBytes() > 0, step.keeps)
            << at << ": " << orvelle::data::MeshListStorage::KeptBytes() << " bytes of list pages kept";
    }

    Eval("Host.new_model; nil");
    EXPECT_EQ(engine.GetModels(), 0) << "the closed model's scene is gone from the engine";
    EXPECT_EQ(orvelle::data::MeshListStorage::KeptBytes(), 0u);
    EXPECT_EQ(Control<decltype(&KSDKTest_GetKeptBytes)>("KSDKTest_GetKeptBytes")(), 0u);
    EXPECT_EQ(LiveModels(), 0);
}

} // namespace

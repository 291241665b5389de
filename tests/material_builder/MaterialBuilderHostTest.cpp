// Materials of the host model written by the builder: copies of engine library
// materials from the sample libraries, blanks for links that lead nowhere, and a
// render showing that a written Matte material is what the engine draws.
#include "BuilderTestSupport.h"
#include "CallText.h"

#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "RecordingMessager.h"
#include "RenderNumbers.h"
#include "MaterialTestSupport.h"
#include "theaLibrary.h"
#include "TestWait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace builder_test {
namespace {

using namespace orvelle::iface;
using Lines = std::vector<std::string>;
using orvelle::thea::Engine;
using orvelle::thea::theaLibrary;

const std::wstring kMaterials = L"" ORVELLE_PLUGIN_DIR "/Materials/";

int Count(const Lines& calls, const std::string& start) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; }));
}

class HostBuilderTest : public orvelle::testkit::HostMaterialTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }

    void SetUp() override {
        HostMaterialTest::SetUp();
        for (const std::wstring name : {L"Metals", L"Paints"})
            library_->AddLibrary((kMaterials + name + L"/" + name + L".xml").c_str(), name.c_str());
        ASSERT_TRUE(Engine().NewScene("HostBuilder"));
        model_ = Engine().AddModel("Wall");
        ASSERT_GE(model_, 0);
    }

    // Only the engine's writes of the scene, without the look-ups.
    static Lines Writes() {
        Lines writes;
        for (const std::string& call : orvelle::testkit::LoggedCalls())
            if (call.rfind("KSDK_ParseMessage(", 0) == 0 || call.rfind("KSDK_Set", 0) == 0 ||
                call.rfind("KSDK_CopyAppearance(", 0) == 0)
                writes.push_back(call);
        return writes;
    }

    // The engine's writes of a library material linked by the indices as a model stores them, with the
    // library not opened in this session yet.
    Lines ApplyLink(const char* library, const char* entry) {
        material_ = Adapter("$m", library_);
        material_->SetType(TypeLibrary);
        Store("KT_mat", "lib_index", library);
        Store("KT_mat", "lib_mat_index", entry);
        orvelle::testkit::StartLog();
        material_->Apply(model_);
        return Writes();
    }

    orvelle::testkit::RecordingMessager messages_;
    theaLibrary* library_ = new theaLibrary(&messages_, nullptr);
    reference_pointer<theaLibrary> holder_{library_};
    int model_ = -1;
    reference_pointer<orvelle::ruby::rubyMaterial> material_;
};

TEST_F(HostBuilderTest, ALibraryMaterialIsCopiedFromItsEngineLibraryAndNothingElseIsWritten) {
    const Lines writes = ApplyLink("0", "2");
    EXPECT_EQ(Count(writes, "KSDK_CopyAppearance(ptr, ptr, 1)"), 1);
    EXPECT_EQ(Count(writes, "KSDK_CopyAppearance("), 1);
    EXPECT_EQ(Count(writes, "KSDK_SetBooleanParameter("), 0); // no "Visible", no "Shadow Caster"
    EXPECT_EQ(writes.size(), 2u);                             // the emittance reset and the copy
    EXPECT_TRUE(library_->IsLibraryOpen(0));
    EXPECT_FALSE(material_->IsModified());
}

TEST_F(HostBuilderTest, ALinkToAMaterialTheLibraryLacksIsWrittenAsTheBlankMatte) {
    const Lines writes = ApplyLink("1", "999");
    EXPECT_EQ(Count(writes, "KSDK_CopyAppearance("), 0);
    const std::string materialPath = orvelle::thea::EngineString(Engine().GetModelMaterialIdentifier(model_));
    EXPECT_EQ(Count(writes, Send(materialPath + "/Set Whitted Material")), 1);
    EXPECT_EQ(
        Count(writes, "KSDK_SetBooleanParameter(\"" + orvelle::thea::EngineString(Engine().GetModelIdentifier(model_)) +
                          "/Shadow Caster\", true)"),
        1);
}

// A square of two triangles facing up, a light above it and a camera looking down.
void SquareUnderLightAndCamera(int model) {
    const float corners[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const int triangles[] = {0, 1, 2, 2, 3, 0};
    ASSERT_TRUE(Engine().SetModelTriangularMesh(model));
    ASSERT_TRUE(Engine().SetMeshVertexList(model, 4, corners));
    ASSERT_TRUE(Engine().SetMeshIndexList(model, 6, triangles));
    const int light = Engine().AddLight("lamp");
    const float above[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2};
    ASSERT_TRUE(Engine().SetLightFrame(light, above));
    const std::string lamp = orvelle::thea::EngineString(Engine().GetLightIdentifier(light));
    ASSERT_TRUE(Engine().ParseMessage((lamp + "/Null Emittance/Set Omni Light").c_str()));
    ASSERT_TRUE(Engine().SetRealParameter((lamp + "/Multiplier").c_str(), 20.f));
    const int camera = Engine().AddPinholeCamera("top");
    // Looking down the -z axis from 3 m: right +x, up +y, forward -z.
    const float down[12] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 3};
    ASSERT_TRUE(Engine().SetCameraFrame(camera, down));
    ASSERT_TRUE(Engine().SetActiveNthCamera(camera, "16x16"));
}

TEST_F(HostBuilderTest, AWrittenMatteMaterialRendersInItsColour) {
    ASSERT_TRUE(Engine().SetDistributedRendering(2, 0, 0, 0, 4));
    ASSERT_TRUE(Engine().SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Max Passes", 1));
    SquareUnderLightAndCamera(model_);
    orvelle::testkit::Eval("$m.color = Sketchup::Color.new(204, 25, 25)");
    auto material = Adapter("$m", library_);
    material->SetType(TypeMatte);
    material->Apply(model_);

    ASSERT_TRUE(Engine().StartRendering(nullptr, nullptr, 1));
    ASSERT_TRUE(orvelle::testkit::WaitUntil([] { return !Engine().IsRendering(); })) << "the render ends";
    int width = 0, height = 0;
    float* pixels = nullptr;
    ASSERT_TRUE(Engine().GetImage(&width, &height, &pixels, nullptr));
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 16);
    const float* centre = pixels + (8 * 16 + 8) * 3;
    EXPECT_GT(centre[0], 0.05f) << "the lit square is not black";
    EXPECT_GT(centre[0], 4 * centre[1]);
    EXPECT_GT(centre[0], 4 * centre[2]);
}

} // namespace
} // namespace builder_test

// Path helpers against the engine stand-in: the paths they build, the one
// engine call each parameter operation makes, and objects the engine lost.
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "TheaHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvelle::thea;

class TheaHelpers : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }
    void SetUp() override {
        // Every test gets a new scene named "Helpers", which is why the scene helper later builds
        // "./Scenes/Helpers".
        ASSERT_TRUE(Engine().NewScene("Helpers"));
        // The zero each add returns is the index the helpers below take, so ModelHelper(0),
        // LightHelper(0) and CameraHelper(0) all name these objects.
        ASSERT_EQ(Engine().AddModel("Box"), 0);
        ASSERT_EQ(Engine().AddLight("Lamp"), 0);
        ASSERT_EQ(Engine().AddPinholeCamera("View"), 0);
        // The log restarts after the scene is built, so LoggedCalls holds only the test's own
        // engine calls and never the setup's.
        orvelle::testkit::StartLog();
    }
};

// GetPath and BuildPath both ask the engine for the identifier. Neither keeps the answer, so each
// helper logs the query-and-free pair twice.
TEST_F(TheaHelpers, IdentifierHelpersAskTheEngineEveryTime) {
    struct Case {
        std::unique_ptr<TheaHelper> helper;
        std::string path;
        std::string asked;
    };
    // Each row gives a helper, the path it must build and the query it must log. The material,
    // surface and emittance helpers make their own queries and do not go through the model's.
    Case cases[] = {
        {std::make_unique<ModelHelper>(0), "./Models/#0", "KSDK_GetModelIdentifier(0)"},
        {std::make_unique<ModelMaterialHelper>(0), "./Models/#0/Material", "KSDK_GetModelMaterialIdentifier(0)"},
        {std::make_unique<ModelSurfaceHelper>(0), "./Models/#0/Surface", "KSDK_GetModelSurfaceIdentifier(0)"},
        {std::make_unique<ModelEmittanceHelper>(0), "./Models/#0/Emittance", "KSDK_GetModelEmittanceIdentifier(0)"},
        {std::make_unique<LightHelper>(0), "./Lights/#0", "KSDK_GetLightIdentifier(0)"},
        {std::make_unique<CameraHelper>(0), "./Cameras/#0", "KSDK_GetCameraIdentifier(0)"},
    };
    for (const Case& c : cases) {
        // The log restarts for each case, so one helper's calls cannot satisfy the next helper's
        // expectation.
        orvelle::testkit::StartLog();
        EXPECT_EQ(c.helper->GetPath(), c.path);
        EXPECT_EQ(c.helper->BuildPath(), c.path);
        // The whole sequence is compared in order: each query must be followed straight away by
        // its free. A helper that freed late or not at all fails here.
        EXPECT_EQ(orvelle::testkit::LoggedCalls(),
                  (std::vector<std::string>{c.asked, "KSDK_Free(ptr)", c.asked, "KSDK_Free(ptr)"}));
    }
}

// On a helper with a fixed path, each operation joins the path, "/" and the key, then makes
// exactly one engine call with no identifier lookup.
TEST_F(TheaHelpers, EachParameterOperationMakesItsOneCall) {
    // Twelve values, matching the "[12]" the log shows for a transform write.
    const float frame[12] = {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6};
    float read_frame[12] = {};
    float radius = 0;
    struct Case {
        std::string name;
        std::function<bool(const TheaHelper&)> operation;
        std::string call;
    };
    // All cases run in order on one light, so later cases see earlier writes. The real read
    // follows the double write and yields 0.75, and the transform read follows the transform write
    // and yields frame.
    const std::vector<Case> cases = {
        {"boolean", [](auto& h) { return h.SetBooleanParameter("Shadow", false); },
         "KSDK_SetBooleanParameter(\"./Lights/#0/Shadow\", false)"},
        {"double", [](auto& h) { return h.SetDoubleParameter("Radius", 0.75f); },
         "KSDK_SetDoubleParameter(\"./Lights/#0/Radius\", 0.75)"},
        {"real read", [&](auto& h) { return h.GetRealParameter("Radius", radius); },
         "KSDK_GetRealParameter(\"./Lights/#0/Radius\", ptr)"},
        {"colour", [](auto& h) { return h.SetRGBParameter("Shadow Color", 0.25f, 0.5f, 1); },
         "KSDK_SetRGBParameter(\"./Lights/#0/Shadow Color\", 0.25, 0.5, 1)"},
        {"message", [](auto& h) { return h.ParseMessage("Null Emittance/Set Omni Light"); },
         "KSDK_ParseMessage(\"./Lights/#0/Null Emittance/Set Omni Light\")"},
        {"string", [](auto& h) { return h.SetStringParameter("Omni Light/Attenuation", "Inverse"); },
         "KSDK_SetStringParameter(\"./Lights/#0/Omni Light/Attenuation\", \"Inverse\")"},
        {"transform", [&](auto& h) { return h.SetTransformParameter("Frame", frame); },
         "KSDK_SetTransformParameter(\"./Lights/#0/Frame\", [12])"},
        {"transform read", [&](auto& h) { return h.GetTransformParameter("Frame", read_frame); },
         "KSDK_GetTransformParameter(\"./Lights/#0/Frame\", ptr)"},
    };
    // This helper is built from a literal path and logs no identifier query, so each case expects
    // a single logged call.
    const KTSDKHelper light("./Lights/#0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvelle::testkit::StartLog();
        EXPECT_TRUE(c.operation(light));
        EXPECT_EQ(orvelle::testkit::LoggedCalls(), std::vector<std::string>{c.call});
    }
    // 0.75 was written with SetDoubleParameter and read with GetRealParameter. It has an exact
    // float form, so plain equality holds.
    EXPECT_EQ(radius, 0.75f);
    // The arrays are compared as vectors, so a mismatch prints all twelve values.
    EXPECT_EQ(std::vector<float>(read_frame, read_frame + 12), std::vector<float>(frame, frame + 12));
}

// The helpers check neither keys nor types. Each false here is the engine's refusal passed through
// unchanged.
TEST_F(TheaHelpers, EngineRefusalIsTheAnswer) {
    const KTSDKHelper light("./Lights/#0");
    float value = -1;
    EXPECT_FALSE(light.SetBooleanParameter("No Such Switch", true));
    EXPECT_FALSE(light.SetStringParameter("Shadow", "yes")) << "a boolean is no string";
    EXPECT_FALSE(light.GetRealParameter("Shadow", value));
    // A refused read leaves the output at its starting -1.
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(light.ParseMessage("Null Emittance/Set No Light"));
}

TEST_F(TheaHelpers, ChildrenExtendTheirParentsPath) {
    const LightHelper light(0);
    // A child's path is its parent's current path, then "/", then its own name.
    const ChildHelper emittance(&light, "Null Emittance");
    EXPECT_EQ(emittance.GetPath(), "./Lights/#0/Null Emittance");
    // This sends "./Lights/#0/Null Emittance/Set Omni Light", the same call the "message" case
    // logs.
    EXPECT_TRUE(emittance.ParseMessage("Set Omni Light"));
    // The emitter took its kind's name, so the child path follows the engine.
    const KTSDKHelper omni = light.GetChild("Omni Light");
    EXPECT_EQ(omni.GetPath(), "./Lights/#0/Omni Light");
    EXPECT_TRUE(omni.SetStringParameter("Attenuation", "None"));
    // ConstantHelper keeps the literal path it is given, and GetChild appends "/Active" to it.
    EXPECT_EQ(ConstantHelper("./Ray Tracers").GetChild("Active").GetPath(), "./Ray Tracers/Active");
}

TEST_F(TheaHelpers, SceneGlobalSettingsAndLightHelpers) {
    // The scene helper's path ends in the scene name set in SetUp.
    EXPECT_EQ(MakeSceneHelper().GetPath(), "./Scenes/Helpers");
    const KTSDKHelper settings = MakeGlobalSettingsHelper();
    EXPECT_EQ(settings.GetPath(), "./Scenes/Helpers/Default Global Settings");
    EXPECT_TRUE(settings.SetBooleanParameter("Compute Volume Transfer", true));
    EXPECT_EQ(MakeLightHelper(0).GetPath(), "./Lights/#0");
    // The scene holds only light 0, so index 4 gives the empty path rather than a failure.
    EXPECT_EQ(MakeLightHelper(4).GetPath(), "");
}

// An object the engine no longer knows has no identifier: the path is empty,
// every parameter path is "/" + key, and the engine refuses it.
TEST_F(TheaHelpers, LostObjectGivesTheEmptyPath) {
    const ModelHelper model(0);
    // The path is checked before the removal, so the empty path below comes from the removal and
    // not from a bad index.
    ASSERT_EQ(model.GetPath(), "./Models/#0");
    ASSERT_TRUE(Engine().RemoveModel(0));
    orvelle::testkit::StartLog();
    EXPECT_EQ(model.GetPath(), "");
    EXPECT_FALSE(model.SetBooleanParameter("Visible", false));
    const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
    // There are two identifier queries: GetPath's, then the setter's own, since nothing is cached.
    // Neither answer is freed.
    EXPECT_EQ(calls, (std::vector<std::string>{"KSDK_GetModelIdentifier(0)", "KSDK_GetModelIdentifier(0)",
                                               "KSDK_SetBooleanParameter(\"/Visible\", false)"}))
        << "no string to free when the engine answers null";

    // While this is set, identifier queries answer null even for objects that exist, as light 0
    // does.
    orvelle::testkit::SetNullIdentifiers(true);
    EXPECT_EQ(LightHelper(0).GetPath(), "");
    const CameraHelper camera(0);
    // The camera's path is empty, so the child path is just "/" plus its name.
    EXPECT_EQ(ChildHelper(&camera, "Frame").GetPath(), "/Frame");
    // EXPECT failures do not return early, so this reset always runs and later tests get real
    // identifiers again.
    orvelle::testkit::SetNullIdentifiers(false);
}

} // namespace

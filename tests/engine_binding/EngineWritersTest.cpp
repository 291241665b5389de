// The writers against the engine stand-in: the exact calls each one makes, and
// what it answers when a later step fails.
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "EngineWriters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace orvelle::thea;

// Frames are twelve floats, three rows of four with the translation last in each row, as
// OmniLightSitsAtItsPosition shows. kIdentity has no rotation and no offset; kFrame turns x into y
// and sits at (1, 2, 3).
constexpr float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
constexpr float kFrame[12] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3};

// Replaces every "{L}" by the path the engine gave the object.
std::vector<std::string> Expand(const std::vector<std::string>& lines, const std::string& path) {
    // Each line is searched again from its start after each replacement, so a line with two "{L}"
    // gets the path in both.
    std::vector<std::string> out;
    for (std::string line : lines) {
        for (auto at = line.find("{L}"); at != std::string::npos; at = line.find("{L}")) line.replace(at, 3, path);
        out.push_back(line);
    }
    return out;
}

// The calls of WriteLight with the common values every case below uses.
std::vector<std::string> CommonLightCalls(const std::string& name) {
    // The light is added and framed at index 0 in a fresh scene, and its identifier is fetched and
    // freed. Every parameter after that is set through the identifier, which "{L}" stands for.
    return {"KSDK_AddLight(\"" + name + "\")",
            "KSDK_SetLightFrame(0, [12])",
            "KSDK_GetLightIdentifier(0)",
            "KSDK_Free(ptr)",
            "KSDK_SetRealParameter(\"{L}/Multiplier\", 2.5)",
            "KSDK_SetBooleanParameter(\"{L}/Shadow\", true)",
            "KSDK_SetBooleanParameter(\"{L}/Soft Shadow\", false)",
            "KSDK_SetBooleanParameter(\"{L}/Negative Light\", false)",
            "KSDK_SetBooleanParameter(\"{L}/Global Photons\", true)",
            "KSDK_SetBooleanParameter(\"{L}/Caustic Photons\", false)",
            "KSDK_SetRealParameter(\"{L}/Focus Distance\", 1.5)",
            "KSDK_SetRealParameter(\"{L}/Radius\", 0.25)",
            "KSDK_SetRGBParameter(\"{L}/Shadow Color\", 0.1, 0.2, 0.3)"};
}

// head is taken by value, so the caller's vector is left as it was and the joined copy is
// returned.
std::vector<std::string> Concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Writers called with: multiplier 2.5, shadow, no soft shadow, no negative
// light, global photons, no caustic photons, focus 1.5, radius 0.25, shadow
// colour (0.1, 0.2, 0.3).
int Omni(int attenuation) {
    // Position (1, 2, 3) reappears in the frame check below. Colour (0.5, 0.75, 1) reappears as
    // the radiance colour, and the attenuation number picks the Attenuation text in the cases.
    return WriteOmniLight("Omni", 1, 2, 3, 0.5f, 0.75f, 1, attenuation, 2.5f, true, false, false, true, false, 1.5f,
                          0.25f, 0.1f, 0.2f, 0.3f);
}
int Spot(int attenuation) {
    // 40 and 30 come back as Fall Off and Hot Spot in the expected calls, and attenuation 0 as
    // "None".
    return WriteSpotLight("Spot", kFrame, 0.5f, 0.75f, 1, 40, 30, attenuation, 2.5f, true, false, false, true, false,
                          1.5f, 0.25f, 0.1f, 0.2f, 0.3f);
}
int Ies() {
    // Attenuation 1 here is expected as "Inverse", the same as Omni(1).
    return WriteIesLight("Ies", kFrame, "/data/lamp.ies", 0.5f, 0.75f, 1, 1, 2.5f, true, false, false, true, false,
                         1.5f, 0.25f, 0.1f, 0.2f, 0.3f);
}
// The out path the last writer handed back; the cases that use it expect
// the engine's own identifier in every call, so it must be that identifier.
std::string out_path;
std::string OutPath() {
    return out_path;
}

// out_path is cleared first so that a path left by an earlier case cannot pass the non-empty
// check. Here 2 and 1.5 are expected as Width and Height, and attenuation 0 as "None".
int Projector(const std::string& texture) {
    out_path.clear();
    return WriteProjectorLight(out_path, "Projector", kFrame, 0.5f, 0.75f, 1, 2, 1.5f, 0, 2.5f, true, false, false,
                               true, false, 1.5f, 0.25f, 0.1f, 0.2f, 0.3f, texture);
}

// Each writer case is a write to run, a way to find the written object afterwards, the exact call
// log expected and the answer expected.
struct WriterCase {
    std::string name;
    std::function<int()> write;          // answers the writer's index (emitters: 1/0)
    std::function<std::string()> object; // the object's engine path, asked after the write
    std::vector<std::string> calls;      // "{L}" stands for that path
    int expected;
    // The default does nothing; emitter cases use it to add the model they need, so that call
    // stays out of the expected log.
    std::function<void()> stage = [] {
    }; // run before logging starts
    // gtest prints a failing parameter with this, showing the case name rather than the raw bytes
    // of the struct.
    friend void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }
};

// Each path helper fetches an identifier and frees the engine's string through EngineString. Run
// after the log is taken, these extra calls never reach the compared log.
std::string LightPath() {
    return EngineString(Engine().GetLightIdentifier(0));
}
std::string CameraPath() {
    return EngineString(Engine().GetCameraIdentifier(0));
}
std::string EmittancePath() {
    return EngineString(Engine().GetModelEmittanceIdentifier(0));
}

// The emitter writers act on model index 0, so the fresh scene needs this one model first.
void AddModel() {
    ASSERT_EQ(Engine().AddModel("Lamp shade"), 0);
}
// The emitter answers a bool, which is mapped to 1/0 so it fits the int-returning write of both
// case tables.
int Emitter(float red, float green, float blue) {
    return WriteEmitter(0, red, green, blue) ? 1 : 0;
}

// The emittance is first switched to the light kind and given its attenuation, then the kind's own
// calls, and last its constant radiance colour.
std::vector<std::string> OmniLikeCalls(const std::string& kind, const std::string& attenuation,
                                       const std::vector<std::string>& own) {
    return Concat(Concat({"KSDK_ParseMessage(\"{L}/Null Emittance/Set " + kind + "\")",
                          "KSDK_SetStringParameter(\"{L}/" + kind + "/Attenuation\", \"" + attenuation + "\")"},
                         own),
                  {"KSDK_ParseMessage(\"{L}/" + kind + "/Radiance/Set Constant Texture\")",
                   "KSDK_SetRGBParameter(\"{L}/" + kind + "/Radiance/Constant Texture/Color\", 0.5, 0.75, 1)"});
}

std::vector<WriterCase> WriterCases() {
    // A black or negative colour only resets the emittance, and the writer still answers 1.
    const std::vector<std::string> emitter_reset = {"KSDK_GetModelEmittanceIdentifier(0)", "KSDK_Free(ptr)",
                                                    "KSDK_ParseMessage(\"{L}/Reset\")"};
    return {
        {"Camera640x480",
         [] { return WriteCamera("View", kIdentity, 50, 640, 480); },
         CameraPath,
         {"KSDK_AddPinholeCamera(\"View\")", "KSDK_SetCameraFrame(0, [12])", "KSDK_GetCameraIdentifier(0)",
          "KSDK_Free(ptr)", "KSDK_SetStringParameter(\"{L}/Resolution\", \"640x480\")",
          "KSDK_SetRealParameter(\"{L}/Focal Length (mm)\", 50)"},
         0},
        {"LightWithoutKind",
         [] {
             out_path.clear();
             return WriteLight("Bare", kFrame, 2.5f, true, false, false, true, false, 1.5f, 0.25f, 0.1f, 0.2f, 0.3f,
                               &out_path);
         },
         OutPath, CommonLightCalls("Bare"), 0},
        {"OmniInverse", [] { return Omni(1); }, LightPath,
         Concat(CommonLightCalls("Omni"), OmniLikeCalls("Omni Light", "Inverse", {})), 0},
        {"OmniInverseSquare", [] { return Omni(2); }, LightPath,
         Concat(CommonLightCalls("Omni"), OmniLikeCalls("Omni Light", "Inverse Square", {})), 0},
        {"OmniOtherAttenuationIsNone", [] { return Omni(3); }, LightPath,
         Concat(CommonLightCalls("Omni"), OmniLikeCalls("Omni Light", "None", {})), 0},
        {"Spot", [] { return Spot(0); }, LightPath,
         Concat(CommonLightCalls("Spot"), OmniLikeCalls("Spot Light", "None",
                                                        {"KSDK_SetRealParameter(\"{L}/Spot Light/Fall Off\", 40)",
                                                         "KSDK_SetRealParameter(\"{L}/Spot Light/Hot Spot\", 30)"})),
         0},
        {"Ies", Ies, LightPath,
         Concat(CommonLightCalls("Ies"),
                OmniLikeCalls("IES Light", "Inverse",
                              {"KSDK_SetStringParameter(\"{L}/IES Light/Filename\", \"/data/lamp.ies\")"})),
         0},
        {"ProjectorConstant", [] { return Projector(""); }, OutPath,
         Concat(CommonLightCalls("Projector"),
                {"KSDK_ParseMessage(\"{L}/Null Emittance/Set Projector Light\")",
                 "KSDK_SetStringParameter(\"{L}/Projector Light/Attenuation\", \"None\")",
                 "KSDK_SetRealParameter(\"{L}/Projector Light/Width\", 2)",
                 "KSDK_SetRealParameter(\"{L}/Projector Light/Height\", 1.5)",
                 "KSDK_ParseMessage(\"{L}/Projector Light/Radiance/Set Constant Texture\")",
                 "KSDK_SetRGBParameter(\"{L}/Projector Light/Radiance/Constant Texture/Color\", 0.5, 0.75, 1)"}),
         0},
        {"ProjectorWeighted", [] { return Projector("/maps/slide.png"); }, OutPath,
         Concat(CommonLightCalls("Projector"),
                {"KSDK_ParseMessage(\"{L}/Null Emittance/Set Projector Light\")",
                 "KSDK_SetStringParameter(\"{L}/Projector Light/Attenuation\", \"None\")",
                 "KSDK_SetRealParameter(\"{L}/Projector Light/Width\", 2)",
                 "KSDK_SetRealParameter(\"{L}/Projector Light/Height\", 1.5)",
                 "KSDK_ParseMessage(\"{L}/Projector Light/Radiance/Set Weighted Texture\")",
                 "KSDK_ParseMessage(\"{L}/Projector Light/Radiance/Weighted Texture/Add Constant Texture\")",
                 "KSDK_ParseMessage(\"{L}/Projector Light/Radiance/Weighted Texture/Add Bitmap Texture\")",
                 "KSDK_SetRGBParameter(\"{L}/Projector Light/Radiance/Weighted Texture/Constant Texture/Color\", "
                 "0.5, 0.75, 1)",
                 "KSDK_SetStringParameter(\"{L}/Projector Light/Radiance/Weighted Texture/Bitmap Texture/Filename\", "
                 "\"/maps/slide.png\")"}),
         0},
        {"EmitterBlackResets", [] { return Emitter(0, 0, 0); }, EmittancePath, emitter_reset, 1, AddModel},
        {"EmitterNegativeResets", [] { return Emitter(-1, 0, 0); }, EmittancePath, emitter_reset, 1, AddModel},
        {"EmitterFaintBlueLights",
         [] { return Emitter(0, 0, 0.01f); },
         EmittancePath,
         {"KSDK_GetModelEmittanceIdentifier(0)", "KSDK_Free(ptr)", "KSDK_ParseMessage(\"{L}/Set Diffuse Light\")",
          "KSDK_GetModelEmittanceIdentifier(0)", "KSDK_Free(ptr)",
          "KSDK_ParseMessage(\"{L}/Radiance/Set Constant Texture\")",
          "KSDK_SetRGBParameter(\"{L}/Radiance/Constant Texture/Color\", 0, 0, 0.01)"},
         1,
         AddModel},
    };
}

// The engine starts once for the suite, and each case gets a new scene. stage runs before logging
// starts, so the calls it makes are not part of the expected log.
class EngineWriters : public testing::TestWithParam<WriterCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }
    void SetUp() override {
        ASSERT_TRUE(Engine().NewScene("Writers"));
        GetParam().stage();
        orvelle::testkit::StartLog();
    }
};

// Every parameter the writer set must be one the engine knows (a misspelt key
// is refused by the engine but not reported by the writer).
void ExpectEveryParameterKnown(const std::vector<std::string>& calls) {
    // Only KSDK_Set…Parameter calls are checked; KSDK_SetLightFrame also starts with KSDK_Set but
    // has no quoted path, so it is skipped.
    for (const std::string& call : calls) {
        if (!call.starts_with("KSDK_Set") || call.find("Parameter(\"") == std::string::npos) continue;
        // The first quoted text in the call is the parameter path, for example "{L}/Multiplier"
        // once expanded.
        const auto open = call.find('"') + 1;
        const std::string path = call.substr(open, call.find('"', open) - open);
        // A null answer means the engine has no such parameter. A known value is still released
        // through EngineString.
        char* value = Engine().GetStringParameter(path.c_str());
        EXPECT_NE(value, nullptr) << "unknown parameter " << path;
        EngineString(value);
    }
}

// The log is taken right after the write and before c.object(), whose identifier lookup would
// otherwise add calls. The parameter check also comes after, so its own lookups stay out of the
// compared log.
TEST_P(EngineWriters, MakesExactlyTheseCalls) {
    const WriterCase& c = GetParam();
    const int result = c.write();
    const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
    const std::string path = c.object();
    // An empty path would turn every "{L}" into nothing, so the comparison would be meaningless;
    // the case stops here instead.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(calls, Expand(c.calls, path));
    ExpectEveryParameterKnown(calls);
}

INSTANTIATE_TEST_SUITE_P(Writers, EngineWriters, testing::ValuesIn(WriterCases()),
                         [](const auto& info) { return info.param.name; });

// These tests read state back from the engine rather than the call log, so no logging is started.
class EngineWritersFrame : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }
    void SetUp() override { ASSERT_TRUE(Engine().NewScene("Frames")); }
};

// Omni places the light at (1, 2, 3), and the frame read back has no rotation with that position
// in the last entry of each row.
TEST_F(EngineWritersFrame, OmniLightSitsAtItsPosition) {
    ASSERT_EQ(Omni(1), 0);
    float frame[12];
    ASSERT_TRUE(Engine().GetLightFrame(0, frame));
    EXPECT_EQ(std::vector<float>(frame, frame + 12), (std::vector<float>{1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}));
}

// A step that fails after the object was added: the writer answers -1 (the
// emitter false), the object stays, and the log ends where the writer stopped.
struct FailureCase {
    // failing_function is refused on its nth call, counting from 1. An empty name refuses nothing.
    std::string name;
    std::string failing_function;
    // For example, SpotHotSpotRefused uses 5 because the Spot writer's KSDK_SetRealParameter calls
    // go Multiplier, Focus Distance, Radius, Fall Off, then Hot Spot.
    int nth;
    std::function<int()> write; // answers the writer's index (emitters: 1/0)
    int expected;
    std::function<std::string()> object; // the object's path, for the expected last call
    std::string last_call;               // "{L}" stands for the object's path
    // This is compared with count() after the write, showing whether the object that was added
    // stays in the scene.
    int objects_left;                    // lights, cameras or models in the scene afterwards
    std::function<int()> count;
    std::function<void()> stage = [] {
    };
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

int Lights() {
    return Engine().GetLights();
}
int Cameras() {
    return Engine().GetCameras();
}
int Models() {
    return Engine().GetModels();
}

std::vector<FailureCase> FailureCases() {
    // The Omni and Spot refusals after the light kind is set, and the IES one, all end the log at
    // the radiance texture message, as these cases expect.
    const std::string omni_texture = "KSDK_ParseMessage(\"{L}/Omni Light/Radiance/Set Constant Texture\")";
    return {
        {"CameraNotAdded", "KSDK_AddPinholeCamera", 1, [] { return WriteCamera("View", kIdentity, 50, 640, 480); }, -1,
         [] { return std::string(); }, "KSDK_AddPinholeCamera(\"View\")", 0, Cameras},
        {"CameraWithoutIdentifierStays", "KSDK_GetCameraIdentifier", 1,
         [] { return WriteCamera("View", kIdentity, 50, 640, 480); }, -1, [] { return std::string(); },
         "KSDK_GetCameraIdentifier(0)", 1, Cameras},
        {"LightNotAdded", "KSDK_AddLight", 1, [] { return Omni(1); }, -1, [] { return std::string(); },
         "KSDK_AddLight(\"Omni\")", 0, Lights},
        {"LightWithoutIdentifierStays", "KSDK_GetLightIdentifier", 1, [] { return Omni(1); }, -1,
         [] { return std::string(); }, "KSDK_GetLightIdentifier(0)", 1, Lights},
        {"OmniKindRefused", "KSDK_ParseMessage", 1, [] { return Omni(1); }, -1, LightPath,
         "KSDK_ParseMessage(\"{L}/Null Emittance/Set Omni Light\")", 1, Lights},
        {"OmniAttenuationRefusedLeavesColour", "KSDK_SetStringParameter", 1, [] { return Omni(1); }, -1, LightPath,
         omni_texture, 1, Lights},
        {"OmniTextureRefusedLeavesColour", "KSDK_ParseMessage", 2, [] { return Omni(1); }, -1, LightPath, omni_texture,
         1, Lights},
        {"SpotHotSpotRefused", "KSDK_SetRealParameter", 5, [] { return Spot(1); }, -1, LightPath,
         "KSDK_ParseMessage(\"{L}/Spot Light/Radiance/Set Constant Texture\")", 1, Lights},
        {"IesFileRefused", "KSDK_SetStringParameter", 2, Ies, -1, LightPath,
         "KSDK_ParseMessage(\"{L}/IES Light/Radiance/Set Constant Texture\")", 1, Lights},
        {"ProjectorKindRefused", "KSDK_ParseMessage", 1, [] { return Projector(""); }, -1, LightPath,
         "KSDK_ParseMessage(\"{L}/Null Emittance/Set Projector Light\")", 1, Lights},
        {"ProjectorWidthRefused", "KSDK_SetRealParameter", 4, [] { return Projector(""); }, -1, LightPath,
         "KSDK_ParseMessage(\"{L}/Projector Light/Radiance/Set Constant Texture\")", 1, Lights},
        {"ProjectorWeightedRefused", "KSDK_ParseMessage", 2, [] { return Projector("/maps/slide.png"); }, -1, LightPath,
         "KSDK_ParseMessage(\"{L}/Projector Light/Radiance/Set Weighted Texture\")", 1, Lights},
        {"EmitterDiffuseRefused", "KSDK_ParseMessage", 1, [] { return Emitter(1, 1, 1); }, 0, EmittancePath,
         "KSDK_ParseMessage(\"{L}/Set Diffuse Light\")", 1, Models, AddModel},
        {"EmitterLosesIdentifier", "KSDK_GetModelEmittanceIdentifier", 2, [] { return Emitter(1, 1, 1); }, 0,
         EmittancePath, "KSDK_GetModelEmittanceIdentifier(0)", 1, Models, AddModel},
        {"EmitterTextureRefused", "KSDK_ParseMessage", 2, [] { return Emitter(1, 1, 1); }, 0, EmittancePath,
         "KSDK_ParseMessage(\"{L}/Radiance/Set Constant Texture\")", 1, Models, AddModel},
        {"EmitterOfUnknownModel", "", 0, [] { return WriteEmitter(7, 1, 1, 1) ? 1 : 0; }, 0,
         [] { return std::string(); }, "KSDK_GetModelEmittanceIdentifier(7)", 0, Models},
    };
}

// Failure is armed only after stage and after logging starts, so nth counts from the writer's
// first call, as the case numbers assume.
class EngineWriterFailures : public testing::TestWithParam<FailureCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }
    void SetUp() override {
        ASSERT_TRUE(Engine().NewScene("Failures"));
        GetParam().stage();
        orvelle::testkit::StartLog();
        if (!GetParam().failing_function.empty())
            orvelle::testkit::FailCall(GetParam().failing_function, GetParam().nth);
    }
};

// The log is read before c.object(), whose own identifier lookup would otherwise become the last
// call.
TEST_P(EngineWriterFailures, AnswersFailureAndStopsThere) {
    const FailureCase& c = GetParam();
    const int result = c.write();
    const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
    EXPECT_EQ(result, c.expected);
    ASSERT_FALSE(calls.empty());
    // Cases that add no object, or lose its identifier, give an empty path. Their expected last
    // call has no "{L}", so it passes through unchanged.
    EXPECT_EQ(calls.back(), Expand({c.last_call}, c.object()).front());
    // A light or camera whose identifier was refused is still counted as 1, while a refused add or
    // an unknown model index leaves 0.
    EXPECT_EQ(c.count(), c.objects_left);
}

INSTANTIATE_TEST_SUITE_P(Writers, EngineWriterFailures, testing::ValuesIn(FailureCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace

// Drives the engine library through its exported functions only.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "FullDisk.h"
#include "KerkytheaEchoTest.h"
#include "KillLoop.h"
#include "TemporaryFolder.h"
#include "TestWait.h"

namespace fs = std::filesystem;

namespace {

// Copies a string the engine returned into a std::string and hands the buffer back with KSDK_Free.
// A null result becomes the text "<null>", so tests can check a failed getter with a plain
// EXPECT_EQ. Strings read through here are both compared and freed in one step.
std::string Take(char* text) {
    std::string s = text ? text : "<null>";
    KSDK_Free(text);
    return s;
}

// A 3x4 frame laid out row by row, with the translation in entries 3, 7 and 11; the light's Frame
// read-back below finds it there. This one has no rotation and no translation.
const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
// The folder holding the shipped initialisation file, presets, preview scenes and material
// libraries, fixed when the tests are built.
const std::string kPlugins = ORVELLE_PLUGIN_DIR;

// Each test starts from a reset engine and a new scene named "Test"; paths such as
// "./Scenes/Test/..." in the tests depend on that name. TearDown resets again, so logging,
// injected failures and other test flags do not carry into the next test.
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset comes before NewScene so the fixture's scene is made on a clean engine.
        KSDKTest_Reset();
        ASSERT_TRUE(KSDK_NewScene("Test"));
    }
    void TearDown() override { KSDKTest_Reset(); }
    // Every file a test writes lives in this fixture's temporary folder, so tests never see each
    // other's files.
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // The stream is a temporary, so the file is flushed and closed before Write returns and is
    // complete when the engine opens it.
    void Write(const char* name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Read(const char* name) const {
        // Read in binary so the bytes compare exactly; this is how a save that must leave the
        // earlier file untouched is checked.
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Sorted, because directory order is unspecified. Comparing listings shows that a save left no
    // temporary or partial file beside the scene.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A model with a two-triangle quad.
    int Quad(const char* name) {
        // Four corners of a unit square at z = 0; the indices 0-1-2 and 2-3-0 make its two
        // triangles. The same four points also serve as the normal list. The steps use EXPECT, so
        // Quad still returns the model index if one of them fails.
        int m = KSDK_AddModel(name);
        const float v[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const int t[] = {0, 1, 2, 2, 3, 0};
        EXPECT_TRUE(KSDK_SetModelTriangularMesh(m));
        EXPECT_TRUE(KSDK_SetMeshVertexList(m, 4, v));
        EXPECT_TRUE(KSDK_SetMeshNormalList(m, 4, v));
        EXPECT_TRUE(KSDK_SetMeshIndexList(m, 6, t));
        return m;
    }
    // folder_ is declared before dir_ so it is built first: dir_ is initialised from it, and
    // swapping the two lines would read an unconstructed folder.
    const orvelle::testkit::TemporaryFolder folder_{"kt_test"};
    const fs::path dir_ = folder_.Path();
};

// The token is the prefix followed by a version number, so passing the engine's version plus one
// yields a token of the wrong version.
std::string TokenFor(int version) {
    return KSDK_TOKEN_PREFIX + std::to_string(version);
}

TEST_F(Engine, InitChecksTokenAndInitialisationFile) {
    std::string ini = kPlugins + "/Kerkythea.ini";
    // Five refusals in turn: no token, the next version's token, a missing file, a file with an
    // extra key beside Version, and a file whose Version differs. Only the final call, with the
    // shipped file and the right token, succeeds.
    EXPECT_FALSE(KSDK_Init(ini.c_str(), nullptr));
    EXPECT_FALSE(KSDK_Init(ini.c_str(), TokenFor(KSDK_GetVersion() + 1).c_str()));
    EXPECT_FALSE(KSDK_Init(Path("missing.ini").c_str(), TokenFor(KSDK_GetVersion()).c_str()));
    Write("bad.ini", "[Engine]\nVersion=1200\nColour=blue\n");
    EXPECT_FALSE(KSDK_Init(Path("bad.ini").c_str(), TokenFor(KSDK_GetVersion()).c_str()));
    Write("old.ini", "[Engine]\nVersion=1100\n");
    EXPECT_FALSE(KSDK_Init(Path("old.ini").c_str(), TokenFor(KSDK_GetVersion()).c_str()));
    ASSERT_TRUE(KSDK_Init(ini.c_str(), TokenFor(KSDK_GetVersion()).c_str()));
    // A successful Init replaces the fixture's "Test" scene with one named "Default".
    EXPECT_EQ(Take(KSDK_GetSceneName()), "Default");
}

TEST_F(Engine, TypedParametersAcceptOnlyKnownPathsAndTypes) {
    int light = KSDK_AddLight("Lamp");
    std::string l = Take(KSDK_GetLightIdentifier(light));
    // Objects are addressed by kind and index, never by name, and a parameter by appending "/Key"
    // to that identifier.
    EXPECT_EQ(l, "./Lights/#0");
    EXPECT_TRUE(KSDK_SetRealParameter((l + "/Multiplier").c_str(), 2.5f));
    float real = 0;
    EXPECT_TRUE(KSDK_GetRealParameter((l + "/Multiplier").c_str(), &real));
    EXPECT_FLOAT_EQ(real, 2.5f);
    EXPECT_TRUE(KSDK_SetDoubleParameter((l + "/Radius").c_str(), 0.25));
    EXPECT_TRUE(KSDK_SetBooleanParameter((l + "/Soft Shadow").c_str(), true));
    bool flag = false;
    EXPECT_TRUE(KSDK_GetBooleanParameter((l + "/Soft Shadow").c_str(), &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(KSDK_SetRGBParameter((l + "/Shadow Color").c_str(), 0.1f, 0.2f, 0.3f));
    float rgb[3];
    EXPECT_TRUE(KSDK_GetRGBParameter((l + "/Shadow Color").c_str(), rgb));
    EXPECT_FLOAT_EQ(rgb[2], 0.3f);
    // An integer written here reads back as the text "4": the string getter returns any
    // parameter's value as text.
    EXPECT_TRUE(KSDK_SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Irradiance Precomputation", 4));
    EXPECT_EQ(Take(KSDK_GetStringParameter("./Ray Tracers/Standard Ray Tracer/Irradiance Precomputation")), "4");
    EXPECT_EQ(Take(KSDK_GetStringParameter("./Ray Tracers/Active")), "Standard Ray Tracer");
    // A quarter turn about z with translation (5, 6, 7). Reading the frame back through the light
    // shows the translation kept in entries 3 and 11.
    const float frame[12] = {0, 1, 0, 5, -1, 0, 0, 6, 0, 0, 1, 7};
    EXPECT_TRUE(KSDK_SetTransformParameter((l + "/Frame").c_str(), frame));
    float back[12];
    EXPECT_TRUE(KSDK_GetLightFrame(light, back));
    EXPECT_EQ(back[3], 5);
    EXPECT_EQ(back[11], 7);

    // Each path must be refused both by the setter and by the string getter, which returns null
    // and shows as "<null>".
    const std::string refused[] = {
        l + "/Multiplyer",             // misspelt key
        "/Multiplier",                 // identifier of an unknown object: empty prefix
        "./Lights/#1/Multiplier",      // index past the end
        "./Lights/#-1/Multiplier",     // not an index
        "./Lights/Lamp/Multiplier",    // names never address objects
        l + "/Omni Light/Attenuation", // emittance not chosen yet
        "./Scenes/Other/Default Global Settings/Sky Turbidity",
    };
    for (const std::string& path : refused) {
        EXPECT_FALSE(KSDK_SetRealParameter(path.c_str(), 1)) << path;
        EXPECT_EQ(Take(KSDK_GetStringParameter(path.c_str())), "<null>") << path;
    }
    // Types are checked too: a real parameter refuses a string and a double parameter refuses a
    // boolean.
    EXPECT_FALSE(KSDK_SetStringParameter((l + "/Multiplier").c_str(), "2")) << "wrong type";
    EXPECT_FALSE(KSDK_SetBooleanParameter((l + "/Radius").c_str(), true)) << "wrong type";
    EXPECT_FALSE(KSDK_SetRealParameter(nullptr, 1));
}

// Emittance starts as Null Emittance and is chosen by a "Set <kind>" message on that path. After
// the choice the object lives under the kind's own name, so "/Null Emittance/..." stops resolving
// until "/Spot Light/Reset" turns it back to null.
TEST_F(Engine, LightMessagesChooseTheEmittance) {
    int light = KSDK_AddLight("Spot");
    std::string l = Take(KSDK_GetLightIdentifier(light));
    // An unknown kind is refused, and so is a real kind that is a material rather than an
    // emittance.
    EXPECT_FALSE(KSDK_ParseMessage((l + "/Null Emittance/Set Banana Light").c_str()));
    EXPECT_FALSE(KSDK_ParseMessage((l + "/Null Emittance/Set Whitted Material").c_str())) << "material is no emittance";
    ASSERT_TRUE(KSDK_ParseMessage((l + "/Null Emittance/Set Spot Light").c_str()));
    EXPECT_TRUE(KSDK_SetStringParameter((l + "/Spot Light/Attenuation").c_str(), "Inverse"));
    EXPECT_TRUE(KSDK_SetRealParameter((l + "/Spot Light/Fall Off").c_str(), 50));
    EXPECT_TRUE(KSDK_ParseMessage((l + "/Spot Light/Radiance/Set Constant Texture").c_str()));
    EXPECT_TRUE(KSDK_SetRGBParameter((l + "/Spot Light/Radiance/Constant Texture/Color").c_str(), 1, 0.5f, 0));
    EXPECT_FALSE(KSDK_ParseMessage((l + "/Null Emittance/Set Omni Light").c_str())) << "no longer null";
    // A weighted texture gets children through "Add ..." messages. Two were added here, so "Weight
    // #0" resolves and "Weight #2" is past them.
    ASSERT_TRUE(KSDK_ParseMessage((l + "/Spot Light/Radiance/Set Weighted Texture").c_str()));
    std::string w = l + "/Spot Light/Radiance/Weighted Texture";
    EXPECT_TRUE(KSDK_ParseMessage((w + "/Add Constant Texture").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((w + "/Add Bitmap Texture").c_str()));
    EXPECT_TRUE(KSDK_SetStringParameter((w + "/Bitmap Texture/Filename").c_str(), "a b.png"));
    EXPECT_TRUE(KSDK_SetDoubleParameter((w + "/Weight #0").c_str(), 0.3));
    EXPECT_FALSE(KSDK_SetDoubleParameter((w + "/Weight #2").c_str(), 0.3));
    // After Reset the light is null again, which is why Set IES Light on the null path is accepted
    // here although Set Omni Light was refused before.
    EXPECT_TRUE(KSDK_ParseMessage((l + "/Spot Light/Reset").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((l + "/Null Emittance/Set IES Light").c_str()));
    // Scene commands and the commands the settings know
    EXPECT_TRUE(KSDK_ParseMessage("./Irradiance Estimators/Density Estimation/Reset Cache"));
    EXPECT_TRUE(KSDK_ParseMessage("./Ray Tracers/Standard Ray Tracer/Stop Tracing Next Pass"));
    // Command names must match whole: "Stop Tracing" is not a prefix form of "Stop Tracing Next
    // Pass".
    EXPECT_FALSE(KSDK_ParseMessage("./Ray Tracers/Standard Ray Tracer/Stop Tracing"));
    EXPECT_TRUE(KSDK_ParseMessage("./Filters/Add Simple Tone Mapping"));
    EXPECT_TRUE(KSDK_SetBooleanParameter("./Filters/Simple Tone Mapping/Enabled", false));
    // GenerateSun takes two numbers, a zone written "GT" plus a whole number, a day-month-year
    // date and a time. Afterwards a light named "sun" can be found.
    EXPECT_TRUE(KSDK_ParseMessage("./Scenes/Test/GenerateSun -74 40.75 GT-5 20-08-2009 08:00:00"));
    EXPECT_GE(KSDK_FindLight("sun"), 0);
    EXPECT_TRUE(KSDK_ParseMessage("./Scenes/Test/UpdateSky"));
    // A message that is neither a path nor a known command is refused.
    EXPECT_FALSE(KSDK_ParseMessage("Explode now"));
}

TEST_F(Engine, MaterialLayersWeightsAndModelModifiers) {
    int m = Quad("Box");
    std::string mat = Take(KSDK_GetModelMaterialIdentifier(m));
    std::string model = Take(KSDK_GetModelIdentifier(m));
    ASSERT_TRUE(KSDK_ParseMessage((mat + "/Reset").c_str()));
    // Layers are addressed "#i" in the order they were added: #1 is the nested layered material,
    // so "#1/#0" is the Whitted layer inside it.
    ASSERT_TRUE(KSDK_ParseMessage((mat + "/Set Layered Material").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((mat + "/Add Whitted Material").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((mat + "/Add Layered Material").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((mat + "/#1/Add Whitted Material").c_str()));
    EXPECT_TRUE(KSDK_SetDoubleParameter((mat + "/#1/#0/Shininess").c_str(), 50));
    // A layered material's children must be materials, so adding a texture to it is refused.
    EXPECT_FALSE(KSDK_ParseMessage((mat + "/Add Constant Texture").c_str())) << "layers are materials";
    // After Fill Weights, "Weight #0" and "Weight #1" resolve, and each takes a texture through
    // its own Set message.
    EXPECT_TRUE(KSDK_ParseMessage((mat + "/Fill Weights").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((mat + "/Weight #0/Set Wireframe Texture").c_str()));
    EXPECT_TRUE(KSDK_SetRGBParameter((mat + "/Weight #0/Wire Color").c_str(), 1, 1, 1));
    EXPECT_TRUE(KSDK_SetBooleanParameter((mat + "/Weight #0/Open Edges").c_str(), true));
    EXPECT_TRUE(KSDK_ParseMessage((mat + "/Weight #1/Set Fresnel Ramp Texture").c_str()));
    EXPECT_TRUE(KSDK_SetDoubleParameter((mat + "/Weight #1/Index of Refraction").c_str(), 1.5));
    EXPECT_TRUE(KSDK_ParseMessage((mat + "/#0/Diffuse/Set Bitmap Texture").c_str()));
    EXPECT_TRUE(KSDK_SetStringParameter((mat + "/#0/Diffuse/Bitmap Texture/Filename").c_str(), "wood.png"));
    // Model modifiers follow the same Null/Set/Reset pattern as emittance. Once Bump Mapping
    // replaces the null modifier, the null path is gone until "Bump Mapping/Reset" brings it back.
    EXPECT_TRUE(KSDK_ParseMessage((model + "/Null Intersection Modifier/Set Bump Mapping").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((model + "/Bump Mapping/Texture/Set Bitmap Texture").c_str()));
    EXPECT_TRUE(KSDK_SetBooleanParameter((model + "/Bump Mapping/Texture/Bitmap Texture/Inverted").c_str(), true));
    EXPECT_FALSE(KSDK_ParseMessage((model + "/Null Intersection Modifier/Reset").c_str())) << "already replaced";
    EXPECT_TRUE(KSDK_ParseMessage((model + "/Bump Mapping/Reset").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((model + "/Null Intersection Modifier/Reset").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((model + "/Null Interior/Set Simple Fog Interior").c_str()));
    EXPECT_TRUE(KSDK_SetRGBParameter((model + "/Simple Fog Interior/Falloff").c_str(), 1, 2, 3));
    std::string surface = Take(KSDK_GetModelSurfaceIdentifier(m));
    EXPECT_TRUE(KSDK_ParseMessage((surface + "/Weld Vertices").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((surface + "/Smoothing/Smooth 30").c_str()));
    // Smooth must carry its angle; the next test checks that argument's exact form.
    EXPECT_FALSE(KSDK_ParseMessage((surface + "/Smoothing/Smooth").c_str())) << "needs its angle";
    std::string e = Take(KSDK_GetModelEmittanceIdentifier(m));
    EXPECT_TRUE(KSDK_ParseMessage((e + "/Set Diffuse Light").c_str()));
    EXPECT_TRUE(KSDK_SetStringParameter((e + "/Unit").c_str(), "Watts/m2"));
    EXPECT_TRUE(KSDK_ParseMessage((e + "/Radiance/Set Constant Texture").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((e + "/Reset").c_str()));
    // After Reset the emittance's Unit no longer resolves: the diffuse light's parameters went
    // with it.
    EXPECT_FALSE(KSDK_SetStringParameter((e + "/Unit").c_str(), "Watts")) << "reset to no emittance";
    // Objects with no empty kind refuse "Reset" and keep what was set on them.
    ASSERT_TRUE(KSDK_SetBooleanParameter((model + "/Visible").c_str(), false));
    for (const std::string& fixed : {model, surface + "/Smoothing", std::string("./Ray Tracers/Standard Ray Tracer"),
                                     std::string("./Scenes/Test/Default Global Settings")})
        EXPECT_FALSE(KSDK_ParseMessage((fixed + "/Reset").c_str())) << fixed;
    bool visible = true;
    EXPECT_TRUE(KSDK_GetBooleanParameter((model + "/Visible").c_str(), &visible));
    EXPECT_FALSE(visible);
    // Unlike the fixed objects above, a surface has an empty form and accepts Reset.
    EXPECT_TRUE(KSDK_ParseMessage((surface + "/Reset").c_str())) << "a surface can be empty";
}

TEST_F(Engine, CommandArgumentsMustHaveTheirForm) {
    std::string surface = Take(KSDK_GetModelSurfaceIdentifier(Quad("Box")));
    // Each message is paired with whether it must be accepted. Smooth takes exactly one number:
    // plain, fractional and exponent forms pass, while a word, two numbers, a comma decimal, nan,
    // a doubled space, no argument or a misspelt command fail. GenerateSun needs a "GT" zone that
    // is a whole number, a dd-mm-yyyy date with a real month (13 is refused, 29-02-2012 passes), a
    // two-digit hour below 24, and nothing missing or extra.
    const struct {
        std::string message;
        bool accepted;
    } cases[] = {
        {surface + "/Smoothing/Smooth 30", true},
        {surface + "/Smoothing/Smooth 0.5", true},
        {surface + "/Smoothing/Smooth 1e+06", true},
        {surface + "/Smoothing/Smooth thirty", false},
        {surface + "/Smoothing/Smooth 30 40", false},
        {surface + "/Smoothing/Smooth 30,5", false},
        {surface + "/Smoothing/Smooth nan", false},
        {surface + "/Smoothing/Smooth  30", false},
        {surface + "/Smoothing/Smooth", false},
        {surface + "/Smoothing/Smoothing 30", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 20-08-2009 08:00:00", true},
        {"./Scenes/Test/GenerateSun 0 0 GT0 29-02-2012 23:30:05", true},
        {"./Scenes/Test/GenerateSun 151.2 -33.85 GT10 01-01-2010 00:00:00", true},
        {"./Scenes/Test/GenerateSun -74 40.75 -5 20-08-2009 08:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5.5 20-08-2009 08:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 2009-08-20 08:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 20/08/2009 08:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 20-13-2009 08:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 20-08-2009 8:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 20-08-2009 24:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40,75 GT-5 20-08-2009 08:00:00", false},
        {"./Scenes/Test/GenerateSun nan 40.75 GT-5 20-08-2009 08:00:00", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 20-08-2009", false},
        {"./Scenes/Test/GenerateSun -74 40.75 GT-5 20-08-2009 08:00:00 extra", false},
        {"./Scenes/Test/GenerateSun ", false},
    };
    for (const auto& c : cases) {
        // The message is printed with any mismatch so the failing case can be found in the table.
        EXPECT_EQ(KSDK_ParseMessage(c.message.c_str()), c.accepted) << c.message;
    }
}

TEST_F(Engine, NamesAreMadeUniqueAndNeverRedirectPaths) {
    // A repeated name gets a suffix starting at 2, so the second "Chair" becomes "Chair2".
    EXPECT_EQ(KSDK_AddModel("Chair"), 0);
    EXPECT_EQ(KSDK_AddModel("Chair"), 1);
    EXPECT_EQ(Take(KSDK_GetModelName(1)), "Chair2");
    // A name containing slashes stays only a name: the model's identifier is still index-based and
    // FindModel finds it by that name. Empty and null names return -1.
    int slash = KSDK_AddModel("../Lights/#0");
    EXPECT_EQ(Take(KSDK_GetModelIdentifier(slash)), "./Models/#2");
    EXPECT_EQ(KSDK_FindModel("../Lights/#0"), slash);
    EXPECT_EQ(KSDK_AddModel(""), -1);
    EXPECT_EQ(KSDK_AddModel(nullptr), -1);
    // SetModelName refuses a name another model holds. Renaming model 0 to "Stool" frees "Chair",
    // which FindModel then no longer finds.
    EXPECT_FALSE(KSDK_SetModelName(0, "Chair2")) << "taken";
    EXPECT_TRUE(KSDK_SetModelName(0, "Stool"));
    EXPECT_EQ(KSDK_FindModel("Chair"), -1);
    EXPECT_EQ(KSDK_AddPinholeCamera("Camera"), 0);
    EXPECT_EQ(KSDK_AddPinholeCamera("Camera"), 1);
    EXPECT_EQ(Take(KSDK_GetCameraName(1)), "Camera2");
    EXPECT_EQ(KSDK_FindCamera("Camera2"), 1);
    // A scene's name forms part of paths such as "./Scenes/Test", and one with a slash is refused.
    EXPECT_FALSE(KSDK_SetSceneName("a/b"));
    EXPECT_TRUE(KSDK_SetModelMaterialName(0, "Oak"));
    EXPECT_EQ(Take(KSDK_GetModelMaterialName(0)), "Oak");
    // Bad indices answer failure everywhere.
    for (int bad : {-1, 3, 1 << 30}) {
        EXPECT_EQ(Take(KSDK_GetModelName(bad)), "<null>");
        EXPECT_EQ(Take(KSDK_GetModelIdentifier(bad)), "<null>");
        EXPECT_EQ(KSDK_GetModel(bad), nullptr);
        EXPECT_FALSE(KSDK_SetModelFrame(bad, kIdentity));
        EXPECT_FALSE(KSDK_RemoveLight(bad));
        EXPECT_FALSE(KSDK_SetMeshVertex(bad, 0, 0, 0, 0));
    }
    // Removing a model moves the ones after it down: "Chair2" goes from index 1 to 0 and the count
    // drops to 2.
    EXPECT_TRUE(KSDK_RemoveModel(0));
    EXPECT_EQ(KSDK_GetModels(), 2);
    EXPECT_EQ(Take(KSDK_GetModelName(0)), "Chair2");
    while (KSDK_GetCameras() > 0) EXPECT_TRUE(KSDK_RemoveCamera(0));
}

// Names are found through an index: removals and renames move it along, a freed name
// is given again, and a name two objects share finds the first.
TEST_F(Engine, NameLookupsFollowRemovalsAndRenames) {
    // Four "Box" models are named Box, Box2, Box3 and Box4. Removing index 1 frees "Box2" and
    // moves Box3 down to index 1, and the next "Box" receives "Box2" again.
    for (int n = 0; n < 4; ++n) KSDK_AddModel("Box");
    EXPECT_EQ(Take(KSDK_GetModelName(3)), "Box4");
    EXPECT_TRUE(KSDK_RemoveModel(1));
    EXPECT_EQ(KSDK_FindModel("Box2"), -1);
    EXPECT_EQ(KSDK_FindModel("Box3"), 1);
    EXPECT_EQ(Take(KSDK_GetModelName(KSDK_AddModel("Box"))), "Box2") << "the freed name";
    // Renaming model 0 frees "Box", so the next model asking for "Box" gets it without a suffix.
    EXPECT_TRUE(KSDK_RenameObject("./Models/#0", "Crate"));
    EXPECT_EQ(KSDK_FindModel("Crate"), 0);
    EXPECT_EQ(Take(KSDK_GetModelName(KSDK_AddModel("Box"))), "Box") << "free again after the rename";
    EXPECT_TRUE(KSDK_SetModelName(1, "Chest"));
    EXPECT_EQ(KSDK_FindModel("Box3"), -1);
    EXPECT_EQ(KSDK_FindModel("Chest"), 1);

    // Lights Lamp, Spot and Bulb sit at 0, 1 and 2. RenameObject lets light 2 take "Lamp" too, and
    // FindLight then returns the first match, index 0.
    for (const char* name : {"Lamp", "Spot", "Bulb"}) KSDK_AddLight(name);
    EXPECT_TRUE(KSDK_RenameObject("./Lights/#2", "Lamp")) << "lights may share a name";
    EXPECT_EQ(KSDK_FindLight("Lamp"), 0);
    EXPECT_EQ(KSDK_FindLight("Bulb"), -1);
    // With light 0 removed, the second "Lamp" moves from 2 to 1 and Spot from 1 to 0.
    EXPECT_TRUE(KSDK_RemoveLight(0));
    EXPECT_EQ(KSDK_FindLight("Lamp"), 1) << "the other one, moved down";
    EXPECT_EQ(KSDK_FindLight("Spot"), 0);
    EXPECT_EQ(KSDK_AddPinholeCamera("View"), 0);
    EXPECT_TRUE(KSDK_RemoveCamera(0));
    EXPECT_EQ(KSDK_FindCamera("View"), -1);
}

// A scene of thousands of models, most named after one material: every name is found
// where it was given, a name no model holds is not, and the index follows a removal.
TEST_F(Engine, ThousandsOfNamesAreFoundAfterTheIndexGrows) {
    // 3000 pairs: "Part k" lands at 2k and the k-th "Oak" at 2k+1. The first Oak keeps its name
    // and later ones are numbered from 2; for k = 1, index 3 is "Oak2".
    constexpr int kParts = 3000;
    for (int k = 0; k < kParts; ++k) {
        ASSERT_EQ(KSDK_AddModel(("Part " + std::to_string(k)).c_str()), 2 * k);
        ASSERT_EQ(KSDK_AddModel("Oak"), 2 * k + 1);
    }
    for (int k = 0; k < kParts; ++k) {
        EXPECT_EQ(KSDK_FindModel(("Part " + std::to_string(k)).c_str()), 2 * k) << k;
        EXPECT_EQ(KSDK_FindModel(k == 0 ? "Oak" : ("Oak" + std::to_string(k + 1)).c_str()), 2 * k + 1) << k;
    }
    EXPECT_EQ(KSDK_FindModel(("Part " + std::to_string(kParts)).c_str()), -1);
    EXPECT_EQ(KSDK_FindModel(("Oak" + std::to_string(kParts + 1)).c_str()), -1);
    // The next "Oak" is the 3001st, so it becomes "Oak3001".
    EXPECT_EQ(Take(KSDK_GetModelName(KSDK_AddModel("Oak"))), "Oak" + std::to_string(kParts + 1));
    // Removing index 0 moves every model down one: "Part 1" goes from 2 to 1 and the first "Oak"
    // from 1 to 0.
    EXPECT_TRUE(KSDK_RemoveModel(0));
    EXPECT_EQ(KSDK_FindModel("Part 0"), -1);
    EXPECT_EQ(KSDK_FindModel("Part 1"), 1);
    EXPECT_EQ(KSDK_FindModel("Oak"), 0);
}

TEST_F(Engine, MeshesAreValidatedBeforeTheyAreStored) {
    int m = Quad("Quad");
    // The quad has 4 vertices, so index 4 is outside it, -1 is negative, and a list of 4 indices
    // is not whole triangles.
    const int outside[] = {0, 1, 4};
    const int negative[] = {0, -1, 2};
    EXPECT_FALSE(KSDK_SetMeshIndexList(m, 3, outside));
    EXPECT_FALSE(KSDK_SetMeshIndexList(m, 3, negative));
    EXPECT_FALSE(KSDK_SetMeshIndexList(m, 4, outside)) << "not whole triangles";
    EXPECT_FALSE(KSDK_SetMeshVertexList(m, -1, nullptr));
    EXPECT_FALSE(KSDK_SetMeshVertexList(m, 2, nullptr));
    const float uvShort[] = {0, 0, 1, 0};
    const float uv[12] = {};
    // A map channel needs one point per vertex (4) or one per triangle corner (6). Two points are
    // neither.
    EXPECT_FALSE(KSDK_SetMapChannel(m, 2, uvShort)) << "neither per vertex nor per corner";
    EXPECT_TRUE(KSDK_SetMapChannel(m, 4, uv));
    EXPECT_TRUE(KSDK_SetMapChannel(m, 6, uv));
    // Faces added one at a time are checked against the 4 vertices as well.
    EXPECT_FALSE(KSDK_AddMeshIndexedFace(m, 0, 1, 9));
    EXPECT_TRUE(KSDK_AddMeshIndexedFace(m, 0, 1, 3));
    // AddMeshFace takes three corners given directly as nine floats.
    const float corners[9] = {0, 0, 1, 1, 0, 1, 0, 1, 1};
    EXPECT_TRUE(KSDK_AddMeshFace(m, corners));

    int plain = KSDK_AddModel("NoMesh");
    EXPECT_FALSE(KSDK_SetMeshVertexList(plain, 1, corners)) << "not a mesh yet";

    int image = KSDK_AddModel("image");
    // The counts set the bounds checked below: vertex 3 is accepted and 4 refused, triangle 1
    // accepted and 2 refused. A corner index of 4 is refused because it is past the vertices.
    ASSERT_TRUE(KSDK_PreAllocateModelTriangularMesh(image, 4, 4, 2));
    EXPECT_TRUE(KSDK_SetMeshVertex(image, 3, 1, 0, 0));
    EXPECT_FALSE(KSDK_SetMeshVertex(image, 4, 1, 0, 0));
    EXPECT_TRUE(KSDK_SetMeshNormal(image, 0, 0, 0, 1));
    EXPECT_FALSE(KSDK_SetMeshNormal(image, -1, 0, 0, 1));
    EXPECT_TRUE(KSDK_SetMeshTriangle(image, 1, 2, 3, 0));
    EXPECT_FALSE(KSDK_SetMeshTriangle(image, 1, 2, 3, 4));
    EXPECT_FALSE(KSDK_SetMeshTriangle(image, 2, 0, 1, 2));
    EXPECT_FALSE(KSDK_PreAllocateModelTriangularMesh(image, -1, 0, 0));
    // A huge count is refused outright rather than attempted.
    EXPECT_FALSE(KSDK_PreAllocateModelTriangularMesh(image, 1 << 30, 0, 0)) << "refused, not allocated";
}

// Minor plus major faults of this process. Their rise across a call counts the pages the process
// touched for the first time.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A model of millions of triangles is usually rendered again at about the same size: the
// lists of the scene it replaces then hold the next scene's lists instead of fresh pages
// (on these machines a fresh page costs far more than the copy that fills it).
TEST_F(Engine, ALargeMeshTakesTheMemoryOfTheSceneBefore) {
    // Points take 4,000,000 × 3 floats × 4 bytes = 48 MB, normals the same, and indices 6,000,000
    // × 4 bytes = 24 MB. That is 120 MB in all, about 29,300 pages of 4096 bytes.
    constexpr int vertices = 4'000'000, triangles = 2'000'000; // 48 MB of points
    std::vector<float> points(static_cast<std::size_t>(vertices) * 3);
    // Point values cycle through 0 to 999, and corner i is i × 7 mod the vertex count, so every
    // index is in range.
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<float>(i % 1000);
    std::vector<int> corners(static_cast<std::size_t>(triangles) * 3);
    for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = static_cast<int>(i * 7 % vertices);
    long faults[3] = {};
    // Each round makes a new scene, dropping the previous mesh, and counts faults only while the
    // three lists are copied in. Round 0 has no earlier scene and serves as the baseline.
    for (long& roundFaults : faults) {
        ASSERT_TRUE(KSDK_NewScene("Large"));
        const int m = KSDK_AddModel("Sheet");
        ASSERT_TRUE(KSDK_SetModelTriangularMesh(m));
        const long before = PageFaults();
        ASSERT_TRUE(KSDK_SetMeshVertexList(m, vertices, points.data()));
        ASSERT_TRUE(KSDK_SetMeshNormalList(m, vertices, points.data()));
        ASSERT_TRUE(KSDK_SetMeshIndexList(m, static_cast<int>(corners.size()), corners.data()));
        roundFaults = PageFaults() - before;
        // The large mesh keeps its bounds: the last vertex and last triangle are accepted, one
        // past the end is refused.
        EXPECT_TRUE(KSDK_SetMeshVertex(m, vertices - 1, 1, 2, 3));
        EXPECT_FALSE(KSDK_SetMeshVertex(m, vertices, 1, 2, 3));
        EXPECT_TRUE(KSDK_SetMeshTriangle(m, triangles - 1, 0, 1, vertices - 1));
    }
    // (12,000,000 × 2 + 6,000,000) × 4 / 4096 gives 29,296 pages, so rounds 1 and 2 must each
    // fault fewer than 1831.
    const long pages = static_cast<long>((points.size() * 2 + corners.size()) * 4 / 4096);
    EXPECT_LT(faults[1], pages / 16) << "fresh pages: first scene " << faults[0] << " of " << pages;
    EXPECT_LT(faults[2], pages / 16);
}

TEST_F(Engine, PrototypeContainersAndInstances) {
    // A first argument of 1 with no list makes new models top-level containers. A list closed by
    // -1 puts new models inside the listed container, and 0 returns to ordinary models.
    ASSERT_TRUE(KSDK_SetActiveContainer(1, nullptr));
    int chair = KSDK_AddModel("Chair");
    const int inside[2] = {chair, -1};
    ASSERT_TRUE(KSDK_SetActiveContainer(1, inside));
    int part = Quad("Seat");
    ASSERT_TRUE(KSDK_SetActiveContainer(0, nullptr));
    const int notContainer[2] = {part, -1};
    // Seat is not a container, so it cannot hold models, and a first argument of 2 is refused.
    EXPECT_FALSE(KSDK_SetActiveContainer(1, notContainer));
    EXPECT_FALSE(KSDK_SetActiveContainer(2, nullptr));
    int holder = KSDK_AddModel("Chair_inst");
    // An instance holder must first be linked by name to a container: a plain model and an unknown
    // name are both refused.
    EXPECT_FALSE(KSDK_AddModelInstance(holder, kIdentity)) << "not linked";
    EXPECT_FALSE(KSDK_LinkModelPrototype(holder, "Seat")) << "not a container";
    EXPECT_FALSE(KSDK_LinkModelPrototype(holder, "Table"));
    ASSERT_TRUE(KSDK_LinkModelPrototype(holder, "Chair"));
    EXPECT_TRUE(KSDK_AddModelInstance(holder, kIdentity));
    EXPECT_TRUE(KSDK_AddModelInstance(holder, kIdentity));
    // Instances add no models: the count is still Chair, Seat and the holder.
    EXPECT_EQ(KSDK_GetModels(), 3);
}

// Builds a scene that uses every kind of record, saves it, opens it and saves
// again: both files must be equal.
TEST_F(Engine, ScenesSavedAsXmlAndKzxOpenAgainEqual) {
    // For each format the scene is built, saved, opened into another scene, checked and saved
    // again. The name and string carry markup characters, quotes and a newline, and the instance
    // frame holds a fraction and a tiny value, so any change in escaping or number writing shows
    // up.
    for (const char* file : {"scene.xml", "scene.kzx"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(KSDK_NewScene("Round Trip"));
        int m = Quad("Floor & <Wall>");
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        ASSERT_TRUE(KSDK_SetMapChannel(m, 4, uv));
        std::string mat = Take(KSDK_GetModelMaterialIdentifier(m));
        ASSERT_TRUE(KSDK_ParseMessage((mat + "/Set Whitted Material").c_str()));
        ASSERT_TRUE(KSDK_SetStringParameter((mat + "/Specular Attenuation").c_str(), "Fresnel \"quoted\"\n"));
        ASSERT_TRUE(KSDK_SetActiveContainer(1, nullptr));
        int c = KSDK_AddModel("Proto");
        ASSERT_TRUE(KSDK_SetActiveContainer(0, nullptr));
        int inst = KSDK_AddModel("Proto_inst");
        ASSERT_TRUE(KSDK_LinkModelPrototype(inst, "Proto"));
        const float f[12] = {1, 0, 0, 0.125f, 0, 1, 0, 1e-7f, 0, 0, 1, 3};
        ASSERT_TRUE(KSDK_AddModelInstance(inst, f));
        (void)c;
        int l = KSDK_AddLight("Lamp");
        std::string lp = Take(KSDK_GetLightIdentifier(l));
        ASSERT_TRUE(KSDK_ParseMessage((lp + "/Null Emittance/Set Omni Light").c_str()));
        int cam = KSDK_AddPinholeCamera("View");
        ASSERT_TRUE(KSDK_SetActiveNthCamera(cam, "640x480"));
        ASSERT_TRUE(KSDK_ParseMessage("./Filters/Add Simple Tone Mapping"));
        ASSERT_TRUE(KSDK_SetDoubleParameter("./Scenes/Round Trip/Default Global Settings/Location/Latitude", 40.75));

        // The first save goes to the plain name and the second to "again_" plus the name, both in
        // the fixture's folder.
        std::string first = Path(file), second = Path((std::string("again_") + file).c_str());
        ASSERT_TRUE(KSDK_ParseMessage(("Save " + first).c_str()));
        ASSERT_TRUE(KSDK_NewScene("Other"));
        ASSERT_TRUE(KSDK_OpenScene(first.c_str()));
        EXPECT_EQ(Take(KSDK_GetSceneName()), "Round Trip");
        EXPECT_EQ(KSDK_GetModels(), 3);
        EXPECT_EQ(KSDK_FindModel("Floor & <Wall>"), 0);
        EXPECT_EQ(Take(KSDK_GetStringParameter((mat + "/Specular Attenuation").c_str())), "Fresnel \"quoted\"\n");
        float back[12];
        ASSERT_TRUE(KSDK_GetTransformParameter((lp + "/Frame").c_str(), back));
        ASSERT_TRUE(KSDK_ParseMessage(("Save " + second).c_str()));
        std::string a, b;
        ASSERT_TRUE(KSDK_NewScene("Third"));
        // Compare through the XML form so the zip's timestamps do not matter.
        ASSERT_TRUE(KSDK_OpenScene(second.c_str()));
        ASSERT_TRUE(KSDK_ParseMessage(("Save " + Path("a.xml")).c_str()));
        ASSERT_TRUE(KSDK_OpenScene(first.c_str()));
        ASSERT_TRUE(KSDK_ParseMessage(("Save " + Path("b.xml")).c_str()));
        std::ifstream ia(Path("a.xml")), ib(Path("b.xml"));
        a.assign(std::istreambuf_iterator<char>(ia), {});
        b.assign(std::istreambuf_iterator<char>(ib), {});
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b);
    }
}

TEST_F(Engine, BrokenSceneFilesAreRefusedAndTheSceneKept) {
    Quad("Keep");
    // Broken inputs: unclosed XML, an index past the single vertex, a light of an unknown kind, a
    // .kzx that is not a zip, and a missing file. Each is refused both as a scene and as render
    // settings.
    Write("garbage.xml", "<Scene Format=\"KerkytheaEcho 1\" Name=\"X\"><Model>");
    Write("badindex.xml",
          "<Scene Format=\"KerkytheaEcho 1\" Name=\"X\"><Model><Object Name=\"M\" Kind=\"Model\" Type=\"Model\"/>"
          "<Mesh><Vertices>0 0 0</Vertices><Indices>0 0 7</Indices></Mesh></Model></Scene>");
    Write("badkind.xml",
          "<Scene Format=\"KerkytheaEcho 1\" Name=\"X\"><Light><Object Name=\"L\" Kind=\"Lamp\"/></Light></Scene>");
    Write("notzip.kzx", "PK not really");
    for (const char* f : {"garbage.xml", "badindex.xml", "badkind.xml", "notzip.kzx", "missing.xml"}) {
        EXPECT_FALSE(KSDK_OpenScene(Path(f).c_str())) << f;
        EXPECT_FALSE(KSDK_OpenRenderSettings(Path(f).c_str())) << f;
    }
    // The model made before the failed opens is still found, so a refused file leaves the current
    // scene as it was.
    EXPECT_EQ(KSDK_FindModel("Keep"), 0);
    // Saving into a folder that does not exist returns false.
    EXPECT_FALSE(KSDK_ParseMessage(("Save " + Path("no/such/folder/x.xml")).c_str())) << "failed save reports failure";
}

// A scene saved over an earlier one on a full disk: the earlier file stays
// byte for byte, nothing of the new one is left beside it, the answer is
// false with the reason in errno, and the engine's log names the file.
TEST_F(Engine, ASceneSaveTheDiskRefusesKeepsTheEarlierSceneAndSaysWhy) {
    // Forty quads give the saved file enough size for the limited disk below to refuse the next
    // save.
    for (int i = 0; i < 40; ++i) Quad(("Quad " + std::to_string(i)).c_str());
    for (const char* name : {"scene.xml", "scene.kzx"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(KSDK_ParseMessage(("Save " + Path(name)).c_str()));
        const std::string earlier = Read(name);
        // The listing taken before the refused save is compared afterwards to show nothing was
        // left beside the file.
        const std::vector<std::string> before = Listing();
        // One more quad makes the new save differ from the earlier file.
        Quad((std::string("More for ") + name).c_str());
        bool saved = true;
        int error = 0;
        {
            // FullDisk is scoped to the save alone, and errno is copied at once, so the read-back
            // below runs without the limit and later calls cannot change the errno being checked.
            orvelle::testkit::FullDisk full(64);
            errno = 0;
            saved = KSDK_ParseMessage(("Save " + Path(name)).c_str());
            error = errno;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(Read(name), earlier);
        EXPECT_EQ(Listing(), before) << "no partial file is left";
        EXPECT_NE(Take(KSDKTest_GetEngineLog()).find("\"" + Path(name) + "\" is not saved: " + std::strerror(EFBIG)),
                  std::string::npos);
    }
}

// kill -9 at random moments of scene saves: the file is the earlier or the
// new scene every time, and the next save of the file leaves nothing else.
TEST_F(Engine, AKilledSceneSaveLeavesAWholeScene) {
    for (int i = 0; i < 200; ++i) Quad(("Quad " + std::to_string(i)).c_str());
    const std::string file = Path("killed.xml");
    // The latitude alternates with the parity of n, so odd and even saves give different files
    // that tell the two scenes apart.
    auto save = [&](int n) {
        KSDK_SetDoubleParameter("./Scenes/Test/Default Global Settings/Location/Latitude", n % 2 ? 40.75 : 10.5);
        return KSDK_ParseMessage(("Save " + file).c_str());
    };
    std::string contents[2];
    // Saving 1 and then 0 records both contents and leaves the file holding the even scene.
    for (int n : {1, 0}) {
        ASSERT_TRUE(save(n));
        contents[n] = Read("killed.xml");
    }
    ASSERT_NE(contents[0], contents[1]);
    // After each kill the file must match one of the two recorded scenes. A save in this process
    // must then succeed and leave only killed.xml in the folder.
    const orvelle::testkit::KillTally tally = orvelle::testkit::KillLoop(
        20, 37, [&](int n) { save(n); },
        [&](int round) {
            const std::string now = Read("killed.xml");
            const bool whole = now == contents[0] || now == contents[1];
            EXPECT_TRUE(whole) << "round " << round;
            EXPECT_TRUE(save(round));
            EXPECT_EQ(Listing(), std::vector<std::string>{"killed.xml"}) << "round " << round;
            return whole;
        });
    // All 20 kills must have happened, with no round finding a broken file.
    EXPECT_EQ(tally.kills, 20);
    EXPECT_EQ(tally.failed, 0);
    std::cout << "scene export: " << tally.kills << " kills (" << tally.midWrite
              << " during a write), scene whole every time\n";
}

TEST_F(Engine, ShippedPresetsAndPreviewScenesOpen) {
    for (const char* preset :
         {"RenderSettings/Express/1) Easy/02. Low.xml", "RenderSettings/Express/2) Threaded/01. Low.xml"}) {
        // The presets load one after another, and the last one leaves the threaded tracer active.
        ASSERT_TRUE(KSDK_OpenRenderSettings((kPlugins + "/" + preset).c_str())) << preset;
    }
    EXPECT_EQ(Take(KSDK_GetStringParameter("./Ray Tracers/Active")), "Threaded Ray Tracer");
    // "#1" addresses a second tracer and "#2" is past the tracers that exist.
    EXPECT_TRUE(KSDK_SetStringParameter("./Ray Tracers/#1/Super Sampling", "3x3"));
    EXPECT_FALSE(KSDK_SetStringParameter("./Ray Tracers/#2/Super Sampling", "3x3"));
    for (const char* scene :
         {"Preview/Studio - Basic/Studio - Basic.xml", "Preview/Studio - Plane/Studio - Plane.xml"}) {
        ASSERT_TRUE(KSDK_OpenScene((kPlugins + "/" + scene).c_str())) << scene;
        // Each shipped preview scene holds a model named "@Material@".
        int m = KSDK_FindModel("@Material@");
        ASSERT_GE(m, 0);
        EXPECT_TRUE(KSDK_SetActiveNthCamera(0, "128x128"));
    }
}

TEST_F(Engine, LibraryOpensAndCopiesItsAppearanceOntoAModel) {
    std::string metals = kPlugins + "/Materials/Metals/Metals.xml";
    // A missing library is refused; a library that opens is added at the end, so its index equals
    // the count before.
    EXPECT_FALSE(KSDK_OpenMaterialLibrary(Path("none.xml").c_str()));
    int before = KSDK_GetMaterialLibraries();
    ASSERT_TRUE(KSDK_OpenMaterialLibrary(metals.c_str()));
    int lib = KSDK_GetMaterialLibraries() - 1;
    EXPECT_EQ(lib, before);
    EXPECT_EQ(KSDK_FindMaterialLibrary("Metals"), lib);
    EXPECT_EQ(Take(KSDK_GetMaterialLibraryName(lib)), "Metals");
    // The shipped Metals library holds three models with Copper at index 2, so index 3 is past the
    // end and returns null.
    ASSERT_EQ(KSDK_GetMaterialLibraryModels(lib), 3);
    EXPECT_EQ(Take(KSDK_GetMaterialLibraryModelName(lib, 2)), "Copper");
    EXPECT_EQ(KSDK_FindMaterialLibraryModel(lib, "Copper"), 2);
    EXPECT_EQ(KSDK_FindMaterialLibraryModel(lib, "Gold"), -1);
    EXPECT_EQ(KSDK_FindMaterialLibraryModel(-1, "Copper"), -1);
    EXPECT_EQ(KSDK_GetMaterialLibraryModel(lib, 3), nullptr);
    EXPECT_EQ(KSDK_GetMaterialLibraryModelByName(lib, "Copper"), KSDK_GetMaterialLibraryModel(lib, 2));

    int m = Quad("Pot");
    KSDK_Handle copper = KSDK_GetMaterialLibraryModel(lib, 2);
    // Copying Copper's appearance brings in the library's own values, read back as a diffuse red
    // of 0.72 and Fresnel attenuation.
    ASSERT_TRUE(KSDK_CopyAppearance(copper, KSDK_GetModel(m), 1));
    std::string mat = Take(KSDK_GetModelMaterialIdentifier(m));
    float rgb[3];
    ASSERT_TRUE(KSDK_GetRGBParameter((mat + "/Diffuse/Constant Texture/Color").c_str(), rgb));
    EXPECT_FLOAT_EQ(rgb[0], 0.72f);
    EXPECT_EQ(Take(KSDK_GetStringParameter((mat + "/Specular Attenuation").c_str())), "Fresnel");
    // The address of a local int is a handle the engine never gave out, so it is refused.
    int stale = 12345;
    EXPECT_FALSE(KSDK_CopyAppearance(&stale, KSDK_GetModel(m), 1)) << "unknown handle";
    EXPECT_FALSE(KSDK_CopyAppearance(copper, nullptr, 1));
    EXPECT_TRUE(KSDK_RemoveMaterialLibrary(lib));
    // Once its library is removed, the Copper handle is refused too.
    EXPECT_FALSE(KSDK_CopyAppearance(copper, KSDK_GetModel(m), 1)) << "library closed";
}

TEST_F(Engine, CallLogAndFailureInjection) {
    KSDKTest_SetLogging(true);
    int light = KSDK_AddLight("L");
    KSDK_SetRealParameter("./Lights/#0/Multiplier", 1.5f);
    KSDK_Free(KSDK_GetLightIdentifier(light));
    // Logging stops before the reads, since Take's KSDK_Free calls would otherwise be logged and
    // the count would no longer be 4.
    KSDKTest_SetLogging(false); // the reads below free strings too
    ASSERT_EQ(KSDKTest_GetCallCount(), 4);
    EXPECT_EQ(Take(KSDKTest_GetCall(0)), "KSDK_AddLight(\"L\")");
    EXPECT_EQ(Take(KSDKTest_GetCall(1)), "KSDK_SetRealParameter(\"./Lights/#0/Multiplier\", 1.5)");
    EXPECT_EQ(Take(KSDKTest_GetCall(2)), "KSDK_GetLightIdentifier(0)");
    EXPECT_EQ(Take(KSDKTest_GetCall(3)), "KSDK_Free(ptr)");
    // Four calls were logged, so index 4 is past the log and returns null.
    EXPECT_EQ(Take(KSDKTest_GetCall(4)), "<null>");

    // The second AddLight after this call fails. "L" already holds index 0, so "A" gets 1, "B"
    // gets -1, and "C" gets 2 because the failed call took no index.
    KSDKTest_FailCall("KSDK_AddLight", 2);
    EXPECT_EQ(KSDK_AddLight("A"), 1);
    EXPECT_EQ(KSDK_AddLight("B"), -1);
    EXPECT_EQ(KSDK_AddLight("C"), 2) << "only the nth call fails";
    // With this flag, identifier getters return null, including the emittance identifier of a new
    // model.
    KSDKTest_SetNullIdentifiers(true);
    EXPECT_EQ(Take(KSDK_GetLightIdentifier(0)), "<null>");
    EXPECT_EQ(Take(KSDK_GetModelEmittanceIdentifier(KSDK_AddModel("M"))), "<null>");
    KSDKTest_SetNullIdentifiers(false);
    // With this flag, StartRendering still answers true but rendering never begins.
    KSDKTest_SetNeverStart(true);
    ASSERT_TRUE(KSDK_SetActiveNthCamera(KSDK_AddPinholeCamera("C"), "4x2"));
    EXPECT_TRUE(KSDK_StartRendering(nullptr, nullptr, 1));
    EXPECT_FALSE(KSDK_IsRendering());
}

// Counts finished callbacks. OnFinished adds one only when given this counter's address, so a
// callback carrying another user pointer is not counted.
std::atomic<int> finished{0};
void OnFinished(void* user) {
    if (user == &finished) finished++;
}

TEST_F(Engine, StartFinishesWithAnEmptyImageAndCallsBack) {
    ASSERT_TRUE(KSDK_SetActiveNthCamera(KSDK_AddPinholeCamera("C"), "4x2"));
    // A resolution must be "WxH" with nonzero sizes: "4by2" and "0x2" are refused.
    EXPECT_FALSE(KSDK_SetActiveNthCamera(0, "4by2"));
    EXPECT_FALSE(KSDK_SetActiveNthCamera(0, "0x2"));
    finished = 0;
    ASSERT_TRUE(KSDK_StartRendering(OnFinished, &finished, 1));
    EXPECT_TRUE(orvelle::testkit::WaitUntil([] { return finished > 0; })) << "the render calls back";
    EXPECT_TRUE(KSDK_StopRendering());
    // Stopping after the end adds no second callback; exactly one was made.
    EXPECT_EQ(finished, 1);
    int w = 0, h = 0;
    float* pixels = nullptr;
    float scale = 0;
    ASSERT_TRUE(KSDK_GetImage(&w, &h, &pixels, &scale));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // The 4x2 image has 3 floats per pixel, so index 3 × 8 - 1 = 23 is its last float, and it
    // reads as zero.
    EXPECT_EQ(pixels[3 * 8 - 1], 0.0f);
    char text[8];
    // With an 8-byte buffer the text is cut to 7 characters plus the terminator, which leaves
    // "Render ".
    EXPECT_FLOAT_EQ(KSDK_GetProgress(text, sizeof text), 0.0f) << "no pass finished";
    EXPECT_EQ(std::string(text), "Render ") << "cut to the buffer, terminated";
}

} // namespace

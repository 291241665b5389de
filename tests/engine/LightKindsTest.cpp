// Each kind of light the renderer builds, in a tiny scene of its own, with the
// comparisons of brightness or hue that would fail if the kind were ignored or
// shone the wrong way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "RenderScene.h"
#include "TemporaryFolder.h"

namespace fs = std::filesystem;
using namespace render_scene;

namespace {

constexpr int kW = 40, kH = 30;
const Eye kEye = Eye::LookAt({0, -5, 4}, {0, 0, 0}, kW, kH);
const char* kGlobals = "./Scenes/RenderScene/Default Global Settings";

// A light at height z whose axis points straight down (its frame's third column).
void DownwardFrame(float z, float frame[12]) {
    const float f[12] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, z};
    std::copy(f, f + 12, frame);
}

// An IES light at height z pointing straight down, reading the profile of the file; false when the engine
// refuses the file's name.
bool DownwardIesLight(float z, float multiplier, const fs::path& file) {
    float frame[12];
    DownwardFrame(z, frame);
    const std::string ies = Light("IES Light", frame, multiplier);
    return KSDK_SetStringParameter((ies + "/IES Light/Filename").c_str(), file.c_str());
}

std::string Floor(V colour = {0.8f, 0.8f, 0.8f}) {
    return Square("floor", 0, 0, 4, 0, colour);
}

void Box() {
    std::vector<float> v;
    for (int i = 0; i < 8; ++i) v.insert(v.end(), {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 1.0f : 0.0f});
    Mesh("box", v,
         {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5},
         {0.8f, 0.8f, 0.8f});
}

// Four pixels in a row: red, red, blue, blue.
void WriteRedBlue(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n4 1\n255\n";
    const unsigned char pixels[12] = {230, 20, 20, 230, 20, 20, 20, 20, 230, 20, 20, 230};
    out.write(reinterpret_cast<const char*>(pixels), sizeof pixels);
}

// A "batwing" profile: dark straight down (within 20 degrees), full from 35 degrees out.
void WriteBatwing(const fs::path& file) {
    std::ofstream(file) << "IESNA:LM-63-2002\n[TEST] batwing\nTILT=NONE\n"
                           "1 1000 1 5 1 1 2 0 0 0\n1 1 100\n0 20 35 60 90\n0\n0 0 1000 1000 1000\n";
}

// A recessed downlight as a maker publishes it: absolute candela values, rotationally symmetric.
void WriteDownlight(const fs::path& file) {
    std::ofstream(file) << "IESNA:LM-63-2002\n[MANUFAC] Test\n[LUMCAT] DL-1200\nTILT=NONE\n"
                           "1 -1 1 10 1 1 2 -0.12 -0.12 0\n1 1 14\n"
                           "0 10 20 30 40 50 60 70 80 90\n0\n"
                           "1500 1450 1300 1000 600 250 60 10 0 0\n";
}

bool Reddish(const float* c) {
    return c[0] > 4 * c[1] && c[0] > 4 * c[2];
}
bool Bluish(const float* c) {
    return c[2] > 4 * c[0] && c[2] > 4 * c[1];
}

struct Case {
    const char* name;
    std::function<void(const fs::path& files)> build;
    std::function<void(const Image& image)> check;
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class LightKinds : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        temporary_.emplace("kt_light_kinds");
        files_ = temporary_->Path();
        WriteRedBlue(files_ / "redblue.ppm");
        WriteBatwing(files_ / "batwing.ies");
        WriteDownlight(files_ / "downlight.ies");
    }
    static void TearDownTestSuite() { temporary_.reset(); }
    static std::optional<orvelle::testkit::TemporaryFolder> temporary_;
    static fs::path files_;
};
std::optional<orvelle::testkit::TemporaryFolder> LightKinds::temporary_;
fs::path LightKinds::files_;

TEST_P(LightKinds, RendersAsItsKindShines) {
    const Case& c = GetParam();
    NewScene(4);
    c.build(files_);
    Camera(kEye);
    Image image = RenderToEnd();
    ASSERT_EQ(image.w, kW) << ProgressText();
    EXPECT_EQ(ProgressText().rfind("Render finished", 0), 0u) << ProgressText();
    EXPECT_EQ(ProgressText().find("("), std::string::npos) << "every file was read: " << ProgressText();
    c.check(image);
}

const Case kCases[] = {
    {"SpotLightsOnlyInsideItsFallOff",
     [](const fs::path&) {
         Floor();
         float frame[12];
         DownwardFrame(3, frame);
         std::string spot = Light("Spot Light", frame, 30);
         // Whole cone angles: lit out to 3 tan 15 = 0.8 m, dark past 3 tan 20 = 1.09 m.
         EXPECT_TRUE(KSDK_SetRealParameter((spot + "/Spot Light/Hot Spot").c_str(), 30));
         EXPECT_TRUE(KSDK_SetRealParameter((spot + "/Spot Light/Fall Off").c_str(), 40));
     },
     [](const Image& image) {
         float inside = kEye.Luma(image, {0.5f, 0, 0}), outside = kEye.Luma(image, {1.6f, 0, 0});
         EXPECT_GT(inside, 0.2f);
         EXPECT_LT(outside, 0.01f * inside) << "past the fall-off the floor is dark";
         EXPECT_NEAR(kEye.Luma(image, {0, 0.5f, 0}), inside, 0.15f * inside) << "the cone is round";
     }},
    {"IesLightFollowsItsProfile",
     [](const fs::path& files) {
         Floor();
         EXPECT_TRUE(DownwardIesLight(2, 1, files / "batwing.ies"));
     },
     [](const Image& image) {
         float below = kEye.Luma(image, {0, 0, 0}), aside = kEye.Luma(image, {2, 0, 0});
         EXPECT_GT(aside, 0.05f) << "45 degrees out the profile is at full strength";
         EXPECT_LT(below, 0.05f * aside) << "straight down the profile is dark";
     }},
    {"IesFixtureAtItsOwnIntensityLightsTheFloor",
     [](const fs::path& files) {
         Floor();
         EXPECT_TRUE(DownwardIesLight(2.5f, 1, files / "downlight.ies"));
     },
     [](const Image& image) {
         // 1,500 cd from 2.5 m: a floor lit well inside the picture's range, neither dark nor clipped.
         float below = kEye.Luma(image, {0, 0, 0}), aside = kEye.Luma(image, {2.2f, 0, 0});
         EXPECT_GT(below, 0.25f);
         EXPECT_LT(below, 1.0f);
         EXPECT_LT(aside, 0.5f * below) << "the beam falls off";
     }},
    {"ProjectorCastsItsPicture",
     [](const fs::path& files) {
         Floor({0.9f, 0.9f, 0.9f});
         float frame[12];
         DownwardFrame(3, frame);
         std::string projector = Light("Projector Light", frame, 20);
         std::string radiance = projector + "/Projector Light/Radiance";
         EXPECT_TRUE(KSDK_ParseMessage((radiance + "/Set Bitmap Texture").c_str()));
         EXPECT_TRUE(
             KSDK_SetStringParameter((radiance + "/Bitmap Texture/Filename").c_str(), (files / "redblue.ppm").c_str()));
     },
     [](const Image& image) {
         // One metre wide at the focus distance of 1 m: three metres wide on the floor 3 m below.
         EXPECT_TRUE(Reddish(kEye.At(image, {-0.75f, 0, 0}))) << "left half of the picture";
         EXPECT_TRUE(Bluish(kEye.At(image, {0.75f, 0, 0}))) << "right half of the picture";
         EXPECT_LT(kEye.Luma(image, {2.2f, 0, 0}), 0.01f * kEye.Luma(image, {0.75f, 0, 0})) << "outside the picture";
     }},
    {"SunShinesFromTheSunDirection",
     [](const fs::path&) {
         Floor();
         Box();
         EXPECT_TRUE(KSDK_ParseMessage("./Scenes/RenderScene/GenerateSun -74 40.75 GT-5 20-08-2009 08:00:00"));
         EXPECT_TRUE(KSDK_SetStringParameter((std::string(kGlobals) + "/Sun Direction").c_str(), "1 0 1"));
     },
     [](const Image& image) {
         // Low in the +x sky at 45 degrees: the box's shadow lies on the -x side.
         float shadow = kEye.Luma(image, {-1.0f, 0, 0}), open = kEye.Luma(image, {1.5f, 0, 0});
         EXPECT_GT(open, 0.05f);
         EXPECT_LT(shadow, 0.1f * open);
         EXPECT_NEAR(kEye.Luma(image, {0, -1.5f, 0}), open, 0.1f * open) << "the sun lights the floor evenly";
     }},
    {"SunBelowTheHorizonGivesNoLight",
     [](const fs::path&) {
         Box();
         Omni({0, 3, 3}, 5); // behind the box: its front face gets nothing of it
         EXPECT_TRUE(KSDK_ParseMessage("./Scenes/RenderScene/GenerateSun 0 51.5 GT0 21-06-2014 23:00:00"));
         // Night, in front of the box and a little below the horizon: nothing stands between.
         EXPECT_TRUE(KSDK_SetStringParameter((std::string(kGlobals) + "/Sun Direction").c_str(), "0 -1 -0.25"));
     },
     [](const Image& image) {
         EXPECT_GT(kEye.Luma(image, {0, 0, 1}), 0.01f) << "the lamp lights the top";
         EXPECT_EQ(kEye.Luma(image, {0, -0.5f, 0.5f}), 0.0f) << "the face turned to the sunken sun stays dark";
     }},
    {"PhysicalSkyLightsTheSceneBlue",
     [](const fs::path&) {
         Floor();
         EXPECT_TRUE(KSDK_SetStringParameter((std::string(kGlobals) + "/Background Type").c_str(), "Physical Sky"));
     },
     [](const Image& image) {
         const float* floor = kEye.At(image, {0, 0, 0});
         EXPECT_GT(floor[2], 1.2f * floor[0]) << "light from a blue sky";
         EXPECT_GT(image.At(kW / 2, 0)[2], image.At(kW / 2, 0)[0]) << "the sky seen above the floor";
     }},
    {"BackgroundColourIsSeenAndLights",
     [](const fs::path&) {
         Floor();
         EXPECT_TRUE(KSDK_SetRGBParameter((std::string(kGlobals) + "/Background Color").c_str(), 0, 0.6f, 0));
     },
     [](const Image& image) {
         const float* sky = image.At(kW / 2, 0);
         EXPECT_FLOAT_EQ(sky[1], 0.6f);
         EXPECT_EQ(sky[0], 0.0f);
         const float* floor = kEye.At(image, {0, 0, 0});
         EXPECT_GT(floor[1], 0.1f);
         EXPECT_EQ(floor[0] + floor[2], 0.0f) << "only green light reaches the floor";
     }},
    {"GlowingModelLightsWhatIsNearIt",
     [](const fs::path&) {
         Floor();
         Square("glow", -1.5f, 0, 0.5f, 1, {0, 0, 0});
         std::string emittance = Take(KSDK_GetModelEmittanceIdentifier(KSDK_GetModels() - 1));
         EXPECT_TRUE(KSDK_ParseMessage((emittance + "/Set Diffuse Light").c_str()));
         EXPECT_TRUE(KSDK_SetRGBParameter((emittance + "/Radiance/Constant Texture/Color").c_str(), 1, 0.1f, 0.1f));
         EXPECT_TRUE(KSDK_SetRealParameter((emittance + "/Power").c_str(), 400));
     },
     [](const Image& image) {
         const float* near = kEye.At(image, {-1.5f, -1.0f, 0});
         EXPECT_TRUE(Reddish(near)) << "the glow is red";
         EXPECT_GT(kEye.Luma(image, {-1.5f, -1.0f, 0}), 4 * kEye.Luma(image, {2.5f, 2.0f, 0})) << "nearer is brighter";
     }},
    {"BitmapTextureMapsAcrossTheModel",
     [](const fs::path& files) {
         std::string material = Floor();
         EXPECT_TRUE(KSDK_ParseMessage((material + "/Diffuse/Set Bitmap Texture").c_str()));
         EXPECT_TRUE(KSDK_SetStringParameter((material + "/Diffuse/Bitmap Texture/Filename").c_str(),
                                             (files / "redblue.ppm").c_str()));
         Omni({0, -1, 4}, 40);
     },
     [](const Image& image) {
         // u runs 0..1 over x = -4..4: the red quarter-columns at u = 0.25, blue at 0.75.
         EXPECT_TRUE(Reddish(kEye.At(image, {-2, 0, 0})));
         EXPECT_TRUE(Bluish(kEye.At(image, {2, 0, 0})));
     }},
    {"DisabledLightGivesNoLight",
     [](const fs::path&) {
         Floor();
         Omni({-3, 0, 3}, 10);
         std::string off = Omni({3, 0, 3}, 100);
         EXPECT_TRUE(KSDK_SetBooleanParameter((off + "/Enabled").c_str(), false));
     },
     [](const Image& image) {
         EXPECT_GT(kEye.Luma(image, {-2, 0, 0}), 3 * kEye.Luma(image, {2, 0, 0})) << "only the enabled light shines";
     }},
};

// A profile whose angle counts no table could hold is refused; the light then shines evenly and the render says so.
TEST(LightKindsFiles, IesProfileWithImpossibleAngleCountsIsCountedAsUnreadable) {
    const orvelle::testkit::TemporaryFolder temporary("kt_huge_counts");
    const fs::path file = temporary / "huge.ies";
    std::ofstream(file) << "IESNA:LM-63-2002\nTILT=NONE\n1 1000 1 1e20 -3e18 1 2 0 0 0\n1 1 100\n0\n0\n1000\n";
    NewScene(1);
    Floor();
    ASSERT_TRUE(DownwardIesLight(2, 30, file));
    Camera(kEye);
    Image image = RenderToEnd();
    EXPECT_NE(ProgressText().find("(unreadable texture or IES files: 1)"), std::string::npos) << ProgressText();
    EXPECT_GT(kEye.Luma(image, {0, 0, 0}), 0.05f) << "straight down is lit, as by an even light";
}

INSTANTIATE_TEST_SUITE_P(Engine, LightKinds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

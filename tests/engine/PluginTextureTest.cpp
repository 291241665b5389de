// The engine with the texture plug-ins of its folder: started, each plug-in is
// known by its module name, and a material's "Plugin Texture" renders through
// the plug-in, parameters set by name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "KerkytheaEchoTest.h"
#include "RenderScene.h"
#include "TemporaryFolder.h"

namespace fs = std::filesystem;
using namespace render_scene;

namespace {

constexpr int kW = 32, kH = 24;

class PluginTexture : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one started engine and one engine log.
    // The ini is written by a temporary stream that is flushed and closed at the end of its
    // statement, before KSDK_Init reads it.
    static void SetUpTestSuite() {
        temporary_.emplace("kt_plugin_texture");
        folder_ = temporary_->Path();
        std::ofstream((folder_ / "Kerkythea.ini").string()) << "[Engine]\nVersion=1200\nThreads=2\n";
        ASSERT_TRUE(KSDK_Init((folder_ / "Kerkythea.ini").c_str(), "KerkytheaEcho/1200"));
    }
    static void TearDownTestSuite() {
        // The engine is shut down first; only then are the temporary folder and the files saved
        // into it deleted.
        KSDK_Shutdown();
        temporary_.reset();
    }
    // Each test starts from a new scene rendered in two passes without super sampling, so earlier
    // tests' models and lights are gone.
    void SetUp() override { NewScene(2); }

    // A floor whose diffuse colour is the named plug-in's texture, lit from above; answers the texture's path.
    std::string PluginFloor(const char* plugin) {
        // The floor spans -4..4 in x and y at z = 0; its white constant colour is then replaced by
        // the plug-in texture in the Diffuse slot.
        std::string material = Square("floor", 0, 0, 4, 0, {1, 1, 1});
        std::string slot = material + "/Diffuse";
        // The slot is switched to a plug-in texture first, and every parameter below is then set
        // under its "Plugin Texture" path.
        EXPECT_TRUE(KSDK_ParseMessage((slot + "/Set Plugin Texture").c_str()));
        std::string texture = slot + "/Plugin Texture";
        EXPECT_TRUE(KSDK_SetStringParameter((texture + "/Plugin").c_str(), plugin));
        // A single omni light 4 units above the floor's centre, with multiplier 30, lights the
        // whole floor.
        Omni({0, 0, 4}, 30);
        Camera(eye_);
        return texture;
    }

    // These are static because the static suite hooks use them; the optional lets the folder be
    // made in SetUpTestSuite and removed by reset() in TearDownTestSuite.
    static std::optional<orvelle::testkit::TemporaryFolder> temporary_;
    static fs::path folder_;
    const Eye eye_ = Eye::LookAt({0, -4, 5}, {0, 0, 0}, kW, kH);
};
std::optional<orvelle::testkit::TemporaryFolder> PluginTexture::temporary_;
fs::path PluginTexture::folder_;

TEST_F(PluginTexture, EachPluginOfTheEngineFolderIsLoadedByItsModuleName) {
    std::string log = Take(KSDKTest_GetEngineLog());
    for (const char* line : {"Texture plug-in \"Sheentex Texture\" 1.0 loaded from " ORVELLE_PLUGIN_DIR "/Sheentex.so",
                             "Texture plug-in \"Slicetex Texture\" 1.0 loaded from " ORVELLE_PLUGIN_DIR "/Slicetex.so"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
    // The log must hold no "left out" line at all, so no library in the plug-in folder is reported
    // as skipped.
    EXPECT_EQ(log.find("left out"), std::string::npos)
        << "the engine and the other libraries are not plug-ins: " << log;
}

// The section texture: white where A x + B y + C z + D >= 0, black elsewhere.
TEST_F(PluginTexture, SectionTextureIsWhiteOnThePositiveSideOfItsPlaneAndBlackOnTheOther) {
    std::string texture = PluginFloor("Slicetex Texture");
    // The plane x = 0.5, so the picture differs from the texture's default plane y = 0 at every point checked.
    ASSERT_TRUE(KSDK_SetRealParameter((texture + "/A").c_str(), 1));
    ASSERT_TRUE(KSDK_SetRealParameter((texture + "/B").c_str(), 0));
    ASSERT_TRUE(KSDK_SetRealParameter((texture + "/D").c_str(), -0.5f));
    struct Spot {
        V at;
        bool white;
    };
    // Every spot lies at z = 0, so C never changes the sign. For example, x - 0.5 gives 1.0 at
    // (1.5, -1) and 0.5 at (1.0, 1), both white, and -0.3 at (0.2, 1) and -1.5 at (-1, -1), both
    // black.
    const Spot spots[] = {{{1.5f, -1, 0}, true}, {{1.0f, 1, 0}, true}, {{0.2f, 1, 0}, false}, {{-1.0f, -1, 0}, false}};
    auto check = [&](const Image& image, const char* which) {
        ASSERT_EQ(image.w, kW) << which;
        for (const Spot& s : spots) {
            // A spot counts as lit white when its mean of R, G and B is above 0.2, and as black
            // when it is below 0.01; the band between fails both checks.
            float luma = eye_.Luma(image, s.at);
            if (s.white)
                EXPECT_GT(luma, 0.2f) << which << ": lit white at x = " << s.at.x << ", y = " << s.at.y;
            else
                EXPECT_LT(luma, 0.01f) << which << ": black at x = " << s.at.x << ", y = " << s.at.y;
        }
        const float* white = eye_.At(image, spots[0].at);
        // Red and blue must agree within 2% of red, so the plug-in's white is not tinted.
        EXPECT_NEAR(white[0], white[2], 0.02f * white[0]) << which << ": white stays white";
    };
    check(RenderToEnd(), "rendered");
    // The progress text lists problems in parentheses (as the missing-plug-in test shows), so
    // having no "(" means no problem was reported.
    EXPECT_EQ(ProgressText().find("("), std::string::npos) << "no problem to report: " << ProgressText();

    // The same scene written to a file and read back renders the same.
    std::string file = (folder_ / "section.xml").string();
    ASSERT_TRUE(KSDK_ParseMessage(("Save " + file).c_str()));
    std::ifstream saved(file);
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Kind=\"Plugin Texture\""), std::string::npos);
    EXPECT_NE(text.find("<Parameter Name=\"Plugin\" Type=\"String\" Value=\"Slicetex Texture\"/>"), std::string::npos);
    EXPECT_NE(text.find("<Parameter Name=\"D\" Type=\"Real\" Value=\"-0.5\"/>"), std::string::npos) << text;
    // A new scene drops the rendered one, so the second check sees only what the saved file
    // brought back.
    ASSERT_TRUE(KSDK_NewScene("Other"));
    ASSERT_TRUE(KSDK_OpenScene(file.c_str()));
    // The reopened scene's only camera must be made active again at 32x24 before it renders.
    ASSERT_TRUE(KSDK_SetActiveNthCamera(0, "32x24"));
    check(RenderToEnd(), "reopened");
}

// Normalised colour: what is left of a colour once its brightness is divided out.
V Chroma(const float* c) {
    float sum = c[0] + c[1] + c[2];
    // Dividing by the sum keeps only the hue, so (2, 4, 4) and (0.2, 0.4, 0.4) both give (0.2,
    // 0.4, 0.4). A zero sum gives (0, 0, 0) instead of dividing by zero.
    return sum > 0 ? V{c[0] / sum, c[1] / sum, c[2] / sum} : V{0, 0, 0};
}

float Distance(V a, V b) {
    return std::sqrt(Dot(Sub(a, b), Sub(a, b)));
}

TEST_F(PluginTexture, ThinFilmTextureColoursVaryAcrossThePlaneAndFollowItsParameters) {
    std::string texture = PluginFloor("Sheentex Texture");
    ASSERT_TRUE(KSDK_SetRealParameter((texture + "/Omega").c_str(), 1.5f));
    ASSERT_TRUE(KSDK_SetIntegerParameter((texture + "/Octaves").c_str(), 3));
    ASSERT_TRUE(KSDK_SetIntegerParameter((texture + "/Seed").c_str(), 7));
    Image first = RenderToEnd();
    ASSERT_EQ(first.w, kW);
    EXPECT_EQ(ProgressText().find("("), std::string::npos) << "every parameter taken: " << ProgressText();
    // Normalised components of non-negative colours lie in 0..1, so these starting values are
    // replaced by the first lit point.
    V lowest{1, 1, 1}, highest{0, 0, 0};
    int lit = 0;
    // With a step of 0.5 from -2 to 2 the grid has 9 x 9 = 81 points, so the later "more than 40
    // lit" means over half of them.
    for (float x = -2; x <= 2; x += 0.5f)
        for (float y = -2; y <= 2; y += 0.5f) {
            const float* c = eye_.At(first, {x, y, 0});
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(std::isfinite(c[k]) && c[k] >= 0) << x << ", " << y;
            // Points nearly black are skipped because their normalised colour says little about
            // the hue.
            if (c[0] + c[1] + c[2] < 0.05f) continue;
            ++lit;
            V n = Chroma(c);
            lowest = {std::min(lowest.x, n.x), std::min(lowest.y, n.y), std::min(lowest.z, n.z)};
            highest = {std::max(highest.x, n.x), std::max(highest.y, n.y), std::max(highest.z, n.z)};
        }
    EXPECT_GT(lit, 40) << "most of the floor shows colour";
    // The hue counts as varying when any one normalised channel spreads by more than 0.15 over the
    // lit points.
    EXPECT_GT(std::max({highest.x - lowest.x, highest.y - lowest.y, highest.z - lowest.z}), 0.15f)
        << "the hue changes across the plane";

    // A thicker film shifts the interference colours at the same points.
    ASSERT_TRUE(KSDK_SetRealParameter((texture + "/Thickness").c_str(), 0.8f));
    Image thicker = RenderToEnd();
    float moved = 0;
    for (float x = -1; x <= 1; x += 0.5f)
        moved = std::max(moved, Distance(Chroma(eye_.At(first, {x, 0, 0})), Chroma(eye_.At(thicker, {x, 0, 0}))));
    EXPECT_GT(moved, 0.1f);
}

TEST_F(PluginTexture, MissingPluginOrRefusedParameterIsReportedAndTheRestRenders) {
    std::string texture = PluginFloor("Nosuch Texture");
    // The tile covers x 1..2 and y -1.5..-0.5, 0.01 above the floor, so it hides the floor only
    // under itself.
    Square("tile", 1.5f, -1, 0.5f, 0.01f, {0.8f, 0.8f, 0.8f});
    Image image = RenderToEnd();
    ASSERT_EQ(image.w, kW);
    // An rfind at position 0 only matches at the start: the text must begin with "Render
    // finished".
    EXPECT_EQ(ProgressText().rfind("Render finished", 0), 0u) << ProgressText();
    EXPECT_NE(ProgressText().find("(texture plug-ins not loaded: \"Nosuch Texture\")"), std::string::npos)
        << ProgressText();
    EXPECT_NE(
        Take(KSDKTest_GetEngineLog())
            .find("Texture plug-in \"Nosuch Texture\" named by a material is not loaded; the texture renders black"),
        std::string::npos);
    // The point (-1, 0) is on the floor but off the tile, so it shows the missing texture.
    EXPECT_LT(eye_.Luma(image, {-1, 0, 0}), 0.01f) << "the missing texture is black";
    EXPECT_GT(eye_.Luma(image, {1.5f, -1, 0.01f}), 0.2f) << "other models render";

    // A parameter the plug-in does not have, or does not offer, is refused by name and the render goes on.
    ASSERT_TRUE(KSDK_SetStringParameter((texture + "/Plugin").c_str(), "Sheentex Texture"));
    ASSERT_TRUE(KSDK_SetRealParameter((texture + "/Warp").c_str(), 2));
    ASSERT_TRUE(KSDK_SetRealParameter((texture + "/Turbulence").c_str(), 1));
    RenderToEnd();
    EXPECT_NE(ProgressText().find("(texture plug-in settings refused: 2)"), std::string::npos) << ProgressText();
    std::string log = Take(KSDKTest_GetEngineLog());
    EXPECT_NE(log.find("Texture plug-in \"Sheentex Texture\" refused the parameter \"Warp\" = 2; it keeps its default"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("refused the parameter \"Turbulence\""), std::string::npos);
}

TEST_F(PluginTexture, PluginTextureTakesOnlyNumbersAsItsOwnParameters) {
    std::string texture = PluginFloor("Slicetex Texture");
    EXPECT_TRUE(KSDK_SetIntegerParameter((texture + "/A").c_str(), 1));
    // A was first set as an integer, so setting it again as a real fails.
    EXPECT_FALSE(KSDK_SetRealParameter((texture + "/A").c_str(), 1)) << "a parameter keeps the type it was given";
    EXPECT_FALSE(KSDK_SetStringParameter((texture + "/Label").c_str(), "x"));
    EXPECT_FALSE(KSDK_SetBooleanParameter((texture + "/Flag").c_str(), true));
    EXPECT_FALSE(KSDK_SetRealParameter((texture + "/Plugin").c_str(), 1)) << "the plug-in's name stays a name";
    // An integer set on a real parameter counts as that number: the plane x = 0.
    ASSERT_TRUE(KSDK_SetIntegerParameter((texture + "/B").c_str(), 0));
    Image image = RenderToEnd();
    EXPECT_EQ(ProgressText().find("("), std::string::npos) << ProgressText();
    EXPECT_GT(eye_.Luma(image, {1, -1, 0}), 0.2f);
    EXPECT_LT(eye_.Luma(image, {-1, 1, 0}), 0.01f);
}

} // namespace

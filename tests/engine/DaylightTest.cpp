// Daylight as a new user gets it. A default render of the sample room: the add-on's geometry,
// environment (physical sky and sun as a new model has them) and overview page, one of the shipped
// presets, and the share of channels the default tone map (Simple, exposure 1, gamma 1) would show at
// full white. And a table of tiny renders of single slabs in the noon sun, judged by the bytes the
// default tone map shows.
#include "UploadTestSupport.h"
#include "SampleRoom.h"

#include "CameraList.h"
#include "EngineLibrary.h"
#include "Environment.h"
#include "RenderNumbers.h"
#include "TestWait.h"
#include "Tonemap.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace orvelle;
using orvelle::testkit::Eval;

namespace upload_test {

using orvelle::testkit::UploadTest;

namespace {

using Daylight = UploadTest;

TEST_F(Daylight, DefaultRenderOfTheSampleRoomClipsUnderTwoPercentOfChannels) {
    orvelle::testkit::BuildSampleRoom();
    const VALUE model = Eval("Sketchup.active_model");
    ASSERT_TRUE(ExportFlat());
    ASSERT_TRUE(thea::Engine().OpenRenderSettings(ORVELLE_SOURCE_DIR
                                                  "/resources/RenderSettings/Express/2) Threaded/01. Low.xml"));
    {
        reference_pointer<Environment> environment(new Environment(model, app_));
        ASSERT_TRUE(environment->Export());
    }
    CameraList pages(nullptr, nullptr, model, app_);
    pages.AddReference();
    const int camera = pages.ExportPage(0, 160, 120);
    ASSERT_GE(camera, 0);
    ASSERT_TRUE(thea::Engine().SetActiveNthCamera(camera, "160x120"));

    ASSERT_TRUE(thea::Engine().StartRendering(nullptr, nullptr, 1));
    ASSERT_TRUE(orvelle::testkit::WaitUntil([] { return !thea::Engine().IsRendering(); })) << "the render ends";
    int w = 0, h = 0;
    float* pixels = nullptr;
    ASSERT_TRUE(thea::Engine().GetImage(&w, &h, &pixels, nullptr));
    ASSERT_TRUE(pixels && w > 0 && h > 0);
    const std::size_t channels = static_cast<std::size_t>(w) * h * 3;
    std::size_t clipped = 0;
    std::vector<float> luma;
    for (std::size_t i = 0; i < channels; i += 3) {
        for (int c = 0; c < 3; ++c) clipped += pixels[i + c] >= 1.0f ? 1 : 0;
        luma.push_back((pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3);
    }
    std::nth_element(luma.begin(), luma.begin() + luma.size() / 2, luma.end());
    const double percent = 100.0 * static_cast<double>(clipped) / static_cast<double>(channels);
    std::printf("Default daylight render of the sample room: %.2f %% of channels clipped, median level %.3f\n", percent,
                luma[luma.size() / 2]);
    EXPECT_LT(percent, 2.0);
    EXPECT_GT(luma[luma.size() / 2], 0.2f) << "a daylit room, not a dim one";
}

// ---- single slabs in the noon sun ----

// What a camera exposed by the "sunny 16" rule records of a white card facing the noon sun, as a share
// of full scale; a surface of albedo a records a times as much.
constexpr float kSunny16White = 0.85f;
constexpr int kW = 96, kH = 72;
// Inches: slabs 120 across, 200 above a floor 800 across, seen from 600 above the floor.
constexpr float kSlabHalf = 60, kSlabHeight = 200, kFloorHalf = 400, kEyeHeight = 600;
constexpr float kHalfView = 12.5f / 35;   // the engine's default lens on its default film
constexpr float kMetresPerInch = 0.0254f; // the engine's scene is in metres

struct P {
    float x, y, z;
};
P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P operator*(P a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

std::string Ruby(P p) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.4f, %.4f, %.4f]", p.x, p.y, p.z);
    return text;
}

// Ruby: a square face painted on both sides with the material, centred on c and spanned by a and b.
std::string Square(P c, P a, P b, const std::string& material) {
    return "f = Sketchup.active_model.entities.add_face(" + Ruby(c + a * -1 + b * -1) + ", " + Ruby(c + a + b * -1) +
           ", " + Ruby(c + a + b) + ", " + Ruby(c + a * -1 + b) + "); f.material = " + material +
           "; f.back_material = " + material + ";";
}

using Colour = std::array<float, 3>;

// The engine's image, at its own size (super-sampled).
struct Picture {
    int w = 0, h = 0;
    std::vector<float> rgb;
};

float Luma(const Colour& c) {
    return (c[0] + c[1] + c[2]) / 3;
}

// A camera looking straight down from eye.
struct TopCamera {
    P eye;
    bool Pixel(const Picture& picture, P p, int& px, int& py) const {
        const float depth = eye.z - p.z;
        const float x = (p.x - eye.x) / depth / (kHalfView * kW / kH), y = (p.y - eye.y) / depth / kHalfView;
        px = static_cast<int>(std::floor((x + 1) / 2 * picture.w));
        py = static_cast<int>(std::floor((1 - y) / 2 * picture.h));
        return px >= 0 && px < picture.w && py >= 0 && py < picture.h;
    }
    // The mean colour of the pixels that show the middle half of the square centred on c, spanned by a and b.
    Colour Mean(const Picture& picture, P c, P a, P b) const {
        std::set<std::pair<int, int>> pixels;
        for (int i = -8; i <= 8; ++i)
            for (int j = -8; j <= 8; ++j) {
                int px = 0, py = 0;
                if (Pixel(picture, c + a * (i / 16.0f) + b * (j / 16.0f), px, py)) pixels.insert({px, py});
            }
        EXPECT_GE(pixels.size(), 25u) << "enough pixels to judge";
        Colour sum{};
        for (auto [x, y] : pixels)
            for (int k = 0; k < 3; ++k) sum[k] += picture.rgb[(static_cast<std::size_t>(y) * picture.w + x) * 3 + k];
        for (float& s : sum) s /= static_cast<float>(std::max<std::size_t>(pixels.size(), 1));
        return sum;
    }
};

enum class Layout {
    FacingTheSun, // the slab alone, turned to face the sun
    OverAFloor,   // the slab level, above a white floor on which it casts its shadow
};

// What a render shows: the slab facing the sun, or the floor in the slab's shadow and in the open sun.
struct Measures {
    Colour slab{}, shadow{}, open{};
};

class DaylightTable : public UploadTest {
protected:
    void SetUp() override {
        UploadTest::SetUp();
        reference_pointer<Tonemap> tonemap(new Tonemap(Eval("Sketchup.active_model"), app_));
        ASSERT_EQ(tonemap->GetFilter(), 1) << "the Simple filter by default";
        exposure_ = tonemap->GetExposure();
        gamma_ = tonemap->GetGamma();
    }

    // The byte the render window shows for a linear value, at the add-on's default tone map.
    int Byte(float v) const {
        const float shown = exposure_ * std::pow(std::max(v, 0.0f), 1 / (2.2f * gamma_));
        return static_cast<int>(255 * std::clamp(shown, 0.0f, 1.0f));
    }

    // Renders a new model holding the slab painted with $slab, which paint makes.
    std::optional<Measures> Render(Layout layout, const std::function<void()>& paint) {
        Eval("Sketchup.file_new");
        EXPECT_TRUE(thea::Engine().NewScene("Upload"));
        paint();
        const VALUE model = Eval("Sketchup.active_model");
        auto sunAxis = [](const char* axis) {
            return static_cast<float>(
                NUM2DBL(Eval(std::string("Sketchup.active_model.shadow_info['SunDirection'].") + axis)));
        };
        const P sun{sunAxis("x"), sunAxis("y"), sunAxis("z")};
        EXPECT_GT(sun.z, 0.5f) << "a high sun: a new model's noon in June";
        // The noon sun stands in the y-z plane, so a slab turned about the x axis faces it.
        const P centre{0, 0, kSlabHeight}, across{kSlabHalf, 0, 0}, level{0, kSlabHalf, 0};
        const P along = layout == Layout::FacingTheSun ? P{0, sun.z, -sun.y} * kSlabHalf : level;
        const P shadow = centre + sun * (-kSlabHeight / sun.z), open = shadow + level * 2.2f;
        std::string script = Square(centre, across, along, "$slab");
        if (layout == Layout::OverAFloor)
            script += "$floor = Sketchup.active_model.materials.add('Floor'); $floor.color = [255, 255, 255];" +
                      Square({0, 0, 0}, {kFloorHalf, 0, 0}, {0, kFloorHalf, 0}, "$floor");
        Eval(script);
        EXPECT_TRUE(ExportFlat());
        EXPECT_TRUE(thea::Engine().OpenRenderSettings(ORVELLE_SOURCE_DIR
                                                      "/resources/RenderSettings/Express/1) Easy/02. Low.xml"));
        {
            reference_pointer<Environment> environment(new Environment(model, app_));
            EXPECT_TRUE(environment->Export());
        }
        // Above the floor's shadow and open parts, where the slab hides neither.
        const TopCamera camera{{0, (shadow.y + open.y) / 2 - kSlabHalf, kEyeHeight}};
        const int c = thea::Engine().AddPinholeCamera("top");
        const P eye = camera.eye * kMetresPerInch;
        const float frame[12] = {1, 0, 0, eye.x, 0, 1, 0, eye.y, 0, 0, -1, eye.z};
        EXPECT_TRUE(thea::Engine().SetCameraFrame(c, frame));
        EXPECT_TRUE(thea::Engine().SetActiveNthCamera(c, (std::to_string(kW) + "x" + std::to_string(kH)).c_str()));

        EXPECT_TRUE(thea::Engine().StartRendering(nullptr, nullptr, 1));
        EXPECT_TRUE(orvelle::testkit::WaitUntil([] { return !thea::Engine().IsRendering(); })) << "the render ends";
        Picture picture;
        float* pixels = nullptr;
        if (!thea::Engine().GetImage(&picture.w, &picture.h, &pixels, nullptr) || !pixels ||
            picture.w * kH != picture.h * kW) {
            ADD_FAILURE() << "no picture of the camera's shape";
            return std::nullopt;
        }
        picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.w) * picture.h * 3);
        Measures m;
        if (layout == Layout::FacingTheSun) {
            m.slab = camera.Mean(picture, centre, across, along);
        } else {
            m.shadow = camera.Mean(picture, shadow, across, level);
            m.open = camera.Mean(picture, open, across, level);
        }
        return m;
    }

    // A host material of that colour and alpha, as a new user paints with it.
    static std::function<void()> Paint(const char* name, const std::array<int, 3>& colour, float alpha = 1) {
        return [=] {
            Eval(std::string("$slab = Sketchup.active_model.materials.add('") + name + "'); $slab.color = [" +
                 std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " + std::to_string(colour[2]) +
                 "]; $slab.alpha = " + std::to_string(alpha));
        };
    }

    float exposure_ = 1, gamma_ = 1;
};

// Each slab at the add-on's defaults: a new model's sun and sky, host materials as a new user paints
// them, the default render preset and tone map.
TEST_F(DaylightTable, SlabsInTheNoonSunShowWhatASunny16CameraRecords) {
    // A slab facing the sun shows, channel by channel, near what the camera records of its albedo,
    // and no channel at full scale.
    const auto sunny16 = [this](const std::array<int, 3>& colour) {
        return [this, colour](const Measures& m) {
            std::printf("  shown (%d, %d, %d), sunny 16 (%d, %d, %d)\n", Byte(m.slab[0]), Byte(m.slab[1]),
                        Byte(m.slab[2]), Byte(kSunny16White * colour[0] / 255), Byte(kSunny16White * colour[1] / 255),
                        Byte(kSunny16White * colour[2] / 255));
            for (int k = 0; k < 3; ++k) {
                EXPECT_LT(m.slab[k], 1.0f) << "channel " << k << " at full scale";
                EXPECT_NEAR(Byte(m.slab[k]), Byte(kSunny16White * colour[k] / 255), 10) << "channel " << k;
            }
        };
    };
    // Share of the light the slab keeps off its shadow that reaches the floor all the same, channel by
    // channel, against the opaque slab's shadow.
    Measures opaque;
    const auto passed = [&opaque](const Measures& m) {
        Colour share{};
        for (int k = 0; k < 3; ++k) share[k] = (m.shadow[k] - opaque.shadow[k]) / (m.open[k] - opaque.shadow[k]);
        std::printf("  floor in the shadow %.3f, in the open %.3f: (%.2f, %.2f, %.2f) of the light passes\n",
                    Luma(m.shadow), Luma(m.open), share[0], share[1], share[2]);
        return share;
    };
    struct Case {
        const char* name;
        Layout layout;
        std::function<void()> paint;
        std::function<void(const Measures&)> check;
    };
    const Case cases[] = {
        {"stone (180, 170, 150) facing the sun", Layout::FacingTheSun, Paint("Stone", {180, 170, 150}),
         sunny16({180, 170, 150})},
        {"white facing the sun", Layout::FacingTheSun, Paint("White", {255, 255, 255}),
         [&](const Measures& m) {
             sunny16({255, 255, 255})(m);
             EXPECT_NEAR(m.slab[2] / m.slab[0], 1.0f, 0.05f) << "blue over red: white stays white in the sun";
         }},
        {"red (200, 60, 40) facing the sun", Layout::FacingTheSun, Paint("Red", {200, 60, 40}), sunny16({200, 60, 40})},
        {"opaque stone over a white floor", Layout::OverAFloor, Paint("Stone", {180, 170, 150}),
         [&](const Measures& m) {
             opaque = m;
             std::printf("  floor in the sun (%.3f, %.3f, %.3f), in the shade (%.3f, %.3f, %.3f)\n", m.open[0],
                         m.open[1], m.open[2], m.shadow[0], m.shadow[1], m.shadow[2]);
             EXPECT_NEAR(m.open[2] / m.open[0], 1.0f, 0.05f) << "blue over red: a white floor stays white in the sun";
             EXPECT_GT(m.shadow[2] / m.shadow[0], 1.3f) << "blue over red: the sky's blue shows in the shade";
             EXPECT_LT(Luma(m.shadow), 0.5f * Luma(m.open)) << "a shadow";
         }},
        {"thin glass pane over a white floor", Layout::OverAFloor,
         [this] {
             // A clear pane of window glass, faintly green-blue.
             Eval("$slab = Sketchup.active_model.materials.add('Pane')");
             reference_pointer<orvelle::ruby::rubyMaterial> pane = Adapter("$slab");
             pane->SetType(orvelle::iface::TypeThinGlass);
             pane->SetFloatParameter(orvelle::iface::ParamIor, 1.52f);
             pane->GetChannel(orvelle::iface::ChannelReflection)->SetColor(0.9f, 0.96f, 1.0f);
             pane->GetChannel(orvelle::iface::ChannelReflection)->SetAlpha(0.0f);
         },
         [&](const Measures& m) {
             EXPECT_GE(Luma(passed(m)), 0.8f) << "the floor behind a clear pane stays lit";
         }},
        // The add-on passes light through an alpha surface in its colour at full value: blue here.
        {"60 % alpha blue slab over a white floor", Layout::OverAFloor, Paint("Pool", {60, 110, 170}, 0.6f),
         [&](const Measures& m) {
             const Colour share = passed(m);
             EXPECT_NEAR(share[2], 0.4f, 0.08f) << "a 60 % alpha slab lets 40 % through";
             EXPECT_LT(share[0], 0.8f * share[2]) << "in its own colour";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::printf("%s\n", c.name);
        if (const std::optional<Measures> m = Render(c.layout, c.paint)) c.check(*m);
    }
}

} // namespace
} // namespace upload_test

// A table of tiny renders, one per material type as the add-on's recipes write it: a ball on a floor
// whose halves are red and blue, rendered twice with the halves swapped and once without the ball.
// What the ball shows of the floor tells a mirror from a matte surface, and a lens (which turns the
// floor behind it around) from a pane (which does not).
#include "EmbeddedRuby.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "MemoryMaterial.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace orvelle;
using namespace orvelle::iface;

namespace {

constexpr int kW = 48, kH = 36;
constexpr float kRadius = 0.5f, kCentreZ = 0.55f;
// The camera: from (0, -3, 0.9) towards the ball's centre; 35 mm lens on the engine's 25 mm film.
constexpr float kEye[3] = {0, -3, 0.9f};
constexpr float kHalfHeight = 12.5f / 35;
// How much of the floor a clear glass ball shows at least.
constexpr float kSharpGlass = 0.1f;

std::string Text(char* text) {
    std::string s = text ? text : "";
    thea::Engine().Free(text);
    return s;
}

int Mesh(const char* name, const std::vector<float>& v, const std::vector<float>& n, const std::vector<int>& t) {
    const thea::EngineTable& e = thea::Engine();
    const int m = e.AddModel(name);
    EXPECT_TRUE(e.SetModelTriangularMesh(m));
    EXPECT_TRUE(e.SetMeshVertexList(m, static_cast<int>(v.size() / 3), v.data()));
    if (!n.empty()) {
        EXPECT_TRUE(e.SetMeshNormalList(m, static_cast<int>(n.size() / 3), n.data()));
    }
    EXPECT_TRUE(e.SetMeshIndexList(m, static_cast<int>(t.size()), t.data()));
    return m;
}

void Paint(int model, float r, float g, float b) {
    const std::string material = Text(thea::Engine().GetModelMaterialIdentifier(model));
    EXPECT_TRUE(thea::Engine().ParseMessage((material + "/Set Whitted Material").c_str()));
    EXPECT_TRUE(thea::Engine().ParseMessage((material + "/Diffuse/Set Constant Texture").c_str()));
    EXPECT_TRUE(thea::Engine().SetRGBParameter((material + "/Diffuse/Constant Texture/Color").c_str(), r, g, b));
}

void Rectangle(const char* name, float x0, float x1, float y0, float y1, float z0, float z1, float r, float g,
               float b) {
    const bool wall = y0 == y1;
    const std::vector<float> v = wall ? std::vector<float>{x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1}
                                      : std::vector<float>{x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0};
    Paint(Mesh(name, v, {}, {0, 1, 2, 2, 3, 0}), r, g, b);
}

int Ball() {
    std::vector<float> v, n;
    std::vector<int> t;
    constexpr int kRings = 24, kSegments = 48;
    for (int i = 0; i <= kRings; ++i)
        for (int j = 0; j <= kSegments; ++j) {
            const float a = 3.14159265f * i / kRings, b = 2 * 3.14159265f * j / kSegments;
            const float d[3] = {std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a)};
            v.insert(v.end(), {kRadius * d[0], kRadius * d[1], kCentreZ + kRadius * d[2]});
            n.insert(n.end(), {d[0], d[1], d[2]});
        }
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            const int p = i * (kSegments + 1) + j, q = p + kSegments + 1;
            t.insert(t.end(), {p, q, p + 1, p + 1, q, q + 1});
        }
    return Mesh("ball", v, n, t);
}

struct Picture {
    std::vector<float> rgb;
    const float* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * kW + x) * 3]; }
};

// floor: +1 red on the left, -1 blue on the left, 0 no ball (red on the left).
Picture Render(int type, int floor) {
    const thea::EngineTable& e = thea::Engine();
    EXPECT_TRUE(e.NewScene("Materials"));
    EXPECT_TRUE(e.SetDistributedRendering(4, 0, 0, 0, 4));
    EXPECT_TRUE(e.SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Max Passes", 48));
    EXPECT_TRUE(e.SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Trace Depth", 8));
    EXPECT_TRUE(e.SetStringParameter("./Ray Tracers/Standard Ray Tracer/Super Sampling", "None"));
    const char* globals = "./Scenes/Materials/Default Global Settings";
    EXPECT_TRUE(e.SetRGBParameter((std::string(globals) + "/Background Color").c_str(), 0.4f, 0.4f, 0.4f));
    const bool redLeft = floor >= 0;
    Rectangle("left", -6, 0, -6, 6, 0, 0, redLeft ? 0.8f : 0.05f, 0.05f, redLeft ? 0.05f : 0.8f);
    Rectangle("right", 0, 6, -6, 6, 0, 0, redLeft ? 0.05f : 0.8f, 0.05f, redLeft ? 0.8f : 0.05f);
    if (floor != 0) {
        reference_pointer<orvelle::testkit::MemoryMaterial> material(new orvelle::testkit::MemoryMaterial);
        material->type = type;
        material->floats[ParamIor] = 1.5f;
        material->Channel(ChannelDiffuse).Color(0.35f, 0.8f, 0.35f);
        material->Channel(ChannelSpecular).Color(0.9f, 0.9f, 0.9f);
        material->Channel(ChannelReflection).Color(0.3f, 0.5f, 0.6f);
        material->Channel(ChannelRadiance).Color(1, 1, 1);
        for (int clear : {ChannelRefraction, ChannelTransmittance}) {
            material->Channel(clear).Color(0.95f, 0.95f, 0.95f);
            material->Channel(clear).alpha = 0;
        }
        material->Apply(Ball());
    }
    const int l = e.AddLight("lamp");
    const float frame[12] = {1, 0, 0, 2, 0, 1, 0, -3, 0, 0, 1, 4};
    EXPECT_TRUE(e.SetLightFrame(l, frame));
    const std::string light = Text(e.GetLightIdentifier(l));
    EXPECT_TRUE(e.ParseMessage((light + "/Null Emittance/Set Omni Light").c_str()));
    EXPECT_TRUE(e.SetRealParameter((light + "/Multiplier").c_str(), 25));

    const int c = e.AddPinholeCamera("camera");
    const float dz = kCentreZ - kEye[2], dy = -kEye[1], length = std::hypot(dy, dz);
    const float fy = dy / length, fz = dz / length;
    // Columns: right (1, 0, 0), up (0, -fz, fy), forward (0, fy, fz), then the eye.
    const float camera[12] = {1, 0, 0, kEye[0], 0, -fz, fy, kEye[1], 0, fy, fz, kEye[2]};
    EXPECT_TRUE(e.SetCameraFrame(c, camera));
    EXPECT_TRUE(e.SetActiveNthCamera(c, (std::to_string(kW) + "x" + std::to_string(kH)).c_str()));
    Picture picture;
    EXPECT_TRUE(e.StartRendering(nullptr, nullptr, 1));
    EXPECT_TRUE(orvelle::testkit::WaitUntil([&] { return !e.IsRendering(); })) << "the render ends";
    int w = 0, h = 0;
    float* p = nullptr;
    if (e.GetImage(&w, &h, &p, nullptr) && p && w == kW && h == kH) picture.rgb.assign(p, p + kW * kH * 3);
    return picture;
}

// Whether the camera ray through the pixel's centre meets the ball (whose centre is the picture's).
bool OnBall(int x, int y) {
    const float sx = ((x + 0.5f) / kW * 2 - 1) * kHalfHeight * kW / kH, sy = (1 - (y + 0.5f) / kH * 2) * kHalfHeight;
    const float dz = kCentreZ - kEye[2], dy = -kEye[1], length = std::hypot(dy, dz);
    const float fy = dy / length, fz = dz / length;
    float d[3] = {sx, fy + sy * -fz, fz + sy * fy};
    const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& c : d) c /= dl;
    const float o[3] = {kEye[0], kEye[1], kEye[2] - kCentreZ};
    const float b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
    const float c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - kRadius * kRadius;
    // Inside by a margin, so edge pixels that are half floor do not count.
    if (b * b - c < 0.02f) return false;
    return true;
}

struct Measures {
    float shows = 0;   // mean difference between the two floors, over the ball
    float differs = 0; // mean difference from the picture without the ball, over the ball
    // Share of the ball's pixels whose hue (red, blue or neither) is the hue of the same pixel without the
    // ball: a pane leaves what is behind it where it was, a lens moves it and turns the far part around.
    float kept = 0;
    float green = 0; // green over the mean of red and blue, over the ball
    float level = 0; // mean level over the ball
};

// 1 red, 2 blue, 0 neither.
int Hue(const float* c) {
    if (c[0] > 1.5f * c[2] && c[0] > 1.5f * c[1]) return 1;
    if (c[2] > 1.5f * c[0] && c[2] > 1.5f * c[1]) return 2;
    return 0;
}

Measures Measure(const Picture& a, const Picture& b, const Picture& none) {
    Measures m;
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!OnBall(x, y)) continue;
            const float *p = a.At(x, y), *q = b.At(x, y), *r = none.At(x, y);
            for (int c = 0; c < 3; ++c) {
                m.shows += std::fabs(p[c] - q[c]) / 3;
                m.differs += std::fabs(p[c] - r[c]) / 3;
                m.level += p[c] / 3;
            }
            m.green += p[1] - (p[0] + p[2]) / 2;
            m.kept += Hue(p) == Hue(r) ? 1 : 0;
            ++n;
        }
    if (n > 0) m.shows /= n, m.differs /= n, m.level /= n, m.green /= n;
    if (n > 0) m.kept /= n;
    return m;
}

class MaterialTypes : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }
};

TEST_F(MaterialTypes, EachTypeRendersAsWhatItIs) {
    struct Case {
        const char* name;
        int type;
        std::function<void(const Measures&)> check;
    };
    const Case cases[] = {
        {"Matte", TypeMatte,
         [](const Measures& m) {
             EXPECT_GT(m.green, 0.05f) << "its own colour";
             EXPECT_LT(m.shows, 0.01f) << "shows nothing of the floor";
         }},
        {"Plastic", TypePlastic,
         [](const Measures& m) {
             EXPECT_GT(m.green, 0.03f) << "its own colour";
             EXPECT_GT(m.shows, 0.003f) << "a glossy coat reflects the floor";
         }},
        {"Fast Plastic", TypeFastPlastic,
         [](const Measures& m) {
             EXPECT_GT(m.green, 0.03f) << "its own colour";
             EXPECT_GT(m.shows, 0.003f) << "a glossy coat reflects the floor";
         }},
        {"Dielectric Glass", TypeDielectricGlass,
         [](const Measures& m) {
             EXPECT_GT(m.shows, kSharpGlass) << "the floor shows through and in it";
             EXPECT_LT(m.kept, 0.7f) << "a lens moves what is behind it";
         }},
        {"Frosted Glass", TypeFrostedGlass,
         [](const Measures& m) {
             EXPECT_GT(m.shows, 0.015f) << "the floor shows through, blurred";
             EXPECT_LT(m.kept, 0.7f) << "bent and spread, not passed straight like a pane";
         }},
        {"Thin Glass", TypeThinGlass,
         [](const Measures& m) {
             EXPECT_GT(m.differs, 0.03f) << "visible, not gone";
             EXPECT_GT(m.kept, 0.8f) << "a pane shows what is behind it where it lies";
         }},
        {"Matte Metal", TypeMatteMetal,
         [](const Measures& m) {
             EXPECT_GT(m.shows, 0.03f) << "reflects the floor";
         }},
        {"Ashikhmin Metal", TypeAshikhminMetal,
         [](const Measures& m) {
             EXPECT_GT(m.shows, 0.03f) << "reflects the floor";
         }},
        {"Fast Metal", TypeFastMetal,
         [](const Measures& m) {
             EXPECT_GT(m.shows, 0.03f) << "reflects the floor";
         }},
        {"Subsurface Scattering", TypeSubsurfaceScattering,
         [](const Measures& m) {
             EXPECT_GT(m.green, 0.02f) << "its own colour";
         }},
        {"Emitter", TypeEmitter,
         [](const Measures& m) {
             EXPECT_GT(m.level, 0.5f) << "glows";
             EXPECT_LT(m.shows, 0.01f) << "shows nothing of the floor";
         }},
    };
    const Picture none = Render(TypeMatte, 0);
    ASSERT_EQ(none.rgb.size(), static_cast<std::size_t>(kW * kH * 3));
    std::printf("%-22s %8s %8s %8s %8s %8s\n", "type", "shows", "differs", "kept", "green", "level");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture a = Render(c.type, 1), b = Render(c.type, -1);
        ASSERT_EQ(a.rgb.size(), none.rgb.size());
        ASSERT_EQ(b.rgb.size(), none.rgb.size());
        const Measures m = Measure(a, b, none);
        std::printf("%-22s %8.3f %8.3f %8.3f %8.3f %8.3f\n", c.name, m.shows, m.differs, m.kept, m.green, m.level);
        c.check(m);
    }
}

} // namespace

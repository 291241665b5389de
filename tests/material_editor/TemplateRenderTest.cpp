// Every shipped material template, applied as the editor applies it to a host material and rendered by the engine
// stand-in on a small slab floating over a floor, before a wall, under a lamp: it looks as its name says. What
// shows on the slab when the floor behind it changes colour tells how much it lets through; when the wall it
// faces changes, how much it reflects; the floor under it, how much of the lamp's light it passes; with the lamp
// off, whether it gives light of its own. Each channel a template sets is one its type's recipe reads.
#include "EmbeddedRuby.h"
#include "ToolkitEnvironment.h"

#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "MaterialTemplateManager.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "ScreenSaver.h"
#include "TestWait.h"
#include "rubyMaterial.h"
#include "theaThinChannel.h"
#include "theaThinMaterial.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

using orvelle::testkit::Eval;
using namespace orvelle::iface;

namespace {

const auto* toolkit = testing::AddGlobalTestEnvironment(new orvelle::testkit::ToolkitEnvironment);

constexpr int kW = 40, kH = 30;
constexpr float kHalfHeight = 12.5f / 35; // a 35 mm lens on the engine's 25 mm film
// The slab: 1.2 m square, 10 cm thick, its top 1 m over the floor.
constexpr float kSlab = 0.6f, kSlabBottom = 0.9f, kSlabTop = 1.0f;
struct Point {
    float x, y, z;
};
// Looking down at the slab's top from before it, and up at it from the floor beneath, where its shadow falls.
constexpr Point kViewEye{0, -2, 2.6f}, kViewAt{0, 0, kSlabTop};
constexpr Point kShadowEye{0, -0.45f, 0.5f}, kShadowAt{0, -0.45f, 0};
constexpr Point kLamp{0, 1.5f, 4};
// The floor is light or dark grey, so that a tinted pane is measured by all it passes; the wall red or blue.
constexpr float kLight[3] = {0.7f, 0.7f, 0.7f}, kDark[3] = {0.05f, 0.05f, 0.05f};
constexpr float kRed[3] = {0.8f, 0.05f, 0.05f}, kBlue[3] = {0.05f, 0.05f, 0.8f};
constexpr float kWhite[3] = {1, 1, 1};

std::string Text(char* text) {
    std::string s = text ? text : "";
    orvelle::thea::Engine().Free(text);
    return s;
}

int Mesh(const char* name, const std::vector<Point>& quads) {
    const orvelle::thea::EngineTable& e = orvelle::thea::Engine();
    std::vector<float> v;
    std::vector<int> t;
    for (std::size_t q = 0; q < quads.size(); q += 4) {
        for (std::size_t i = q; i < q + 4; ++i) v.insert(v.end(), {quads[i].x, quads[i].y, quads[i].z});
        const int p = static_cast<int>(q);
        t.insert(t.end(), {p, p + 1, p + 2, p + 2, p + 3, p});
    }
    const int m = e.AddModel(name);
    EXPECT_TRUE(e.SetModelTriangularMesh(m));
    EXPECT_TRUE(e.SetMeshVertexList(m, static_cast<int>(v.size() / 3), v.data()));
    EXPECT_TRUE(e.SetMeshIndexList(m, static_cast<int>(t.size()), t.data()));
    return m;
}

// A plain material of that colour in that slot: "Diffuse" for a matte surface, "Reflection" for a mirror.
void Paint(int model, const float* rgb, const std::string& slot = "Diffuse") {
    const orvelle::thea::EngineTable& e = orvelle::thea::Engine();
    const std::string material = Text(e.GetModelMaterialIdentifier(model));
    EXPECT_TRUE(e.ParseMessage((material + "/Set Whitted Material").c_str()));
    EXPECT_TRUE(e.ParseMessage((material + "/" + slot + "/Set Constant Texture").c_str()));
    EXPECT_TRUE(e.SetRGBParameter((material + "/" + slot + "/Constant Texture/Color").c_str(), rgb[0], rgb[1], rgb[2]));
}

// Faces wound outward.
int Slab() {
    const float a = -kSlab, b = kSlab, lo = kSlabBottom, hi = kSlabTop;
    return Mesh("slab",
                {{a, a, hi}, {b, a, hi}, {b, b, hi}, {a, b, hi}, {a, a, lo}, {a, b, lo}, {b, b, lo}, {b, a, lo},
                 {a, a, lo}, {b, a, lo}, {b, a, hi}, {a, a, hi}, {a, b, lo}, {a, b, hi}, {b, b, hi}, {b, b, lo},
                 {a, a, lo}, {a, a, hi}, {a, b, hi}, {a, b, lo}, {b, a, lo}, {b, b, lo}, {b, b, hi}, {b, a, hi}});
}

Point Minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point Unit(Point a) {
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / l, a.y / l, a.z / l};
}

// Every camera here looks along the plane x = 0: right is +x, up lies in that plane.
struct Camera {
    Point eye, forward, up;
    explicit Camera(Point from, Point at) : eye(from), forward(Unit(Minus(at, from))) {
        up = {0, -forward.z, forward.y};
        if (up.z < 0 || (up.z == 0 && up.y < 0)) up = {0, forward.z, -forward.y};
    }
    // The direction through the middle of that pixel.
    Point Ray(int x, int y) const {
        const float sx = ((x + 0.5f) / kW * 2 - 1) * kHalfHeight * kW / kH,
                    sy = (1 - (y + 0.5f) / kH * 2) * kHalfHeight;
        return Unit({sx, forward.y + sy * up.y, forward.z + sy * up.z});
    }
};

const Camera kView(kViewEye, kViewAt), kShadow(kShadowEye, kShadowAt);

// The view's pixels that see the slab's top well inside its edges.
bool OnSlab(int x, int y) {
    const Point d = kView.Ray(x, y);
    const float t = (kSlabTop - kView.eye.z) / d.z;
    const float px = kView.eye.x + t * d.x, py = kView.eye.y + t * d.y;
    return t > 0 && std::fabs(px) < kSlab * 0.75f && std::fabs(py) < kSlab * 0.75f;
}

struct Scene {
    bool slab = true;
    bool lamp = true;
    bool shadowCamera = false;
    const float* floor = kLight;
    const float* wall = kBlue;
};

using Picture = std::vector<float>;

class TemplateRender : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }
    void SetUp() override {
        Eval("require 'host'; Host.reset!; Sketchup.file_new");
        app = orvelle::ruby::AppOfValue(Eval("$template_owner ||= OrvelleLib.new"));
        ASSERT_NE(app, nullptr);
    }

    // A host material of that light blue, with the template written into it as the editor writes it.
    reference_pointer<orvelle::ruby::rubyMaterial> Templated(const MaterialTemplate& recipe, int number) {
        reference_pointer<orvelle::ruby::rubyMaterial> material(new orvelle::ruby::rubyMaterial(
            Eval("m = Sketchup.active_model.materials.add('Slab " + std::to_string(number) +
                 "'); m.color = Sketchup::Color.new(140, 200, 230); m"),
            nullptr, app));
        material->SetType(recipe.GetType());
        recipe.ApplyTo(material.get());
        return material;
    }

    Picture Render(const Scene& scene, orvelle::thea::theaMaterial* material) {
        const orvelle::thea::EngineTable& e = orvelle::thea::Engine();
        EXPECT_TRUE(e.NewScene("Templates"));
        EXPECT_TRUE(e.SetDistributedRendering(4, 0, 0, 0, 4));
        EXPECT_TRUE(e.SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Max Passes", 24));
        EXPECT_TRUE(e.SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Trace Depth", 8));
        EXPECT_TRUE(e.SetStringParameter("./Ray Tracers/Standard Ray Tracer/Super Sampling", "None"));
        EXPECT_TRUE(e.SetRGBParameter("./Scenes/Templates/Default Global Settings/Background Color", 0, 0, 0));
        Paint(Mesh("floor", {{-6, -6, 0}, {6, -6, 0}, {6, 6, 0}, {-6, 6, 0}}), scene.floor);
        Paint(Mesh("wall", {{-6, 4, 0}, {6, 4, 0}, {6, 4, 8}, {-6, 4, 8}}), scene.wall);
        // Without a material, a perfect mirror.
        if (scene.slab && material) material->Apply(Slab());
        if (scene.slab && !material) Paint(Slab(), kWhite, "Reflection");
        if (scene.lamp) {
            const int l = e.AddLight("lamp");
            const float frame[12] = {1, 0, 0, kLamp.x, 0, 1, 0, kLamp.y, 0, 0, 1, kLamp.z};
            EXPECT_TRUE(e.SetLightFrame(l, frame));
            const std::string light = Text(e.GetLightIdentifier(l));
            EXPECT_TRUE(e.ParseMessage((light + "/Null Emittance/Set Omni Light").c_str()));
            EXPECT_TRUE(e.SetRealParameter((light + "/Multiplier").c_str(), 16));
        }
        const Camera& camera = scene.shadowCamera ? kShadow : kView;
        const Point right{1, 0, 0};
        const float frame[12] = {right.x, camera.up.x, camera.forward.x, camera.eye.x,
                                 right.y, camera.up.y, camera.forward.y, camera.eye.y,
                                 right.z, camera.up.z, camera.forward.z, camera.eye.z};
        const int c = e.AddPinholeCamera("camera");
        EXPECT_TRUE(e.SetCameraFrame(c, frame));
        EXPECT_TRUE(e.SetActiveNthCamera(c, (std::to_string(kW) + "x" + std::to_string(kH)).c_str()));
        EXPECT_TRUE(e.StartRendering(nullptr, nullptr, 1));
        EXPECT_TRUE(orvelle::testkit::WaitUntil([&] { return !e.IsRendering(); })) << "the render ends";
        int w = 0, h = 0;
        float* p = nullptr;
        Picture picture;
        if (e.GetImage(&w, &h, &p, nullptr) && p && w == kW && h == kH) picture.assign(p, p + kW * kH * 3);
        EXPECT_EQ(picture.size(), static_cast<std::size_t>(kW * kH * 3));
        picture.resize(kW * kH * 3);
        return picture;
    }

    orvelle::OrvelleApp* app = nullptr;
};

// A snapshot, as a render takes of a host material, that notes which channels the engine material builder reads.
class ReadingSnapshot : public orvelle::thea::theaThinMaterial {
public:
    class Channel : public orvelle::thea::theaThinChannel {
    public:
        Channel(int id, std::set<int>& read) : theaThinChannel(id), read_(read) {}
        int GetDataType() override { return Note(theaThinChannel::GetDataType()); }
        void GetColor(float* red, float* green, float* blue) override {
            Note(0);
            theaThinChannel::GetColor(red, green, blue);
        }
        float GetAlpha() override { return Note(theaThinChannel::GetAlpha()); }
        std::wstring GetTextureString() override { return Note(theaThinChannel::GetTextureString()); }

    private:
        template <typename T>
        T Note(T value) {
            read_.insert(GetChannelId());
            return value;
        }
        std::set<int>& read_;
    };

    ReadingSnapshot() : theaThinMaterial(nullptr) { CreateChannels(); }
    IChannel* CreateChannel(int id) override { return new Channel(id, read); }

    std::set<int> read;
};

struct Measures {
    float through = 0;  // share of the floor's change behind the slab that shows on it
    float reflects = 0; // share of the wall's change before the slab that shows on it
    float shadow = 0;   // the floor under the slab, lit through it, against the floor without it
    float glow = 0;     // the slab's level with the lamp off
    float lights = 0;   // the floor under the slab with the lamp off
    float rgb[3] = {};  // the slab's mean colour
};

float Level(const Picture& p) {
    double sum = 0;
    for (float v : p) sum += v;
    return static_cast<float>(sum / static_cast<double>(p.size()));
}

// Mean difference between two views over the slab, and the mean colour of the first.
float SlabDifference(const Picture& a, const Picture& b, float* rgb = nullptr) {
    double sum = 0, colour[3] = {};
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!OnSlab(x, y)) continue;
            const std::size_t at = (static_cast<std::size_t>(y) * kW + x) * 3;
            for (int c = 0; c < 3; ++c) {
                sum += std::fabs(a[at + c] - b[at + c]) / 3;
                colour[c] += a[at + c];
            }
            ++n;
        }
    if (rgb)
        for (int c = 0; c < 3; ++c) rgb[c] = n ? static_cast<float>(colour[c] / n) : 0;
    return n ? static_cast<float>(sum / n) : 0;
}

const char* ChannelName(int id) {
    static const char* const names[] = {"Diffuse",     "Ambient",       "Specular", "Reflection", "Refraction",
                                        "Translucent", "Transmittance", "Bump",     "Sketchup",   "Radiance"};
    return id >= 0 && id < 10 ? names[id] : "?";
}

bool Warm(const float* rgb) {
    return rgb[0] > 1.15f * rgb[2];
}

TEST_F(TemplateRender, EveryShippedTemplateLooksAsItsNameSays) {
    struct Case {
        const char* name;
        std::function<void(const Measures&)> check;
    };
    const auto opaque = [](const Measures& m) {
        EXPECT_LT(m.through, 0.05f) << "shows nothing of the floor behind";
        EXPECT_LT(m.shadow, 0.1f) << "casts a dark shadow";
        EXPECT_LT(m.glow, 0.05f) << "gives no light";
    };
    // At least that share of the light passes; two faces of a tinted pane keep back more than clear glass does.
    const auto glass = [](const Measures& m, float share) {
        EXPECT_GT(m.through, share) << "lets the floor behind show through";
        EXPECT_GT(m.shadow, share) << "casts a light shadow";
        EXPECT_LT(m.glow, 0.05f) << "gives no light";
    };
    const auto metal = [](const Measures& m) {
        EXPECT_GT(m.reflects, 0.3f) << "reflects the wall";
        EXPECT_LT(m.through, 0.05f) << "shows nothing of the floor behind";
        EXPECT_LT(m.shadow, 0.1f) << "casts a dark shadow";
    };
    const auto emitter = [](const Measures& m) {
        EXPECT_GT(m.glow, 0.2f) << "shines with the lamp off";
        EXPECT_LT(m.through, 0.05f) << "shows nothing of the floor behind";
    };
    // The SketchUp colour is a light blue.
    const auto sketchupColour = [](const Measures& m) {
        EXPECT_GT(m.rgb[2], 1.2f * m.rgb[0]) << "in the SketchUp colour";
    };
    const Case cases[] = {
        {"Matte",
         [&](const Measures& m) {
             opaque(m);
             sketchupColour(m);
             EXPECT_LT(m.reflects, 0.002f) << "a matte surface reflects nothing";
         }},
        {"Chalk White",
         [&](const Measures& m) {
             opaque(m);
             EXPECT_GT(m.rgb[1], 0.3f) << "bright";
             EXPECT_NEAR(m.rgb[0], m.rgb[2], 0.1f * m.rgb[1]) << "white";
         }},
        {"Soft Shadowless",
         [&](const Measures& m) {
             EXPECT_LT(m.through, 0.05f) << "shows nothing of the floor behind";
             sketchupColour(m);
             EXPECT_GT(m.shadow, 0.9f) << "casts no shadow";
         }},
        {"Brushed Steel",
         [&](const Measures& m) {
             metal(m);
             EXPECT_NEAR(m.rgb[0], m.rgb[1], 0.2f * m.rgb[1]) << "grey, not coloured";
         }},
        {"Polished Gold", metal},
        {"Copper", metal},
        {"Clear Glass",
         [&](const Measures& m) {
             glass(m, 0.7f);
         }},
        {"Frosted Glass",
         [&](const Measures& m) {
             glass(m, 0.6f);
         }},
        {"Tinted Thin Glass",
         [&](const Measures& m) {
             glass(m, 0.3f);
             sketchupColour(m);
         }},
        {"Glossy Plastic",
         [&](const Measures& m) {
             opaque(m);
             sketchupColour(m);
             EXPECT_GT(m.reflects, 0.01f) << "a glossy coat reflects the wall";
         }},
        {"Red Satin Paint",
         [&](const Measures& m) {
             opaque(m);
             EXPECT_GT(m.rgb[0], 3 * m.rgb[1]) << "red";
         }},
        {"Wax",
         [&](const Measures& m) {
             EXPECT_GT(m.shadow, 0.1f) << "lets some of the light in";
             EXPECT_LT(m.shadow, 0.9f) << "but not all of it";
             EXPECT_TRUE(Warm(m.rgb)) << "ivory";
         }},
        {"Warm Panel",
         [&](const Measures& m) {
             emitter(m);
             EXPECT_GT(m.lights, 0.05f) << "lights the floor under it";
             EXPECT_TRUE(Warm(m.rgb)) << "warm white";
         }},
        {"Glow",
         [&](const Measures& m) {
             emitter(m);
             sketchupColour(m);
         }},
    };

    const reference_pointer<MaterialTemplateManager> store(
        MaterialTemplateManager::Read(ORVELLE_SOURCE_DIR "/resources/materials_eng.dat"));
    ASSERT_TRUE(store);
    std::map<std::string, const MaterialTemplate*> shipped;
    for (int c = 0; c < store->GetCategoryCount(); ++c)
        for (int t = 0; t < store->GetTemplateCount(c); ++t) {
            const MaterialTemplate* recipe = store->GetTemplate(c, t);
            shipped[recipe->GetName().ToStdString()] = recipe;
        }
    std::set<std::string> named;
    for (const Case& c : cases) named.insert(c.name);
    for (const auto& [name, recipe] : shipped) EXPECT_TRUE(named.count(name)) << "no case for the template " << name;

    // What the slab's place shows of the floor's change without a slab, and of the wall's change as a mirror.
    const Picture none = Render({.slab = false}, nullptr), mirror = Render({}, nullptr);
    const float floorChange = SlabDifference(none, Render({.slab = false, .floor = kDark}, nullptr));
    ASSERT_GT(floorChange, 0.05f) << "the floor behind the slab's place is lit";
    const float wallChange = SlabDifference(mirror, Render({.wall = kRed}, nullptr));
    ASSERT_GT(wallChange, 0.05f) << "the wall the slab's place mirrors is lit";
    const float underSlab = Level(Render({.slab = false, .shadowCamera = true}, nullptr));

    std::printf("%-18s %8s %8s %8s %8s %8s %18s\n", "template", "through", "reflects", "shadow", "glow", "lights",
                "colour");
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = shipped.find(c.name);
        ASSERT_NE(found, shipped.end()) << "no shipped template of that name";
        const MaterialTemplate& recipe = *found->second;
        const reference_pointer<orvelle::ruby::rubyMaterial> host = Templated(recipe, ++number);
        reference_pointer<ReadingSnapshot> slab(new ReadingSnapshot);
        slab->CopyFrom(host.get());
        slab->read.clear();

        Measures m;
        const Picture a = Render({}, slab.get());
        for (const auto& [channel, part] : recipe.GetChannels())
            EXPECT_TRUE(slab->read.count(channel))
                << "the template sets the channel " << ChannelName(channel) << ", which its type does not have";
        m.through = SlabDifference(a, Render({.floor = kDark}, slab.get()), m.rgb) / floorChange;
        m.reflects = SlabDifference(a, Render({.wall = kRed}, slab.get())) / wallChange;
        m.shadow = Level(Render({.shadowCamera = true}, slab.get())) / underSlab;
        float dark[3] = {};
        SlabDifference(Render({.lamp = false}, slab.get()), a, dark);
        m.glow = (dark[0] + dark[1] + dark[2]) / 3;
        m.lights = Level(Render({.lamp = false, .shadowCamera = true}, slab.get()));
        std::printf("%-18s %8.4f %8.4f %8.3f %8.3f %8.3f %5.2f %5.2f %5.2f\n", c.name, m.through, m.reflects, m.shadow,
                    m.glow, m.lights, m.rgb[0], m.rgb[1], m.rgb[2]);
        c.check(m);
    }
}

// A snapshot that writes down, in order, every value the engine material
// builder reads of it: what a material's look depends on.
class RecordingSnapshot : public orvelle::thea::theaThinMaterial {
public:
    class Channel : public orvelle::thea::theaThinChannel {
    public:
        Channel(int id, std::vector<std::string>& log) : theaThinChannel(id), log_(log) {}
        int GetDataType() override { return Note("data type", theaThinChannel::GetDataType()); }
        void GetColor(float* red, float* green, float* blue) override {
            theaThinChannel::GetColor(red, green, blue);
            Note("colour", *red), Note("colour", *green), Note("colour", *blue);
        }
        float GetAlpha() override { return Note("alpha", theaThinChannel::GetAlpha()); }
        std::wstring GetTextureString() override {
            const std::wstring texture = theaThinChannel::GetTextureString();
            Note("texture", texture.size());
            return texture;
        }

    private:
        template <typename T>
        T Note(const char* what, T value) {
            std::ostringstream line;
            line << ChannelName(GetChannelId()) << " " << what << " " << value;
            log_.push_back(line.str());
            return value;
        }
        std::vector<std::string>& log_;
    };

    RecordingSnapshot() : theaThinMaterial(nullptr) { CreateChannels(); }
    IChannel* CreateChannel(int id) override { return new Channel(id, log); }
    float GetFloatParameter(int parameter) override {
        return Note(parameter, theaThinMaterial::GetFloatParameter(parameter));
    }
    bool GetBoolParameter(int parameter) override {
        return Note(parameter, theaThinMaterial::GetBoolParameter(parameter));
    }
    std::wstring GetStringParameter(int parameter) override {
        const std::wstring text = theaThinMaterial::GetStringParameter(parameter);
        Note(parameter, std::string(text.begin(), text.end()));
        return text;
    }

    std::vector<std::string> log;

private:
    template <typename T>
    T Note(int parameter, T value) {
        std::ostringstream line;
        line << "parameter " << parameter << " " << value;
        log.push_back(line.str());
        return value;
    }
};

// Everything the builder reads of the material as the model stores it, once
// written into an engine model.
std::vector<std::string> WhatTheBuilderReads(orvelle::thea::theaMaterial* host) {
    const orvelle::thea::EngineTable& e = orvelle::thea::Engine();
    EXPECT_TRUE(e.NewScene("Reads"));
    reference_pointer<RecordingSnapshot> snapshot(new RecordingSnapshot);
    snapshot->CopyFrom(host);
    snapshot->log.clear();
    snapshot->Apply(Slab());
    std::vector<std::string> log = snapshot->log;
    log.insert(log.begin(), "type " + std::to_string(host->GetType()));
    return log;
}

std::vector<const MaterialTemplate*> ShippedTemplates(const MaterialTemplateManager& store) {
    std::vector<const MaterialTemplate*> shipped;
    for (int c = 0; c < store.GetCategoryCount(); ++c)
        for (int t = 0; t < store.GetTemplateCount(c); ++t) shipped.push_back(store.GetTemplate(c, t));
    return shipped;
}

// Renders side by side, one row a template, each four times its size, the
// row's name to its left and the columns' names above.
wxImage Rows(const std::vector<std::string>& columns,
             const std::vector<std::pair<std::string, std::vector<Picture>>>& rows) {
    constexpr int kScale = 4, kLabel = 150, kHeading = 24, kCell = kW * kScale;
    wxImage sheet(kLabel + static_cast<int>(columns.size()) * kCell,
                  kHeading + static_cast<int>(rows.size()) * kH * kScale);
    sheet.SetRGB(wxRect(0, 0, sheet.GetWidth(), sheet.GetHeight()), 255, 255, 255);
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const Picture& p = rows[row].second[column];
            const int left = kLabel + static_cast<int>(column) * kCell;
            const int top = kHeading + static_cast<int>(row) * kH * kScale;
            for (int y = 0; y < kH * kScale; ++y)
                for (int x = 0; x < kCell; ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y / kScale) * kW + x / kScale) * 3;
                    auto byte = [&](int c) {
                        return static_cast<unsigned char>(std::clamp(p[at + c], 0.f, 1.f) * 255 + 0.5f);
                    };
                    sheet.SetRGB(left + x, top + y, byte(0), byte(1), byte(2));
                }
        }
    wxBitmap bitmap(sheet);
    {
        wxMemoryDC dc(bitmap);
        dc.SetTextForeground(*wxBLACK);
        for (std::size_t column = 0; column < columns.size(); ++column)
            dc.DrawText(wxString::FromUTF8(columns[column]), kLabel + static_cast<int>(column) * kCell + 4, 4);
        for (std::size_t row = 0; row < rows.size(); ++row)
            dc.DrawText(wxString::FromUTF8(rows[row].first), 6,
                        kHeading + static_cast<int>(row) * kH * kScale + kH * kScale / 2 - 8);
    }
    return bitmap.ConvertToImage();
}

// One material, every shipped template applied after every other: what the
// builder reads of it is what it reads of a new material given only the
// last, so that each template looks the same whatever came before it. The
// picture shows, on one material, Soft Shadowless and then each template in
// turn (left) beside the template on a new material (right).
TEST_F(TemplateRender, EveryShippedTemplateGivesTheSameMaterialWhateverCameBefore) {
    const reference_pointer<MaterialTemplateManager> store(
        MaterialTemplateManager::Read(ORVELLE_SOURCE_DIR "/resources/materials_eng.dat"));
    ASSERT_TRUE(store);
    const std::vector<const MaterialTemplate*> shipped = ShippedTemplates(*store);
    ASSERT_GE(shipped.size(), 2u);
    int number = 0;
    std::map<const MaterialTemplate*, std::vector<std::string>> fresh;
    for (const MaterialTemplate* recipe : shipped)
        fresh[recipe] = WhatTheBuilderReads(Templated(*recipe, ++number).get());

    const reference_pointer<orvelle::ruby::rubyMaterial> one = Templated(*shipped.front(), ++number);
    int differing = 0, pairs = 0;
    for (const MaterialTemplate* before : shipped)
        for (const MaterialTemplate* after : shipped) {
            if (before == after) continue;
            SCOPED_TRACE(before->GetName().utf8_string() + ", then " + after->GetName().utf8_string());
            for (const MaterialTemplate* recipe : {before, after}) {
                one->SetType(recipe->GetType());
                recipe->ApplyTo(one.get());
            }
            const std::vector<std::string> reads = WhatTheBuilderReads(one.get());
            ++pairs;
            if (reads == fresh[after]) continue;
            ++differing;
            EXPECT_EQ(reads, fresh[after]);
        }
    std::printf("%d of %d templates applied after another differ from the template on a new material\n", differing,
                pairs);

    const auto first = std::find_if(shipped.begin(), shipped.end(),
                                    [](const MaterialTemplate* t) { return t->GetName() == "Soft Shadowless"; });
    ASSERT_NE(first, shipped.end());
    std::vector<const MaterialTemplate*> sequence{*first};
    for (const MaterialTemplate* recipe : shipped)
        if (recipe != *first) sequence.push_back(recipe);
    const reference_pointer<orvelle::ruby::rubyMaterial> tried = Templated(*sequence.front(), ++number);
    std::vector<std::pair<std::string, std::vector<Picture>>> rows;
    for (const MaterialTemplate* recipe : sequence) {
        SCOPED_TRACE(recipe->GetName().utf8_string());
        tried->SetType(recipe->GetType());
        recipe->ApplyTo(tried.get());
        reference_pointer<RecordingSnapshot> afterOthers(new RecordingSnapshot), alone(new RecordingSnapshot);
        afterOthers->CopyFrom(tried.get());
        alone->CopyFrom(Templated(*recipe, ++number).get());
        rows.push_back({recipe->GetName().utf8_string(), {Render({}, afterOthers.get()), Render({}, alone.get())}});
        const Picture& afterThem = rows.back().second[0];
        const Picture& onItsOwn = rows.back().second[1];
        double difference = 0;
        for (std::size_t i = 0; i < afterThem.size(); ++i) difference += std::fabs(afterThem[i] - onItsOwn[i]);
        difference /= static_cast<double>(afterThem.size());
        std::printf("%-18s differs from the template on a new material by %.4f a pixel\n",
                    recipe->GetName().utf8_string().c_str(), difference);
        EXPECT_LT(difference, 0.002) << "the slab and its shadow look the same";
    }
    orvelle::testkit::SavePicture(Rows({"after those above", "on a new material"}, rows),
                                  "templates_one_after_another");
}

} // namespace

// The render frames what the host's page shows: small coloured markers at the corners of a
// ground square and on top of two posts, seen through a page camera exported by the add-on,
// land on the pixels where the host stand-in projects the points they mark.
#include "UploadTestSupport.h"

#include "CameraList.h"
#include "EngineLibrary.h"
#include "EngineWriters.h"
#include "TestWait.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace orvelle;
using orvelle::testkit::Eval;

namespace upload_test {

using orvelle::testkit::UploadTest;

namespace {

// One coloured cube per point marked: its centre in model inches, and a mask of the lit channels
// that Centroid uses to pick its pixels out of the render.
struct Marker {
    const char* colour; // Ruby colour triple
    float x, y, z;      // inches
    int on[3];          // which channels the marker's colour has
};

// Ground corners, then the tops of two posts.
const Marker kMarkers[] = {
    {"[255, 0, 0]", 0, 0, 0, {1, 0, 0}},       {"[0, 255, 0]", 400, 0, 0, {0, 1, 0}},
    {"[0, 0, 255]", 400, 300, 0, {0, 0, 1}},   {"[255, 255, 0]", 0, 300, 0, {1, 1, 0}},
    {"[255, 0, 255]", 64, 64, 124, {1, 0, 1}}, {"[0, 255, 255]", 340, 240, 124, {0, 1, 1}},
};

// Builds the whole court in one Ruby script: a 400 by 300 grey ground face, two grey 8 by 8 by 120
// posts, then a 6-inch cube centred on each marker's point; the magenta marker at (64, 64, 124),
// for instance, becomes a box from (61, 61, 121).
void BuildCourt() {
    std::string script = "load '" ORVELLE_SOURCE_DIR
                         "/examples/sample_room.rb'; m = Sketchup.active_model; mats = m.materials;"
                         "grey = mats.add('Ground'); grey.color = [128, 128, 128];"
                         "m.entities.add_face([0, 0, 0], [400, 0, 0], [400, 300, 0], [0, 300, 0]).material = grey;"
                         "SampleRoom.box(m.entities, 60, 60, 0, 8, 8, 120).each { |f| f.material = grey };"
                         "SampleRoom.box(m.entities, 336, 236, 0, 8, 8, 120).each { |f| f.material = grey };";
    // The running index gives each marker its own material name and Ruby variable, so later
    // markers never reuse an earlier colour.
    int i = 0;
    for (const Marker& k : kMarkers) {
        const std::string n = std::to_string(i++);
        script += "c" + n + " = mats.add('Marker " + n + "'); c" + n + ".color = " + k.colour +
                  "; SampleRoom.box(m.entities, " + std::to_string(k.x - 3) + ", " + std::to_string(k.y - 3) + ", " +
                  std::to_string(k.z - 3) + ", 6, 6, 6).each { |f| f.material = c" + n + " };";
    }
    Eval(script);
}

struct Picture {
    int w = 0, h = 0;
    std::vector<float> rgb;
};

// Starts a render and waits for it to stop before reading the image; if no image comes back, the
// picture stays 0 by 0 and empty, and the caller's width check then fails.
Picture Render(const std::string& resolution) {
    Picture picture;
    EXPECT_TRUE(thea::Engine().StartRendering(nullptr, nullptr, 1));
    EXPECT_TRUE(orvelle::testkit::WaitUntil([] { return !thea::Engine().IsRendering(); })) << resolution;
    float* pixels = nullptr;
    if (thea::Engine().GetImage(&picture.w, &picture.h, &pixels, nullptr) && pixels)
        picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.w) * picture.h * 3);
    return picture;
}

// The centre of the pixels that show the marker's colour: its lit channels strong, the
// others nearly dark. False when no pixel does.
bool Centroid(const Picture& p, const Marker& k, double& cx, double& cy) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // Pixels are row-major with three floats each; in a 320-wide picture, pixel (2, 1)
            // starts at (1 * 320 + 2) * 3 = 966.
            const float* c = &p.rgb[(static_cast<std::size_t>(y) * p.w + x) * 3];
            const float top = std::fmax(c[0], std::fmax(c[1], c[2]));
            // Skips black pixels and NaN pixels, whose thresholds relative to a zero or undefined
            // peak would say nothing about colour.
            if (!(top > 0)) continue;
            bool match = true;
            // Thresholds are relative to the brightest channel, so shading does not matter; (0.8,
            // 0.75, 0.05) matches yellow, since 0.75 > 0.56 and 0.05 < 0.08.
            for (int i = 0; i < 3; ++i) match &= k.on[i] ? c[i] > 0.7f * top : c[i] < 0.1f * top;
            if (!match) continue;
            // Each matching pixel counts at its centre, so one lone pixel at x 10 gives a centroid
            // of 10.5.
            sx += x + 0.5, sy += y + 0.5, ++n;
        }
    if (n == 0) return false;
    cx = sx / n, cy = sy / n;
    return true;
}

using Framing = UploadTest;

TEST_F(Framing, PointsTheHostProjectsLandOnTheSamePixelsOfTheRender) {
    BuildCourt();
    ASSERT_TRUE(ExportFlat());
    ASSERT_TRUE(thea::Engine().SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Max Passes", 1));
    ASSERT_TRUE(thea::Engine().SetStringParameter("./Ray Tracers/Standard Ray Tracer/Super Sampling", "None"));
    // Constant light from above the court, so every marker face that the camera sees is lit.
    ASSERT_GE(
        thea::WriteOmniLight("Lamp", 5.08f, 3.81f, 30, 1, 1, 1, 0, 3, false, false, false, false, false, 0, 0, 0, 0, 0),
        0);
    // Each render size is 0.4 of its viewport in both directions, so the aspect ratio the host
    // projects with is kept: 800 by 600 to 320 by 240, and 960 by 540 to 384 by 216.
    struct Case {
        const char* what;
        const char* camera; // Ruby: a host camera
        int viewportW, viewportH, renderW, renderH;
    };
    const char* perspective = "Sketchup::Camera.new([200, -700, 600], [200, 150, 0], [0, 0, 1], true, 35.0)";
    // The Ruby expression ends in c, so the camera's height is set before the camera becomes the
    // expression's value.
    const char* parallel =
        "(c = Sketchup::Camera.new([200, -500, 500], [200, 150, 0], [0, 0, 1], false); "
        "c.height = 520; c)";
    const Case cases[] = {
        {"perspective 4:3", perspective, 800, 600, 320, 240},
        {"perspective 16:9", perspective, 960, 540, 384, 216},
        {"parallel 4:3", parallel, 800, 600, 320, 240},
        {"parallel 16:9", parallel, 960, 540, 384, 216},
    };
    CameraList pages(nullptr, nullptr, Eval("Sketchup.active_model"), app_);
    pages.AddReference();
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resizes the host view and sets its camera, then adds a page that captures that view;
        // pages are added in case order, so ExportPage(page++) exports the page just made.
        Eval("m = Sketchup.active_model; v = m.active_view; v._resize(" + std::to_string(c.viewportW) + ", " +
             std::to_string(c.viewportH) + "); v.camera = " + c.camera + "; m.pages.add('Page " + std::to_string(page) +
             "')");
        const int camera = pages.ExportPage(page++, c.renderW, c.renderH);
        ASSERT_GE(camera, 0);
        const std::string resolution = std::to_string(c.renderW) + "x" + std::to_string(c.renderH);
        ASSERT_TRUE(thea::Engine().SetActiveNthCamera(camera, resolution.c_str()));
        const Picture picture = Render(resolution);
        ASSERT_EQ(picture.w, c.renderW);
        // Maps host screen coordinates from viewport pixels to render pixels; at 800 to 320 the
        // scale is 0.4, so a host x of 500 lands at 200.
        const double scale = static_cast<double>(c.renderW) / c.viewportW;
        for (const Marker& k : kMarkers) {
            SCOPED_TRACE(k.colour);
            const VALUE at =
                Eval("Sketchup.active_model.active_view.screen_coords(Geom::Point3d.new(" + std::to_string(k.x) + ", " +
                     std::to_string(k.y) + ", " + std::to_string(k.z) + ")).to_a");
            const double hx = NUM2DBL(rb_ary_entry(at, 0)) * scale, hy = NUM2DBL(rb_ary_entry(at, 1)) * scale;
            // A 4-pixel margin keeps each marker away from the border, where a clipped cube would
            // pull its centroid inward.
            ASSERT_TRUE(hx > 4 && hx < c.renderW - 4 && hy > 4 && hy < c.renderH - 4) << "inside the page";
            double rx = 0, ry = 0;
            ASSERT_TRUE(Centroid(picture, k, rx, ry)) << "the marker shows";
            EXPECT_NEAR(rx, hx, 1.5) << "across";
            EXPECT_NEAR(ry, hy, 1.5) << "down";
        }
    }
}

} // namespace
} // namespace upload_test

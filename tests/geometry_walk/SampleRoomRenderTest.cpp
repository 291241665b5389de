// The furnished sample room walked and uploaded into the engine stand-in, lit by one
// omni light and seen by one camera, rendered small: the picture shows the walked
// geometry with the hues of its materials where the walk put them.
#include "UploadTestSupport.h"
#include "SampleRoom.h"

#include "EngineLibrary.h"
#include "EngineWriters.h"
#include "TestWait.h"

#include <chrono>
#include <cmath>
#include <thread>

using namespace orvelle;
using orvelle::testkit::Eval;

namespace upload_test {

using orvelle::testkit::UploadTest;

namespace {

// A small picture keeps the render short; the "40x30" name given to SetActiveNthCamera goes with
// these sizes.
constexpr int kWidth = 40, kHeight = 30;
// Inches to metres: the eye's 202 inches become 202 × 0.0254 = 5.1308 m in the camera frame.
constexpr float kMetres = 0.0254f;

// Pixels row by row, three floats each: At(20, 15) in a 40-wide picture reads from (15 × 40 + 20)
// × 3 = 1860.
struct Picture {
    int w = 0, h = 0;
    std::vector<float> rgb;
    const float* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
};

// A pinhole camera at `eye` looking at `target` (inches), frame columns right, up,
// forward and the eye in metres.
void LookAt(const float eye[3], const float target[3]) {
    float d[3], r[3], u[3];
    float length = 0;
    for (int i = 0; i < 3; ++i) {
        d[i] = target[i] - eye[i];
        length += d[i] * d[i];
    }
    for (float& v : d) v /= std::sqrt(length);
    // Forward crossed with the z axis gives a right vector that stays level, so the picture has no
    // roll.
    r[0] = d[1], r[1] = -d[0], r[2] = 0; // forward times z
    const float rl = std::hypot(r[0], r[1]);
    r[0] /= rl, r[1] /= rl;
    // Up is right crossed with forward; both are unit length and at right angles, so up needs no
    // normalising.
    u[0] = r[1] * d[2] - r[2] * d[1], u[1] = r[2] * d[0] - r[0] * d[2], u[2] = r[0] * d[1] - r[1] * d[0];
    // Three rows of four: each row holds one axis's share of right, up and forward, then the eye
    // on that axis in metres.
    const float frame[12] = {r[0], u[0], d[0], eye[0] * kMetres, r[1], u[1], d[1], eye[1] * kMetres,
                             r[2], u[2], d[2], eye[2] * kMetres};
    const int camera = thea::WriteCamera("View", frame, 35, kWidth, kHeight);
    ASSERT_GE(camera, 0);
    ASSERT_TRUE(thea::Engine().SetActiveNthCamera(camera, "40x30"));
}

Picture RenderToEnd() {
    Picture picture;
    // EXPECT rather than ASSERT, so a failed start still returns a picture, which the caller then
    // checks by its size.
    EXPECT_TRUE(thea::Engine().StartRendering(nullptr, nullptr, 1));
    EXPECT_TRUE(orvelle::testkit::WaitUntil([] { return !thea::Engine().IsRendering(); })) << "the render ends";
    float* pixels = nullptr;
    // Pixels are copied only when GetImage succeeds and hands back a buffer; otherwise rgb stays
    // empty.
    if (thea::Engine().GetImage(&picture.w, &picture.h, &pixels, nullptr) && pixels)
        picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.w) * picture.h * 3);
    return picture;
}

using SampleRoomRender = UploadTest;

TEST_F(SampleRoomRender, RedPaintedObjectIsRedAndTheRoomIsLit) {
    orvelle::testkit::BuildSampleRoom();
    Eval(
        "model = Sketchup.active_model; red = model.materials.add('Signal Red'); red.color = [220, 10, 10]; "
        "vase = model.entities.add_group; vase.material = red; "
        "SampleRoom.box(vase.entities, 190, 138, 30, 24, 20, 20)");
    for (const bool instanced : {false, true}) {
        SCOPED_TRACE(instanced ? "instanced" : "flat");
        // A new scene for each build, so the instanced export is not added on top of the flat one.
        ASSERT_TRUE(thea::Engine().NewScene("Room"));
        ASSERT_TRUE(instanced ? ExportInstanced() : ExportFlat());
        const float eye[3] = {202, 60, 70}, target[3] = {202, 148, 40};
        LookAt(eye, target);
        ASSERT_GE(thea::WriteOmniLight("Lamp", 200 * kMetres, 60 * kMetres, 100 * kMetres, 1, 1, 1, 2, 40, true, false,
                                       false, false, false, 0, 0, 0, 0, 0),
                  0);
        const Picture picture = RenderToEnd();
        ASSERT_EQ(picture.w, kWidth);
        ASSERT_EQ(picture.h, kHeight);
        // Pixel (20, 15), where the view from eye to target is meant to meet the red box.
        const float* centre = picture.At(kWidth / 2, kHeight / 2);
        EXPECT_GT(centre[0], 0.f) << "the red box is lit";
        EXPECT_GT(centre[0], 3 * centre[1]) << "red over green";
        EXPECT_GT(centre[0], 3 * centre[2]) << "red over blue";
        int lit = 0, reddish = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float* p = picture.At(x, y);
                lit += p[0] + p[1] + p[2] > 0 ? 1 : 0;
                reddish += p[0] > 3 * p[1] && p[0] > 3 * p[2] ? 1 : 0;
            }
        // More than 600 of the 1200 pixels must get some light.
        EXPECT_GT(lit, kWidth * kHeight / 2) << "the room fills the picture";
        // At least one lit pixel that is not red shows the other materials in the picture.
        EXPECT_LT(reddish, lit) << "not everything is the box's hue";
    }
}

} // namespace
} // namespace upload_test

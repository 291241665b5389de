// A default daylight render of the sample room: the add-on's geometry, environment (physical sky
// and sun as a new model has them) and overview page, one of the shipped presets, and the share of
// channels the default tone map (Simple, exposure 1, gamma 1) would show at full white.
#include "UploadTestSupport.h"

#include "CameraList.h"
#include "EngineLibrary.h"
#include "Environment.h"
#include "TestWait.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace orvelle;
using testing_ruby::Eval;

namespace upload_test {
namespace {

using Daylight = UploadTest;

TEST_F(Daylight, DefaultRenderOfTheSampleRoomClipsUnderTwoPercentOfChannels) {
    Eval("load '" ORVELLE_SOURCE_DIR "/examples/sample_room.rb'; SampleRoom.build");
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
    ASSERT_TRUE(test_support::WaitUntil([] { return !thea::Engine().IsRendering(); })) << "the render ends";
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

} // namespace
} // namespace upload_test

// The sample room built and rendered through the render object while Ruby collects
// garbage at every allocation, then compacted: the add-on's Ruby values must all be
// held (a value it lost would be collected or moved under it), and the picture is the
// one rendered without the stress.
#include "RenderFixture.h"

using namespace render_test;

namespace {

class GcStressTest : public RenderObjectTest {
protected:
    void SetUp() override {
        RenderObjectTest::SetUp();
        OpenSampleRoom();
    }
    void TearDown() override {
        Eval("GC.stress = false");
        RenderObjectTest::TearDown();
    }

    // A whole build and render, and the picture once the engine has told the listener and its
    // callback has returned (after telling, it still lets go of the listener, which the next
    // start lends again).
    std::vector<float> RenderPicture() {
        const std::size_t told = process_.Calls().size();
        if (!render_->Start(0, &process_, 2)) return {};
        if (!Eventually([&] { return process_.Calls().size() >= told + 2 && EngineIdle(); })) return {};
        RecordingData image(orvelle::iface::render_kind::kFinal);
        if (!render_->GetImage(&CopyPixels, &image)) return {};
        return image.pixels;
    }
};

TEST_F(GcStressTest, TheSampleRoomRendersTheSamePictureUnderGcStressAndAfterCompaction) {
    const std::vector<float> plain = RenderPicture();
    ASSERT_EQ(plain.size(), 32u * 24 * 3);
    EXPECT_GT(*std::max_element(plain.begin(), plain.end()), 0.05f) << "the room is lit";

    Eval("GC.stress = true");
    const std::vector<float> stressed = RenderPicture();
    Eval("GC.stress = false; GC.compact");
    EXPECT_EQ(stressed, plain) << "the same picture under stress";
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(), [](const Message& m) { return m.kind == 3; }));

    // What the add-on still holds after the objects moved builds the same scene again.
    EXPECT_EQ(RenderPicture(), plain) << "the same picture after compaction";
}

} // namespace

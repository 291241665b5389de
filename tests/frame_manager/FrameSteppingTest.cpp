// Stepping an animation along the model's page animation: which moments the host is
// asked to show, when the animation ends, and where the view's target ends up.
#include "FrameManagerTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orvelle::testkit::Eval;

namespace {

class FrameSteppingTest : public FrameManagerTest {
protected:
    // Two pages: the second 50 inches from its target, the first 100; the page
    // animation records every moment it is asked to show.
    FrameSteppingTest()
        : FrameManagerTest(
              "$shown = []; "
              "$model.active_view.camera = Sketchup::Camera.new([0, -100, 0], [0, 0, 0], [0, 0, 1]); "
              "$model.pages.add('Near'); "
              "$model.active_view.camera = Sketchup::Camera.new([0, 70, 10], [0, 20, 10], [0, 0, 1]); "
              "$model.pages.add('Far'); "
              "$model.pages.singleton_class.prepend(Module.new { "
              "  def show_frame_at(t) = ($shown << t; super) })") {}
    static std::vector<double> Shown() {
        std::vector<double> times;
        VALUE shown = Eval("$shown");
        for (long i = 0; i < RARRAY_LEN(shown); ++i) times.push_back(NUM2DBL(rb_ary_entry(shown, i)));
        return times;
    }
    // The view camera's eye, target and up as Ruby text of rounded numbers.
    static std::string View() {
        VALUE text = Eval(
            "c = $model.active_view.camera; "
            "[c.eye, c.target, c.up].map { |p| p.to_a.map { |v| v.round(3) + 0.0 } }.inspect");
        return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
    }
};

TEST_F(FrameSteppingTest, FramesFollowTheRateUntilTheEndIsPassed) {
    struct Case {
        float rate, start, end;
        std::vector<double> moments;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, {0.0, 1.0}},      {2.0f, 0.0f, 1.0f, {0.0, 0.5, 1.0}},
        {1.0f, 0.0f, 1.5f, {0.0, 1.0, 2.0}},                            // the last frame may lie past the end
        {0.0f, 0.0f, 1.0f, {0.0, 1.0}},                                 // no rate: one second a frame
        {-4.0f, 0.5f, 1.5f, {0.5, 1.5}},     {1.0f, 1.0f, 1.0f, {1.0}}, // the end already reached: one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", " << c.start << " to " << c.end);
        Eval("$shown.clear; $model.set_attribute('KT_Animation', 'rate', " + std::to_string(c.rate) + ")");
        ASSERT_TRUE(frames_->BeginAnimation(c.start));
        EXPECT_EQ(frames_->GetFrameCount(), 0);
        int more = 0;
        while (frames_->NextFrame(c.end) && more < 10) ++more;
        frames_->EndAnimation();
        EXPECT_EQ(Shown(), c.moments);
        EXPECT_EQ(more + 1, static_cast<int>(c.moments.size()));
        EXPECT_EQ(frames_->GetFrameCount(), static_cast<int>(c.moments.size())) << "frames rendered";
    }
}

// Rates whose step is no exact binary fraction: the frames still fall on the rate's moments
// and the last one on the end, not one past it.
TEST_F(FrameSteppingTest, AFrameThatFallsOnTheEndIsTheLast) {
    const struct {
        float rate, start, end;
        int frames;
    } cases[] = {{12.0f, 0.0f, 1.0f, 13}, {30.0f, 0.0f, 2.0f, 61}, {10.0f, 1.0f, 4.0f, 31}, {3.0f, 0.0f, 3.0f, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", " << c.start << " to " << c.end);
        Eval("$shown.clear; $model.set_attribute('KT_Animation', 'rate', " + std::to_string(c.rate) + ")");
        ASSERT_TRUE(frames_->BeginAnimation(c.start));
        for (int more = 0; frames_->NextFrame(c.end) && more < c.frames; ++more) {}
        frames_->EndAnimation();
        const std::vector<double> shown = Shown();
        ASSERT_EQ(static_cast<int>(shown.size()), c.frames);
        for (std::size_t n = 0; n < shown.size(); ++n) EXPECT_NEAR(shown[n], c.start + n / c.rate, 1e-5) << n;
    }
}

TEST_F(FrameSteppingTest, ARateTooFineForTheClockEndsTheAnimation) {
    Eval("$model.set_attribute('KT_Animation', 'rate', 1.0e9)");
    ASSERT_TRUE(frames_->BeginAnimation(1.0f));
    EXPECT_FALSE(frames_->NextFrame(2.0f)) << "the time could not move on";
}

TEST_F(FrameSteppingTest, AModelWithoutPagesHasNoAnimation) {
    Eval("$model.pages.to_a.each { |p| $model.pages.erase(p) }");
    EXPECT_FALSE(frames_->SetTime(0.5f));
    EXPECT_FALSE(frames_->BeginAnimation(0.0f));
    EXPECT_FALSE(frames_->NextFrame(5.0f));
    EXPECT_EQ(frames_->GetFrameCount(), 1);
    EXPECT_TRUE(Shown().empty()) << "the host is not asked";
    EXPECT_EQ(frames_->GetSlideshowTime(), 0.0f);
}

TEST_F(FrameSteppingTest, TheSlideshowTimeIsTheHostsPageAnimationLength) {
    Eval("$model.pages['Far'].transition_time = 3.5; $model.pages['Far'].delay_time = 1.0");
    EXPECT_FLOAT_EQ(frames_->GetSlideshowTime(), 4.5f);
}

// The page animation answers a fixed [page, ratio] and leaves the view looking along +x
// from (0, 0, 10) with +z up; only the target's distance may change.
TEST_F(FrameSteppingTest, TheViewsTargetDistanceFollowsThePagesItLiesBetween) {
    struct Case {
        const char* answer;
        const char* view;
    } cases[] = {
        {"nil", "[[0.0, 0.0, 10.0], [1.0, 0.0, 10.0], [0.0, 0.0, 1.0]]"},
        {"[$model.pages[0], 0.0]", "[[0.0, 0.0, 10.0], [1.0, 0.0, 10.0], [0.0, 0.0, 1.0]]"},
        {"[Object.new, 0.5]", "[[0.0, 0.0, 10.0], [1.0, 0.0, 10.0], [0.0, 0.0, 1.0]]"},
        // 100 at the first page, 50 at the second: 75 half way.
        {"[$model.pages[0], 0.5]", "[[0.0, 0.0, 10.0], [75.0, 0.0, 10.0], [0.0, 0.0, 1.0]]"},
        {"[$model.pages[0], 0.2]", "[[0.0, 0.0, 10.0], [90.0, 0.0, 10.0], [0.0, 0.0, 1.0]]"},
        // The last page: its own target, eye and up of the view kept.
        {"[$model.pages[1], 0.5]", "[[0.0, 0.0, 10.0], [0.0, 20.0, 10.0], [0.0, 0.0, 1.0]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Eval(std::string("$answer = ") + c.answer +
             "; $model.pages.define_singleton_method(:show_frame_at) { |t| "
             "$model.active_view.camera = Sketchup::Camera.new([0, 0, 10], [1, 0, 10], [0, 0, 1]); $answer }");
        EXPECT_TRUE(frames_->SetTime(0.25f));
        EXPECT_EQ(View(), c.view);
    }
}

} // namespace

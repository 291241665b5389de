// The animation page: the frame count and its status text, loading without
// writes, the light-cache rule of the animation types, the physics switches,
// the times moving the host's view, the base name's default extension and the
// capabilities that enable the controls.

#include "CategoryFilePicker.h"
#include "PageFixture.h"
#include "renderAnimationPanel.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <cmath>
#include <functional>

using namespace orvelle::testkit;

// Registers the toolkit environment once for the test binary.
static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

using pages_test::Log;

class AnimationPageTest : public pages_test::PageFixture<renderAnimationPanel> {
protected:
    // Gives this page a 320 by 640 frame in place of the fixture's default size.
    wxSize FrameSize() const override { return wxSize(320, 640); }
};

// From the cases: 0 to 10 at rate 30 gives 301, 0 to 1.5 at rate 1 gives 3, and 1 to 3 at rate 2
// gives 5. A start equal to or past the end gives 0. A rate that is zero, negative or NaN gives 1.
// The last two rows pin the count at extreme values.
TEST(AnimationFrames, OneFramePerStepTheEndIncludedWhenAStepLandsOnIt) {
    const struct {
        float start;
        float end;
        float rate;
        int frames;
    } cases[] = {
        {0, 10, 30, 301},     {0, 1.5f, 1, 3},
        {0, 1, 1, 2},         {0, 0.5f, 1, 2},
        {2, 2, 30, 0},        {5, 3, 30, 0},
        {1, 3, 2, 5},         {0, 10, 0, 1},
        {0, 10, -4, 1},       {0, 10, std::nanf(""), 1},
        {0, 1e30f, 1e30f, 1}, {0, 1e9f, 1e3f, 1000000001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnimationFrameCount(c.start, c.end, c.rate), c.frames) << c.start << ".." << c.end << " @" << c.rate;
}

// The status shows end minus start with two decimals, or 0.00 for an empty or reversed range,
// beside the 12.00 of the page's time. Before any binding the label is the unformatted "Time 0/0
// (s)".
TEST_F(AnimationPageTest, StatusShowsTheDurationThePagesTimeAndTheFrames) {
    const struct {
        float start;
        float end;
        float rate;
        const char* shown;
    } cases[] = {
        {0, 10, 30, "Time 10.00 / 12.00 (s), Rendered Frames: 301"},
        {0, 1.5f, 1, "Time 1.50 / 12.00 (s), Rendered Frames: 3"},
        {4, 4, 30, "Time 0.00 / 12.00 (s), Rendered Frames: 0"},
        {6, 2, 30, "Time 0.00 / 12.00 (s), Rendered Frames: 0"},
    };
    EXPECT_EQ(page->GetStatus()->GetLabel(), "Time 0/0 (s), Rendered Frames: 0");
    Bind();
    for (const auto& c : cases) {
        model.frames.start = c.start;
        model.frames.end = c.end;
        model.frames.rate = c.rate;
        // Entering the page re-reads the model, so the status follows values changed behind it.
        EnterPage();
        EXPECT_EQ(page->GetStatus()->GetLabel(), c.shown);
        EXPECT_EQ(page->GetStatus()->GetToolTipText(), c.shown);
    }
}

// Content 2 shows "Has Animated Lights / Sun" and enables the light-cache box, and physics on
// enables replay and the start frame. The status is 8 - 1.5 = 6.50 seconds, and 6.5 × 24 = 156
// steps plus the first frame gives 157.
TEST_F(AnimationPageTest, LoadingShowsTheModelAndWritesNothing) {
    model.frames.start = 1.5f;
    model.frames.end = 8;
    model.frames.rate = 24;
    model.frames.framePreset = 7;
    model.frames.filename = L"/frames/walk.png";
    model.frames.content = 2;
    model.frames.lightCache = true;
    model.frames.physics = true;
    model.frames.replay = true;
    model.frames.spRoll = 12;
    Bind();
    EXPECT_EQ(Taken(), Log{});
    EXPECT_EQ(page->GetStart()->GetValue(), 1.5f);
    EXPECT_EQ(page->GetEnd()->GetValue(), 8.0f);
    EXPECT_EQ(page->GetRate()->GetValue(), 24.0f);
    EXPECT_EQ(page->GetFirstFrame()->GetValue(), 7);
    EXPECT_EQ(page->GetBaseName()->GetPath(), "/frames/walk.png");
    EXPECT_EQ(page->GetTypeChoice()->GetStringValue(), "Has Animated Lights / Sun");
    EXPECT_TRUE(page->GetLightCacheBox()->GetValue());
    EXPECT_TRUE(page->GetLightCacheBox()->IsEnabled());
    EXPECT_TRUE(page->GetPhysicsBox()->GetValue());
    EXPECT_TRUE(page->GetReplayBox()->GetValue());
    EXPECT_TRUE(page->GetReplayBox()->IsEnabled());
    EXPECT_EQ(page->GetPhysicsStartFrame()->GetValue(), 12);
    EXPECT_TRUE(page->GetPhysicsStartFrame()->IsEnabled());
    EXPECT_EQ(page->GetStatus()->GetLabel(), "Time 6.50 / 12.00 (s), Rendered Frames: 157");
}

// Type 0 leaves the light-cache box disabled. Types 1 and 2 also write SetLightCache true inside
// the type's own undo step. Type 3 only disables the box: neither the box's value nor the model's
// is cleared.
TEST_F(AnimationPageTest, OnlyViewAndLightAnimationsCacheTheLight) {
    Bind();
    EXPECT_FALSE(page->GetLightCacheBox()->IsEnabled()) << "No Animation";
    Choose(page->GetTypeChoice(), 1);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Animation Enabled", "SetContent 1", "SetLightCache true", "commit"}));
    EXPECT_TRUE(page->GetLightCacheBox()->GetValue());
    EXPECT_TRUE(page->GetLightCacheBox()->IsEnabled());
    Choose(page->GetTypeChoice(), 3);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Animation Enabled", "SetContent 3", "commit"}));
    EXPECT_FALSE(page->GetLightCacheBox()->IsEnabled());
    EXPECT_TRUE(page->GetLightCacheBox()->GetValue()) << "only disabled: its state stays";
    EXPECT_TRUE(model.frames.lightCache);
    Choose(page->GetTypeChoice(), 2);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Animation Enabled", "SetContent 2", "SetLightCache true", "commit"}));

    // Ticking the box directly is a separate undo step.
    Tick(page->GetLightCacheBox(), false);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light Caching", "SetLightCache false", "commit"}));
}

// Turning physics off disables replay and the start frame but leaves the model's replay and spRoll
// untouched. Replay is written in the physics undo step, while the start frame is written with no
// step.
TEST_F(AnimationPageTest, PhysicsSwitchesItsOwnControlsWithoutTouchingTheirValues) {
    model.frames.physics = true;
    model.frames.replay = true;
    model.frames.spRoll = 30;
    Bind();
    Tick(page->GetPhysicsBox(), false);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Animation Physics", "SetPhysics false", "commit"}));
    EXPECT_FALSE(page->GetReplayBox()->IsEnabled());
    EXPECT_FALSE(page->GetPhysicsStartFrame()->IsEnabled());
    EXPECT_TRUE(model.frames.replay);
    EXPECT_EQ(model.frames.spRoll, 30);
    Tick(page->GetPhysicsBox(), true);
    EXPECT_TRUE(page->GetReplayBox()->IsEnabled());
    EXPECT_TRUE(page->GetPhysicsStartFrame()->IsEnabled());
    // Discards whatever re-enabling physics wrote, so the next check sees only the replay tick.
    Taken();
    Tick(page->GetReplayBox(), false);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Animation Physics", "SetPhysicsReplay false", "commit"}));
    Type(page->GetPhysicsStartFrame(), "5");
    EXPECT_EQ(Taken(), Log{"SetSpRoll 5"});
}

// Start and end are undo steps that also call SetTime, moving the host's view to the new time; the
// rate does not move it. The jumps only call SetTime, using the start of 2 and end of 6.5 set just
// before. The first frame is written with no step.
TEST_F(AnimationPageTest, TimesAndRateAreUndoStepsAndMoveTheView) {
    Bind();
    struct Case {
        const char* name;
        std::function<void()> edit;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"start",
         [&] { Type(page->GetStart(), "2"); },
         {"start (ov) Change Animation Start", "SetStart 2", "SetTime 2", "commit"}},
        {"end",
         [&] { Type(page->GetEnd(), "6.5"); },
         {"start (ov) Change Animation End", "SetEnd 6.5", "SetTime 6.5", "commit"}},
        {"rate",
         [&] { Type(page->GetRate(), "10"); },
         {"start (ov) Change Animation Frame Rate", "SetRate 10", "commit"}},
        {"start jump", [&] { Click(page->GetStartJump()); }, {"SetTime 2"}},
        {"end jump", [&] { Click(page->GetEndJump()); }, {"SetTime 6.5"}},
        {"first frame", [&] { Type(page->GetFirstFrame(), "100"); }, {"SetFramePreset 100"}},
    };
    for (const Case& c : cases) {
        c.edit();
        EXPECT_EQ(Taken(), c.expected) << c.name;
    }
    // After the edits the range is 6.5 - 2 = 4.50 seconds, and 4.5 × 10 = 45 steps plus one gives
    // 46 frames.
    EXPECT_EQ(page->GetStatus()->GetLabel(), "Time 4.50 / 12.00 (s), Rendered Frames: 46");
}

// The file name is written only when the field is left. A name without an extension gets .jpg, a
// dot in a directory name does not count as an extension, and an empty name stays empty.
TEST_F(AnimationPageTest, ABaseNameWithoutExtensionGetsJpg) {
    Bind();
    const struct {
        const char* picked;
        std::string stored;
    } cases[] = {
        {"/frames/walk", "/frames/walk.jpg"},
        {"/frames/walk.png", "/frames/walk.png"},
        {"/frames/v1.2/walk", "/frames/v1.2/walk.jpg"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Setting the text alone must write nothing; the write waits for LeaveField.
        page->GetBaseName()->GetTextField()->SetValue(c.picked);
        EXPECT_EQ(Taken(), Log{}) << "nothing while the edit goes on";
        LeaveField(page->GetBaseName()->GetTextField());
        EXPECT_EQ(Taken(), (Log{"start (ov) Change Animation File Name", "SetFilename " + c.stored, "commit"}))
            << c.picked;
    }
}

// Content 1 and physics on are fixed so that only the capability bits decide what is enabled: 1
// enables the type and light cache, 2 the times, 4 physics, and 7 all three.
TEST_F(AnimationPageTest, CapabilitiesEnableTheirControls) {
    const struct {
        int caps;
        bool type;
        bool times;
        bool physics;
    } cases[] = {{0, false, false, false},
                 {1, true, false, false},
                 {2, false, true, false},
                 {4, false, false, true},
                 {7, true, true, true}};
    model.frames.content = 1;
    model.frames.physics = true;
    for (const auto& c : cases) {
        model.frames.capabilities = c.caps;
        Bind();
        EXPECT_EQ(page->GetTypeChoice()->IsEnabled(), c.type) << c.caps;
        EXPECT_EQ(page->GetLightCacheBox()->IsEnabled(), c.type) << c.caps;
        for (wxWindow* time :
             {static_cast<wxWindow*>(page->GetStart()), static_cast<wxWindow*>(page->GetEnd()),
              static_cast<wxWindow*>(page->GetRate()), static_cast<wxWindow*>(page->GetStartJump()),
              static_cast<wxWindow*>(page->GetEndJump()), static_cast<wxWindow*>(page->GetFirstFrame())})
            EXPECT_EQ(time->IsEnabled(), c.times) << c.caps;
        EXPECT_EQ(page->GetPhysicsBox()->IsEnabled(), c.physics) << c.caps;
        EXPECT_EQ(page->GetReplayBox()->IsEnabled(), c.physics) << c.caps;
        EXPECT_EQ(page->GetPhysicsStartFrame()->IsEnabled(), c.physics) << c.caps;
    }
    EXPECT_EQ(Taken(), Log{});
}

// Edits before binding write nothing and the light-cache box stays disabled. After
// SetRender(nullptr, nullptr) the same edits again write nothing.
TEST_F(AnimationPageTest, UnboundItWritesNothing) {
    const auto edits = [&] {
        Choose(page->GetTypeChoice(), 1);
        Type(page->GetStart(), "3");
        Click(page->GetEndJump());
        Tick(page->GetPhysicsBox(), true);
        Type(page->GetBaseName()->GetTextField(), "/frames/x");
    };
    edits();
    EXPECT_EQ(Taken(), Log{});
    EXPECT_FALSE(page->GetLightCacheBox()->IsEnabled()) << "disabled until bound";
    Bind();
    page->SetRender(nullptr, nullptr);
    // Discards the binding's own writes before the edits run.
    Taken();
    edits();
    EXPECT_EQ(Taken(), Log{});
}

TEST_F(AnimationPageTest, Page_picture) {
    model.frames.content = 1;
    model.frames.filename = L"/home/user/frames/walk.jpg";
    Bind();
    SaveScreen(page, "render_page_animation");
}

} // namespace

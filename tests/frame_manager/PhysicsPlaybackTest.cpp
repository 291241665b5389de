// The physics add-on driven by an animation: which of its forms is found, the frames it
// is advanced by, and how it is stopped. Each test loads the forms it wants afresh and
// records the calls the add-on receives.
#include "FrameManagerTest.h"
#include "SketchyPhysics.h"

#include <gtest/gtest.h>

#include <string>

using orvelle::testkit::Eval;

namespace {

// The expression is wrapped in parentheses before inspect, so results compare as Ruby literal
// text.
std::string Inspect(const std::string& ruby) {
    VALUE text = Eval("(" + ruby + ").inspect");
    return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}

// forms: any of "old", "v3", "replay".
void LoadPhysicsForms(const std::string& forms) {
    // All four constants are removed, so every call starts with no form present, and $physics is
    // emptied. $recorder builds a module whose methods log [class name, method, argument class
    // names] and then call super. Prepending it wraps the real methods.
    Eval(
        "%i[SketchyPhysicsHack SketchyPhysicsClient MSketchyPhysics3 SketchyReplay].each { |c| "
        "  Object.send(:remove_const, c) if Object.const_defined?(c) }; $physics = []; "
        "$recorder = ->(names) { Module.new { names.each { |m| define_method(m) { |*a| "
        "  $physics << [self.class.name, m, *a.map { |v| v.class.name }]; super(*a) } } } }");
    // Forms are found by substring, so "old v3 replay" loads all three and "" loads none.
    if (forms.find("old") != std::string::npos)
        Eval(
            "load 'sketchy_physics/client.rb'; "
            "SketchyPhysicsClient.prepend($recorder.(%i[nextFrame stop resetSimulation]))");
    if (forms.find("v3") != std::string::npos)
        Eval(
            "load 'sketchy_physics/version3.rb'; "
            "MSketchyPhysics3::SketchyPhysicsClient.prepend($recorder.(%i[nextFrame stop resetSimulation]))");
    if (forms.find("replay") != std::string::npos)
        Eval(
            "load 'sketchy_physics/replay.rb'; "
            "SketchyReplay::SketchyReplay.prepend($recorder.(%i[nextFrame stop rewind]))");
}

// One page and rate 1.0 put frames on whole seconds. The view starts :playing so a test can see
// whether ending clears it.
class PhysicsPlaybackTest : public FrameManagerTest {
protected:
    PhysicsPlaybackTest()
        : FrameManagerTest(
              "$model.pages.add('One'); "
              "$model.set_attribute('KT_Animation', 'rate', 1.0); $model.active_view.animation = :playing") {}
    // Removes every form so that no later test finds one loaded.
    void TearDown() override { LoadPhysicsForms(""); }
};

TEST_F(PhysicsPlaybackTest, TheFirstFormFoundIsDrivenFrameByFrame) {
    struct Case {
        const char* forms;
        bool replay;
        const char* driven; // the class the calls reach, or null for none
        const char* finish;
    } cases[] = {
        {"old v3 replay", false, "SketchyPhysicsHack", "resetSimulation"},
        {"old replay", true, "SketchyPhysicsHack", "resetSimulation"},
        {"v3 replay", false, "MSketchyPhysics3::SketchyPhysicsClient", "resetSimulation"},
        {"v3 replay", true, "SketchyReplay::SketchyReplay", "rewind"},
        {"v3", true, nullptr, nullptr}, // the replay is asked for and missing
        {"", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forms '" << c.forms << "', replay " << c.replay);
        LoadPhysicsForms(c.forms);
        frames_->SetPhysics(true);
        frames_->SetPhysicsReplay(c.replay);
        // Two roll-in steps come before the frames, so the three nextFrame calls are two for the
        // roll and one for the single advance to 1.0.
        frames_->SetSpRoll(2);
        // Reset for every case, since a driven case leaves the view's animation nil.
        Eval("$model.active_view.animation = :playing");

        EXPECT_TRUE(frames_->BeginAnimation(0.0f)) << "the view's answer, physics or not";
        EXPECT_TRUE(frames_->NextFrame(1.0f));
        // Time is already at the end, so no further frame is made.
        EXPECT_FALSE(frames_->NextFrame(1.0f));
        const std::string beforeEnd = Inspect("$physics");
        frames_->EndAnimation();
        // A second EndAnimation adds no calls: stop and the reset or rewind happen once.
        frames_->EndAnimation();

        if (!c.driven) {
            EXPECT_EQ(Inspect("$physics"), "[]");
            EXPECT_EQ(Inspect("$model.active_view.animation"), ":playing");
            continue;
        }
        // Every nextFrame receives the view as its only argument.
        const std::string step = std::string("[\"") + c.driven + "\", :nextFrame, \"Sketchup::View\"]";
        EXPECT_EQ(beforeEnd, "[" + step + ", " + step + ", " + step + "]") << "two to roll in, one a frame";
        EXPECT_EQ(Inspect("$physics"), "[" + step + ", " + step + ", " + step + ", [\"" + c.driven + "\", :stop], [\"" +
                                           c.driven + "\", :" + c.finish + "]]")
            << "stopped once, then reset or rewound";
        // Ending a driven animation clears the view's animation; undriven cases leave it :playing.
        EXPECT_EQ(Inspect("$model.active_view.animation"), "nil");
    }
}

// The physics flag keeps its default of off here, so neither the loaded forms nor the roll of 3
// bring any call.
TEST_F(PhysicsPlaybackTest, PhysicsOffLeavesTheAddOnAlone) {
    LoadPhysicsForms("old v3");
    frames_->SetSpRoll(3);
    EXPECT_TRUE(frames_->BeginAnimation(0.0f));
    EXPECT_TRUE(frames_->NextFrame(1.0f));
    frames_->EndAnimation();
    EXPECT_EQ(Inspect("$physics"), "[]");
}

TEST_F(PhysicsPlaybackTest, AnAnimationThatCannotGoOnStopsThePhysics) {
    LoadPhysicsForms("v3");
    frames_->SetPhysics(true);
    ASSERT_TRUE(frames_->BeginAnimation(0.0f));
    // Removing the pages mid-animation makes the next frame impossible.
    Eval("$model.pages.to_a.each { |p| $model.pages.erase(p) }");
    EXPECT_FALSE(frames_->NextFrame(5.0f));
    // The failed NextFrame stops and resets the physics at once.
    EXPECT_EQ(Inspect("$physics.map { |call| call[1] }"), "[:stop, :resetSimulation]");
    frames_->EndAnimation();
    EXPECT_EQ(Inspect("$physics.size"), "2") << "the driver was dropped";
}

TEST_F(PhysicsPlaybackTest, ASubclassAlreadyDefinedIsUsedAsItIs) {
    LoadPhysicsForms("old");
    Eval(
        "$own_reset = 0; class SketchyPhysicsHack < SketchyPhysicsClient; "
        "def special_pause_reset; $own_reset += 1; end; end");
    reference_pointer<orvelle::SketchyPhysics> driver(new orvelle::SketchyPhysics2Hack(Eval("$model"), app_));
    ASSERT_TRUE(driver->Start());
    EXPECT_TRUE(driver->Step(1, Eval("$model.active_view")));
    // The count shows Step reached this class's own special_pause_reset, so the existing class was
    // kept.
    EXPECT_EQ(Inspect("$own_reset"), "1") << "the class text was not evaluated again";
}

TEST_F(PhysicsPlaybackTest, TheOldFormIsUnpausedEvenWhenNoFrameIsRun) {
    LoadPhysicsForms("old");
    reference_pointer<orvelle::SketchyPhysics> driver(new orvelle::SketchyPhysics2Hack(Eval("$model"), app_));
    // Before Start there is no client, so Step and Stop both fail.
    EXPECT_FALSE(driver->Step(1, Eval("$model.active_view"))) << "not started: no client";
    EXPECT_FALSE(driver->Stop());
    ASSERT_TRUE(driver->Start());
    Eval("SketchyPhysicsClient.pause(true)");
    // Step with zero frames still succeeds and unpauses the client while making no nextFrame call.
    EXPECT_TRUE(driver->Step(0, Eval("$model.active_view")));
    EXPECT_EQ(Inspect("SketchyPhysicsClient.new.paused?"), "false");
    EXPECT_EQ(Inspect("$physics"), "[]");
}

TEST_F(PhysicsPlaybackTest, EachFormNeedsItsModuleAndItsClass) {
    struct Case {
        const char* define;
        bool v3, replay;
    } cases[] = {
        {"module MSketchyPhysics3; end", false, false},
        {"module MSketchyPhysics3; end; class SketchyPhysicsClient; end", false, false},
        {"module SketchyReplay; end", false, false},
        {"module MSketchyPhysics3; SketchyPhysicsClient = 1; end", false, false},
        {"module SketchyReplay; SketchyReplay = Module.new; end", false, false},
        {"module MSketchyPhysics3; SketchyPhysicsClient = Class.new; end", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.define);
        // Removes the previous case's constants so each definition is judged alone.
        LoadPhysicsForms("");
        Eval(c.define);
        reference_pointer<orvelle::SketchyPhysics> client(new orvelle::SketchyPhysics3Client(Eval("$model"), app_));
        reference_pointer<orvelle::SketchyPhysics> replay(new orvelle::SketchyPhysics3Replay(Eval("$model"), app_));
        EXPECT_EQ(client->Start(), c.v3);
        EXPECT_EQ(replay->Start(), c.replay);
    }
}

} // namespace

// The debounce helper on the toolkit's own timers, with the loop turned until
// what the test waits for has happened.

#include "DebounceTimer.h"
#include "EventPump.h"
#include "TestWait.h"
#include "ToolkitEnvironment.h"

#include <chrono>
#include <vector>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(
    new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit, .imageHandlers = false}));

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

} // namespace

TEST(DebounceTimer, ARestartDuringTheWaitRunsTheWorkOnceTheDelayAfterTheRestart) {
    constexpr auto delay = 300ms;
    std::vector<Clock::time_point> ran;
    DebounceTimer wait(static_cast<int>(delay.count()), [&] { ran.push_back(Clock::now()); });
    // A loaded machine may turn the loop so late that the first wait ends
    // before the restart; such a try shows nothing and is made again.
    Clock::time_point restarted;
    for (int attempt = 0; attempt < 10 && (attempt == 0 || !ran.empty()); ++attempt) {
        ran.clear();
        const auto first = Clock::now();
        wait.Restart();
        ASSERT_TRUE(
            orvelle::testkit::WaitUntil([&] { return !ran.empty() || Clock::now() - first >= delay / 2; }, Turn));
        restarted = Clock::now();
        if (ran.empty()) wait.Restart();
    }
    ASSERT_TRUE(ran.empty()) << "in ten tries the loop never turned within half the delay";
    EXPECT_TRUE(wait.IsRunning());

    ASSERT_TRUE(orvelle::testkit::WaitUntil([&] { return !ran.empty(); }, Turn));
    ASSERT_EQ(ran.size(), 1u);
    // Only a lower bound: a loaded machine runs the work late, never early.
    EXPECT_GE(ran[0] - restarted, delay) << "the first wait was not dropped";
    EXPECT_FALSE(wait.IsRunning()) << "a finished wait runs nothing more";
}

TEST(DebounceTimer, AStoppedWaitRunsNothingAndTheWorkMayStartTheWaitAgain) {
    int dropped = 0;
    DebounceTimer stopped(50, [&] { ++dropped; });
    stopped.Restart();
    stopped.Stop();
    EXPECT_FALSE(stopped.IsRunning());

    // Started after the stop with the same delay, and twice in a row: by the
    // time it has run twice the stopped wait would long have run.
    int runs = 0;
    DebounceTimer* self = nullptr;
    DebounceTimer again(50, [&] {
        if (++runs < 2) self->Restart();
    });
    self = &again;
    again.Restart();
    ASSERT_TRUE(orvelle::testkit::WaitUntil([&] { return runs == 2; }, Turn));
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(again.IsRunning());
}

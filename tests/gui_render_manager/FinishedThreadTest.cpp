// The engine reports the end of a frame on its own thread: the manager may set
// its state there but must leave every toolkit object to the UI thread.

#include "ManagerFixture.h"

#include <thread>

namespace {

constexpr int kRounds = 200;

void PumpUntilIdle(RenderManager& manager) {
    for (int i = 0; i < 1000 && manager.GetState() != RenderManager::Idle; ++i) {
        PumpEvents();
        if (manager.GetState() != RenderManager::Idle) std::this_thread::yield();
    }
}

TEST_F(ManagerTest, EndReportedFromAnotherThreadCompletesEveryRender) {
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(manager.Start(0));
        std::thread engine([this] {
            manager.NotifyFinished();
            manager.NotifyFrameReady();
        });
        // The UI thread keeps polling meanwhile, as the timer would.
        while (manager.GetState() == RenderManager::Rendering) manager.OnTimer();
        engine.join();
        PumpUntilIdle(manager);
        ASSERT_EQ(manager.GetState(), RenderManager::Idle) << "round " << round;
    }
    EXPECT_EQ(context.log.size(), 2u * kRounds);
    EXPECT_EQ(render.log.Count("lock cache"), kRounds);
    EXPECT_FALSE(manager.IsPolling());
}

TEST_F(ManagerTest, EndReportedWhileTheStartStillWaitsIsAppliedAfterIt) {
    std::thread engine;
    // The engine finishes before the render object's start has returned.
    render.onStart = [&] {
        engine = std::thread([this] {
            manager.NotifyFinished();
            manager.NotifyFrameReady();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int round = 0; round < kRounds / 4; ++round) {
        events.clear();
        ASSERT_TRUE(manager.Start(0));
        engine.join();
        // Never overwritten by the start's own "rendering".
        EXPECT_EQ(manager.GetState(), RenderManager::Finished) << "round " << round;
        PumpUntilIdle(manager);
        ASSERT_EQ(manager.GetState(), RenderManager::Idle) << "round " << round;
        // Whether the start's own announcement already sees the end is up to
        // the threads; the order of the states is not.
        const auto states = EventsStartingWith("state");
        ASSERT_GE(states.size(), 3u);
        EXPECT_EQ(states.front(), "state 1");
        EXPECT_EQ(states[states.size() - 2], "state 3");
        EXPECT_EQ(states.back(), "state 0");
    }
}

TEST_F(ManagerTest, RepeatedEndNotificationsAnnounceOnce) {
    ASSERT_TRUE(manager.Start(0));
    events.clear();
    std::vector<std::thread> engines;
    for (int t = 0; t < 4; ++t)
        engines.emplace_back([this] {
            for (int i = 0; i < 500; ++i) manager.NotifyFinished();
        });
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(manager.IsActive());
        PumpEvents();
    }
    for (auto& engine : engines) engine.join();
    PumpEvents();
    EXPECT_EQ(EventsStartingWith("state"), (std::vector<std::string>{"state 3"}));
    EXPECT_FALSE(manager.IsPolling());
    manager.NotifyFrameReady();
    PumpUntilIdle(manager);
    EXPECT_EQ(manager.GetState(), RenderManager::Idle);
}

} // namespace

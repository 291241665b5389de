#pragma once
// Waiting in a test for something that will happen (a render's end, a window on screen, a timer's report) by
// looking for it, never by sleeping a fixed time. The bound only keeps a fault from hanging the test: it lies far
// beyond what any wait takes on a loaded machine, and ORVELLE_TEST_WAIT_SECONDS sets it (a slower build, a
// debugger).

#include <chrono>
#include <thread>

namespace orvelle::testkit {

// 300 s unless ORVELLE_TEST_WAIT_SECONDS gives a positive number of seconds.
std::chrono::seconds WaitLimit();

// Runs `turn` (the host's loop, say) until the condition holds; false if the limit passed first.
template <class Condition, class Turn>
bool WaitUntil(Condition condition, Turn turn, std::chrono::milliseconds step = std::chrono::milliseconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + WaitLimit();
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        turn();
        std::this_thread::sleep_for(step);
    }
    return true;
}

template <class Condition>
bool WaitUntil(Condition condition) {
    return WaitUntil(condition, [] {});
}

} // namespace orvelle::testkit

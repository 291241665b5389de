#pragma once
// Running the host's loop in a test. Two depths: the toolkit's queued events and idle work alone (a test that fires
// timers by hand keeps them still), or whole turns with the toolkit's own sources (input, paints, timers) first.

#include <chrono>

namespace orvelle::testkit {

// Queued events and idle work (deferred deletions), `rounds` times; the toolkit's sources are left alone.
void PumpEvents(int rounds = 5);

// One turn of the host's loop: the toolkit's sources, then the queued events and idle work.
void Turn();

// `rounds` turns, with a pause after each so that the display server answers what they asked for.
void Turns(int rounds, std::chrono::microseconds pause = std::chrono::microseconds(0));

// Turns the loop until the condition holds or the time is up; true if it held.
template <class Condition>
bool TurnUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Turns(1, std::chrono::milliseconds(1));
    }
    return true;
}

// Turns the loop for a while (timers included).
void TurnFor(std::chrono::milliseconds time);

} // namespace orvelle::testkit

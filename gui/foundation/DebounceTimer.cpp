#include "DebounceTimer.h"

#include <utility>

DebounceTimer::DebounceTimer(int milliseconds, std::function<void()> settled)
    : milliseconds(milliseconds), settled(std::move(settled)) {
    owner.Bind(wxEVT_TIMER, &DebounceTimer::OnTimer, this);
}

void DebounceTimer::Restart() {
    timer.Stop();
    timer.StartOnce(milliseconds);
}

void DebounceTimer::Stop() {
    timer.Stop();
}

// Stopped before the work runs, so the work may start the wait again.
void DebounceTimer::OnTimer(wxTimerEvent&) {
    timer.Stop();
    if (settled) settled();
}

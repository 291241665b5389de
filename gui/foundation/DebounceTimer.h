#pragma once
// A wait that every new request starts again: after a burst of requests (edits
// typed one after another, say) what it runs happens once, its delay after the
// last of them. It runs on the window's thread, from the toolkit's loop.

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>

class DebounceTimer {
public:
    DebounceTimer(int milliseconds, std::function<void()> settled);

    DebounceTimer(const DebounceTimer&) = delete;
    DebounceTimer& operator=(const DebounceTimer&) = delete;

    // Starts the wait again from now, dropping the one under way.
    void Restart();
    // Drops the wait under way; nothing runs.
    void Stop();
    bool IsRunning() const { return timer.IsRunning(); }
    const wxTimer& GetTimer() const { return timer; }

private:
    void OnTimer(wxTimerEvent& event);

    // The timer reports to a handler of the wait's own, as a window's timer
    // reports to the window: the toolkit's event processing guards the work.
    wxEvtHandler owner;
    wxTimer timer{&owner};
    const int milliseconds;
    const std::function<void()> settled;
};

/*
 * Runs wx's queued events and idle work, optionally after draining every pending GTK event without
 * blocking. TurnFor passes TurnUntil a condition that never holds, so it always turns for the full
 * time.
 */
#include "EventPump.h"

#include <gtk/gtk.h>
#include <wx/app.h>

#include <thread>

namespace orvelle::testkit {

void PumpEvents(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

void Turn() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    // GTK events are drained even without a wx application; only the wx steps need one.
    if (!wxTheApp) return;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

void Turns(int rounds, std::chrono::microseconds pause) {
    for (int i = 0; i < rounds; ++i) {
        Turn();
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
}

void TurnFor(std::chrono::milliseconds time) {
    TurnUntil([] { return false; }, time);
}

} // namespace orvelle::testkit

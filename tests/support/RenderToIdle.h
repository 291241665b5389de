#pragma once
// A render run to its end from a test: the render manager back to idle with nothing left queued for its window, so
// that the end's status, boxes and picture have all been shown.

#include "EventPump.h"
#include "RenderManager.h"
#include "TestWait.h"

#include <wx/app.h>

namespace orvelle::testkit {

// The manager idle and the toolkit with no event left to handle.
inline bool RenderIsIdle(const RenderManager& manager) {
    return manager.GetState() == RenderManager::Idle && !wxTheApp->HasPendingEvents();
}

// Runs `turn` (the host's loop, or only the queued events) until the render is idle; false if it never was.
template <class Turning>
bool WaitUntilRenderIdle(const RenderManager& manager, Turning turn) {
    return WaitUntil([&] { return RenderIsIdle(manager); }, turn);
}

inline bool WaitUntilRenderIdle(const RenderManager& manager) {
    return WaitUntilRenderIdle(manager, Turn);
}

// Start pressed on a render window, the host's loop turned until the render is idle; false if it never was.
template <class RenderWindow>
bool StartAndWaitUntilIdle(RenderWindow& window) {
    window.GetStartButton()->Click();
    return WaitUntilRenderIdle(*window.GetRenderManager());
}

} // namespace orvelle::testkit

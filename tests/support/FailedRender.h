#pragma once
// A render started from a render window's button whose engine cannot start the first
// worker: the window's way to an end with an error.

#include "EngineTestSupport.h"
#include "RenderToIdle.h"

namespace orvelle::testkit {

// Starts the render and turns the loop until the window is idle with nothing left to
// handle; false if it never was.
template <class RenderWindow>
bool RunRenderWhoseFirstWorkerFails(RenderWindow& window) {
    FailThreadStart(2); // the render's own thread starts, its first worker does not
    const bool ended = StartAndWaitUntilIdle(window);
    FailThreadStart(0);
    return ended;
}

} // namespace orvelle::testkit

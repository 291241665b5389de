#pragma once
// The render object's pause between two looks at the engine while it waits for a
// render to start. Replaceable, so that a wait of many steps costs a test nothing.

namespace orvelle {

using EngineWaitStep = void (*)();

// One step of the wait: 50 ms unless replaced.
void WaitForEngineStep();
// Replaces the step (null restores the 50 ms sleep); answers the one it replaces.
EngineWaitStep SetEngineWaitStep(EngineWaitStep step);

} // namespace orvelle

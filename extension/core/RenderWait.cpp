/*
 * A single atomic function pointer holds the wait step, so replacing it takes no lock.
 */
#include "RenderWait.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace orvelle {
namespace {

void SleepOneStep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::atomic<EngineWaitStep> currentStep{&SleepOneStep};

} // namespace

void WaitForEngineStep() {
    currentStep.load()();
}

EngineWaitStep SetEngineWaitStep(EngineWaitStep step) {
    // Null maps back to the sleep, so the stored step is never null.
    return currentStep.exchange(step ? step : &SleepOneStep);
}

} // namespace orvelle

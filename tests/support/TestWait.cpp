/*
 * Reads the wait bound from the environment once.
 */
#include "TestWait.h"

#include <cstdlib>

namespace orvelle::testkit {

std::chrono::seconds WaitLimit() {
    static const std::chrono::seconds limit = [] {
        const char* text = std::getenv("ORVELLE_TEST_WAIT_SECONDS");
        // A non-numeric or non-positive value, e.g. "abc" giving 0, falls back to 300 seconds.
        const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
        return std::chrono::seconds(seconds > 0 ? seconds : 300);
    }();
    return limit;
}

} // namespace orvelle::testkit

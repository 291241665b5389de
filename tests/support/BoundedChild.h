#pragma once
// Runs a call in a forked child under bounds of its own, so that a call that
// runs the stack out, eats the memory or loops ends the child, not the test:
// CPU seconds, and, where the allocator fails as the system's does (not under
// a sanitizer), an address space of what the process already holds plus a
// margin. The child's wall-clock wait shares the tests' wait bound.

#include <cstddef>
#include <functional>
#include <string>

namespace orvelle::testkit {

struct ChildBounds {
    int cpuSeconds = 20;
    std::size_t extraBytes = std::size_t{256} << 20;
};

// Empty when the call answered true within the bounds; otherwise how the
// child ended ("answered false", "ended by signal 11", ...).
std::string RunBounded(const std::function<bool()>& call, ChildBounds bounds = {});

} // namespace orvelle::testkit

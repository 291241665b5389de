#pragma once
// The most heap a call holds at once, counted in the process itself: the C
// allocator (which operator new goes through too) is replaced in the test
// program by one that hands every request on to the C library's and, while a
// call is measured, keeps what the measuring thread asked for and gave back.
// A block the call frees that was taken before it counts for nothing, and one
// another thread frees stays counted: the figure errs on the high side only.
// A sanitizer brings its own allocator, so under one nothing is counted.

#include <cstddef>
#include <functional>
#include <optional>

namespace orvelle::testkit {

// The peak of bytes the call held at once beyond what was held before it;
// nothing where the allocator cannot be counted. Not for nesting.
std::optional<std::size_t> PeakAllocation(const std::function<void()>& call);

} // namespace orvelle::testkit

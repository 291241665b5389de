#pragma once
// The real interpreter inside a test executable, with the host stand-in loaded and the
// module's classes defined, so C++ state can be inspected directly.

#include <ruby.h>

#include <string>

namespace testing_ruby {

// Evaluates Ruby text; a Ruby error fails with its message (as std::runtime_error).
VALUE Eval(const std::string& source);

} // namespace testing_ruby

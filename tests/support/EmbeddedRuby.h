#pragma once
// The real interpreter inside a test or benchmark executable, with the host stand-in loaded and the
// module's classes defined, so C++ state can be inspected directly.

#include <ruby.h>

#include <string>

namespace orvelle::testkit {

// Evaluates Ruby text; a Ruby error fails with its message (as std::runtime_error).
VALUE Eval(const std::string& source);

// The rest of ORVELLE_START_EMBEDDED_RUBY, once the stack is marked.
void StartInterpreter();

} // namespace orvelle::testkit

// Starts the interpreter with the host stand-in and the module's classes. A macro, because the
// interpreter scans the machine stack from the frame that marks it: use it first thing in main.
#define ORVELLE_START_EMBEDDED_RUBY(argc, argv) \
    ruby_sysinit(&(argc), &(argv));             \
    RUBY_INIT_STACK;                            \
    orvelle::testkit::StartInterpreter()

#pragma once
// A Ruby error travelling through C++ frames. Ruby's own non-local exits (longjmp)
// must never cross C++ frames, so every call into Ruby is protected and its error is
// carried as this exception until a Ruby entry raises it again.

#include <ruby.h>

#include <exception>
#include <memory>
#include <string>

namespace orvelle::ruby {

class RubyError : public std::exception {
public:
    // Takes the interpreter's pending error after a protected call failed with `state`,
    // and clears it so later protected calls start clean.
    static RubyError FromPending(int state);
    // A new exception object of `exceptionClass` with `message`.
    static RubyError New(VALUE exceptionClass, const std::string& message);

    // The Ruby exception object (or the interpreter's jump data for a throw).
    VALUE Exception() const { return *cell_; }
    int State() const { return state_; }
    // Whether the error is the interpreter's own way out rather than a failure:
    // a signal (SignalException, Interrupt) or an exit request (SystemExit).
    // Like any C extension, the add-on must let it reach the interpreter once
    // its C++ frames are gone, never take it for an error of its own.
    bool Interrupts() const { return interrupts_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    RubyError(VALUE exception, int state);

    // The exception object must survive collections while C++ unwinds (destructors on
    // that path may call Ruby), so it lives in a registered, pinned cell.
    std::shared_ptr<VALUE> cell_;
    int state_ = 0;
    bool interrupts_ = false;
    int signal_ = 0;
    std::string message_;

    friend void KeepInterrupt(const RubyError& error) noexcept;
};

// An interrupt caught where no Ruby frame can be raised into (an entry from the
// GUI library, under the toolkit's frames) is kept, the first one only, and
// handed back once that entry's frames are gone: a signal is raised again on
// the process, so that the interpreter takes it as it took the first at its
// next check (or the host's own handler of it runs); an exit request waits for
// the next Ruby-to-C++ entry, which raises it.
void KeepInterrupt(const RubyError& error) noexcept;
void HandBackInterrupt() noexcept;

// What a Ruby entry raises once its C++ frames are gone. Plain data, so that the
// longjmp of the raise skips no destructor.
struct PendingRaise {
    VALUE error = Qnil;
    int state = 0;
};

// Converts the exception being handled (call inside a catch block only).
PendingRaise TakeCurrentException() noexcept;
[[noreturn]] void RaisePending(const PendingRaise& pending);
// The exit request kept by KeepInterrupt, taken (state 0 when there is none).
PendingRaise TakeKeptExit() noexcept;

// Runs `body` (returning VALUE) at a Ruby-to-C++ entry: every C++ exception is caught
// and, after the C++ frames have unwound, raised again in Ruby; so is an exit request
// that a GUI entry inside the body kept.
template <class Body>
VALUE EnterFromRuby(Body&& body) {
    VALUE result = Qnil;
    PendingRaise pending;
    try {
        result = body();
    } catch (...) {
        pending = TakeCurrentException();
    }
    if (pending.state == 0) pending = TakeKeptExit();
    if (pending.state != 0) RaisePending(pending);
    return result;
}

} // namespace orvelle::ruby

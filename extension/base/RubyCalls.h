#pragma once
// The one place where the extension calls into the host's Ruby. Every call runs under
// rb_protect; a Ruby error comes back as orvelle::ruby::RubyError.

#include "RubyError.h"

#include <ruby.h>

#include <exception>
#include <string>
#include <utility>

namespace orvelle::ruby {

// Which module entry ran: the Ruby 1.8 build keeps its own conversion calls.
enum class RubyApi { Ruby20, Ruby18 };
void SelectRubyApi(RubyApi api);
RubyApi ActiveRubyApi();

// Runs `body` (returning VALUE) under rb_protect. A Ruby error becomes RubyError; a C++
// exception thrown by `body` is carried across the interpreter's frames and rethrown.
template <class Body>
VALUE Protect(Body&& body) {
    struct Frame {
        Body* body;
        std::exception_ptr failure;
    } frame{&body, nullptr};
    int state = 0;
    VALUE result = rb_protect(
        [](VALUE data) -> VALUE {
            auto* f = reinterpret_cast<Frame*>(data);
            try {
                return (*f->body)();
            } catch (...) {
                f->failure = std::current_exception();
                return Qnil;
            }
        },
        reinterpret_cast<VALUE>(&frame), &state);
    if (state != 0) throw RubyError::FromPending(state);
    if (frame.failure) std::rethrow_exception(frame.failure);
    return result;
}

VALUE RubyCallv(VALUE receiver, ID method, int argc, const VALUE* argv);
VALUE RubyCall0(VALUE receiver, ID method);
VALUE RubyCall1(VALUE receiver, ID method, VALUE a1);
VALUE RubyCall2(VALUE receiver, ID method, VALUE a1, VALUE a2);
VALUE RubyCall3(VALUE receiver, ID method, VALUE a1, VALUE a2, VALUE a3);
VALUE RubyCall4(VALUE receiver, ID method, VALUE a1, VALUE a2, VALUE a3, VALUE a4);
VALUE RubyCall5(VALUE receiver, ID method, VALUE a1, VALUE a2, VALUE a3, VALUE a4, VALUE a5);

// The value of a Ruby text (fixed texts of the extension only, never user data).
VALUE RubyEval(const char* source);
ID RubyIntern(const char* name);

// An Integer (or a number the interpreter converts) as int; a value outside the int
// range raises RangeError rather than being cut.
int ValueToInt(VALUE value);
// Converts without raising: false for non-numbers and numbers outside the int range.
bool TryValueToInt(VALUE value, int& out);
bool TryValueToDouble(VALUE value, double& out);
bool IsRubyString(VALUE value);
std::string RubyStringBytes(VALUE value);

// One line on the host's Ruby console; the text reaches Ruby as a String, never as code.
void LogToRubyConsole(const char* text);

} // namespace orvelle::ruby

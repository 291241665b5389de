/*
 * The Ruby calling helpers. Every method call, eval and intern goes through Protect, so Ruby
 * errors reach C++ as RubyError. The numeric conversions try Fixnum and Float directly before
 * falling back to an interpreter call. g_activeApi is a single process-wide setting: SelectRubyApi
 * writes it, ActiveRubyApi reads it, and it starts as Ruby20. The fixed-arity RubyCallN helpers
 * build an argument array on their own stack and defer to RubyCallv.
 */
#include "RubyCalls.h"

#include <climits>
#include <cmath>

namespace orvelle::ruby {
namespace {

RubyApi g_activeApi = RubyApi::Ruby20;

struct CallArgs {
    VALUE receiver;
    ID method;
    int argc;
    const VALUE* argv;
};

} // namespace

void SelectRubyApi(RubyApi api) {
    g_activeApi = api;
}
RubyApi ActiveRubyApi() {
    return g_activeApi;
}

VALUE RubyCallv(VALUE receiver, ID method, int argc, const VALUE* argv) {
    CallArgs args{receiver, method, argc, argv};
    // rb_funcallv runs inside Protect, so a raise inside the called method surfaces here as a
    // thrown RubyError and not as a jump through C++ frames.
    return Protect([&args] { return rb_funcallv(args.receiver, args.method, args.argc, args.argv); });
}

VALUE RubyCall0(VALUE receiver, ID method) {
    return RubyCallv(receiver, method, 0, nullptr);
}

VALUE RubyCall1(VALUE receiver, ID method, VALUE a1) {
    // The array is only read while RubyCallv runs, so a local array on this frame lives long
    // enough.
    const VALUE argv[] = {a1};
    return RubyCallv(receiver, method, 1, argv);
}

VALUE RubyCall2(VALUE receiver, ID method, VALUE a1, VALUE a2) {
    const VALUE argv[] = {a1, a2};
    return RubyCallv(receiver, method, 2, argv);
}

VALUE RubyCall3(VALUE receiver, ID method, VALUE a1, VALUE a2, VALUE a3) {
    const VALUE argv[] = {a1, a2, a3};
    return RubyCallv(receiver, method, 3, argv);
}

VALUE RubyCall4(VALUE receiver, ID method, VALUE a1, VALUE a2, VALUE a3, VALUE a4) {
    const VALUE argv[] = {a1, a2, a3, a4};
    return RubyCallv(receiver, method, 4, argv);
}

VALUE RubyCall5(VALUE receiver, ID method, VALUE a1, VALUE a2, VALUE a3, VALUE a4, VALUE a5) {
    const VALUE argv[] = {a1, a2, a3, a4, a5};
    return RubyCallv(receiver, method, 5, argv);
}

VALUE RubyEval(const char* source) {
    return Protect([source] { return rb_eval_string(source); });
}

ID RubyIntern(const char* name) {
    ID id = 0;
    // The body must return a VALUE for Protect; the ID is carried out through the captured
    // reference, and Qnil is returned only to satisfy that.
    Protect([name, &id] {
        id = rb_intern(name);
        return Qnil;
    });
    return id;
}

bool TryValueToInt(VALUE value, int& out) {
    if (FIXNUM_P(value)) {
        long n = FIX2LONG(value);
        // Where long is wider than int, a Fixnum such as 3000000000 fails this test and is refused
        // rather than wrapped.
        if (n < INT_MIN || n > INT_MAX) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (RB_FLOAT_TYPE_P(value)) {
        double d = rb_float_value(value);
        // Same truncation as the interpreter's own integer conversion of a Float.
        if (!std::isfinite(d) || d <= static_cast<double>(INT_MIN) - 1.0 || d >= static_cast<double>(INT_MAX) + 1.0)
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false; // Bignums lie outside the int range; other kinds are not numbers
}

bool TryValueToDouble(VALUE value, double& out) {
    if (FIXNUM_P(value)) {
        // Where long is 64 bits, a Fixnum beyond 2^53 loses its low bits in this conversion.
        out = static_cast<double>(FIX2LONG(value));
        return true;
    }
    if (RB_FLOAT_TYPE_P(value)) {
        out = rb_float_value(value);
        return true;
    }
    if (RB_TYPE_P(value, T_BIGNUM)) {
        // Unlike TryValueToInt, Bignums are accepted here, as rb_big2dbl gives their approximate
        // magnitude.
        out = rb_big2dbl(value);
        return true;
    }
    return false;
}

int ValueToInt(VALUE value) {
    int result = 0;
    if (TryValueToInt(value, result)) return result;
    long n = 0;
    Protect([value, &n] {
        // For every other kind, rb_num2long runs under Protect; its TypeError or RangeError
        // becomes a RubyError.
        n = rb_num2long(value);
        return Qnil;
    });
    // Example: with a 64-bit long, the Fixnum 2^40 fails TryValueToInt, rb_num2long returns it
    // unchanged, and this range test throws.
    if (n < INT_MIN || n > INT_MAX) throw RubyError::New(rb_eRangeError, "integer too big for a native int");
    return static_cast<int>(n);
}

bool IsRubyString(VALUE value) {
    return RB_TYPE_P(value, T_STRING);
}

std::string RubyStringBytes(VALUE value) {
    // The value must be a String (IsRubyString tells). The explicit length keeps embedded NUL
    // bytes.
    return std::string(RSTRING_PTR(value), RSTRING_LEN(value));
}

void LogToRubyConsole(const char* text) {
    // The text becomes a String under Protect, and the "puts" ID is interned again on each call.
    VALUE line = Protect([text] { return rb_str_new_cstr(text); });
    RubyCall1(rb_mKernel, RubyIntern("puts"), line);
}

} // namespace orvelle::ruby

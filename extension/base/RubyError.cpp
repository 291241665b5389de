/*
 * Turns a Ruby exception and the interpreter's jump state into RubyError, and turns C++ exceptions
 * back into Ruby raises. The constructor keeps the exception in a heap cell registered with the
 * GC, and the cell's deleter unregisters it. The process-wide kept holds at most one interrupting
 * error (SignalException or SystemExit) caught at a GUI entry. KeepInterrupt fills kept.
 * HandBackInterrupt re-sends a kept signal to the process, and TakeKeptExit returns a kept exit
 * without a signal for raising again. TakeCurrentException turns the exception being handled into
 * a PendingRaise, and RaisePending raises it in Ruby.
 */
#include "RubyError.h"

#include <signal.h>
#include <unistd.h>

#include <new>

namespace orvelle::ruby {
namespace {

constexpr int kRaiseState = 6; // the interpreter's tag of a raised exception

std::string DescribeError(VALUE error) {
    // Error info that is not an Exception, such as a throw's jump data, gets a fixed label and no
    // message.
    if (!rb_obj_is_kind_of(error, rb_eException)) return "Ruby non-local exit";
    // Describing the error runs Ruby code that may itself raise; that is not worth a crash.
    int state = 0;
    VALUE text = rb_protect([](VALUE e) { return rb_obj_as_string(e); }, error, &state);
    if (state != 0) {
        // Clears the error the failed to_s left pending so a later rb_protect does not see it; the
        // class name alone then describes the error.
        rb_set_errinfo(Qnil);
        return rb_obj_classname(error);
    }
    return std::string(rb_obj_classname(error)) + ": " + std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}

// The signal's number of a SignalException, 0 for anything else.
int SignalOf(VALUE error) {
    if (!rb_obj_is_kind_of(error, rb_eSignal)) return 0;
    int state = 0;
    VALUE number = rb_protect([](VALUE e) { return rb_funcall(e, rb_intern("signo"), 0); }, error, &state);
    // A signo call that fails or returns no Fixnum counts as no signal, so KeepInterrupt stores 0
    // and TakeKeptExit, not HandBackInterrupt, later takes the error.
    if (state != 0 || !FIXNUM_P(number)) {
        rb_set_errinfo(Qnil);
        return 0;
    }
    return static_cast<int>(FIX2LONG(number));
}

// The interrupt a GUI entry kept: the exception lives in a registered cell.
struct KeptInterrupt {
    VALUE error = Qnil;
    int state = 0;
    int signal = 0;
    bool registered = false;
};
// A state of 0 means nothing is kept. The first interrupt kept stays until HandBackInterrupt or
// TakeKeptExit clears the state.
KeptInterrupt kept;

} // namespace

RubyError::RubyError(VALUE exception, int state)
    : cell_(new VALUE(exception),
            [](VALUE* cell) {
                rb_gc_unregister_address(cell);
                delete cell;
            }),
      state_(state) {
    // The cell is registered before SignalOf and DescribeError, which run Ruby code, so the
    // exception is already reachable from the cell while they run.
    rb_gc_register_address(cell_.get());
    interrupts_ = rb_obj_is_kind_of(exception, rb_eSignal) || rb_obj_is_kind_of(exception, rb_eSystemExit);
    signal_ = SignalOf(exception);
    message_ = DescribeError(exception);
}

void KeepInterrupt(const RubyError& error) noexcept {
    if (!error.Interrupts() || kept.state != 0) return;
    if (!kept.registered) {
        // kept.error's address is registered once for the process; later stores into it need no
        // new registration.
        rb_gc_register_address(&kept.error);
        kept.registered = true;
    }
    // The whole-struct assignment replaces every field, so registered is written true again here.
    kept = {error.Exception(), error.State(), error.signal_, true};
}

void HandBackInterrupt() noexcept {
    if (kept.state == 0 || kept.signal == 0) return;
    // The signal number is copied and kept is cleared before kill, so anything running on delivery
    // finds nothing kept.
    const int signal = kept.signal;
    kept.error = Qnil;
    kept.state = 0;
    kept.signal = 0;
    ::kill(::getpid(), signal);
}

PendingRaise TakeKeptExit() noexcept {
    if (kept.state == 0 || kept.signal != 0) return {};
    const PendingRaise pending{kept.error, kept.state};
    kept.error = Qnil;
    kept.state = 0;
    return pending;
}

RubyError RubyError::FromPending(int state) {
    VALUE error = rb_errinfo();
    // A throw's jump data is not an exception: leave it pending, RaisePending needs it.
    if (rb_obj_is_kind_of(error, rb_eException)) rb_set_errinfo(Qnil);
    return RubyError(error, state);
}

RubyError RubyError::New(VALUE exceptionClass, const std::string& message) {
    struct Args {
        VALUE klass;
        const std::string* text;
    } args{exceptionClass, &message};
    int state = 0;
    VALUE error = rb_protect(
        [](VALUE data) {
            auto* a = reinterpret_cast<Args*>(data);
            return rb_exc_new(a->klass, a->text->data(), static_cast<long>(a->text->size()));
        },
        reinterpret_cast<VALUE>(&args), &state);
    // If building the exception itself raises, that error is returned in place of the requested
    // one.
    if (state != 0) return FromPending(state);
    return RubyError(error, kRaiseState);
}

PendingRaise TakeCurrentException() noexcept {
    try {
        // The bare throw rethrows the exception being handled, so this must be called from inside
        // a catch handler.
        throw;
    } catch (const RubyError& error) {
        return {error.Exception(), error.State()};
    } catch (const std::bad_alloc&) {
        RubyError converted = RubyError::New(rb_eNoMemError, "failed to allocate memory");
        return {converted.Exception(), converted.State()};
    } catch (const std::exception& error) {
        RubyError converted = RubyError::New(rb_eRuntimeError, error.what());
        return {converted.Exception(), converted.State()};
    } catch (...) {
        RubyError converted = RubyError::New(rb_eRuntimeError, "unknown native error");
        return {converted.Exception(), converted.State()};
    }
}

void RaisePending(const PendingRaise& pending) {
    // rb_exc_raise does not return. Only a payload that is not an Exception reaches rb_jump_tag,
    // which replays the saved state.
    if (rb_obj_is_kind_of(pending.error, rb_eException)) rb_exc_raise(pending.error);
    rb_jump_tag(pending.state);
}

} // namespace orvelle::ruby

#pragma once
// The GUI library calls into the extension through the interfaces' vtables from inside
// its own (wxWidgets) frames, which no exception may cross: the host would end. So each
// such entry runs its body under FromGui, which turns any exception, a Ruby error above
// all, into a line of the GUI log and answers the entry's failure value instead.
// Guarded operations call one another (a setter reads the current value first), so an
// entry inside another only notes its error; the outermost entry reports the first one
// when it ends, and the log gets one line per call from the GUI, not one per layer.
// Reporting calls no Ruby: it runs just after a Ruby error.
// An entry inside another answers its fallback and the outer one goes on with it, so an
// outer entry whose answer tells success (an export) runs under FromGuiChecked instead.

#include <type_traits>

namespace orvelle {

class GuiInterop;

// The GUI log reports go to while a GUI library is bound (kind 2 of its message
// export). The application binds its binding once the library is loaded and unbinds it
// before the binding goes away; unbinding another binding changes nothing.
void BindGuiLog(GuiInterop* gui) noexcept;
void UnbindGuiLog(const GuiInterop* gui) noexcept;

// Where reports go while no GUI is bound (start-up, a host without the GUI library):
// standard error unless replaced. Answers the one it replaces.
using UnboundReport = void (*)(const char* text);
UnboundReport SetUnboundReport(UnboundReport report) noexcept;

// One line of the GUI log (or of the unbound report), outside any guarded entry.
void ReportLogLine(const char* text) noexcept;

// One guarded entry on the UI thread's stack; the outermost reports what was noted.
class GuiEntryScope {
public:
    GuiEntryScope() noexcept;
    GuiEntryScope(const GuiEntryScope&) = delete;
    GuiEntryScope& operator=(const GuiEntryScope&) = delete;
    ~GuiEntryScope();

    // Notes the exception being handled; call inside a catch block only.
    void NoteCurrentException() noexcept;

private:
    bool outermost_;
};

// Whether a guarded entry is open on this thread: the GUI is making the call under way.
bool InsideGuiEntry() noexcept;

// How many errors guarded entries on this thread have caught so far.
unsigned long CaughtErrorCount() noexcept;

// Runs `body`; on any exception answers `fallback`, and the error is reported once.
template <class Body>
std::invoke_result_t<Body&> FromGui(std::type_identity_t<std::invoke_result_t<Body&>> fallback, Body&& body) noexcept {
    GuiEntryScope scope;
    try {
        return body();
    } catch (...) {
        scope.NoteCurrentException();
    }
    return fallback;
}

// The same for an entry that answers nothing.
template <class Body>
void FromGui(Body&& body) noexcept {
    GuiEntryScope scope;
    try {
        body();
    } catch (...) {
        scope.NoteCurrentException();
    }
}

// As FromGui, and answers `failure` also when an entry inside `body` caught an error:
// `body` then went on with a fallback, and its answer would claim a success.
template <class Body>
std::invoke_result_t<Body&> FromGuiChecked(std::type_identity_t<std::invoke_result_t<Body&>> failure,
                                           Body&& body) noexcept {
    const unsigned long before = CaughtErrorCount();
    auto answer = FromGui(failure, body);
    return CaughtErrorCount() == before ? answer : failure;
}

} // namespace orvelle

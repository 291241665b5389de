#include "GuiEntry.h"

#include "GuiInterop.h"
#include "RenderNumbers.h"
#include "RubyError.h"
#include "StringUtils.h"

#include <cstdio>
#include <exception>
#include <string>

namespace orvelle {
namespace {

void ToStandardError(const char* text) {
    std::fprintf(stderr, "Orvelle: %s\n", text);
}

// Every GUI entry runs on the host's UI thread; the entry state is per thread all the same,
// so that a stray call from another thread cannot tangle it.
GuiInterop* boundGui = nullptr;
UnboundReport unboundReport = &ToStandardError;
thread_local int entryDepth = 0;
thread_local std::string noted;
thread_local bool anyNoted = false;
thread_local unsigned long caught = 0;

void Report(const char* text) noexcept {
    try {
        if (boundGui && boundGui->SendRenderMessage) {
            boundGui->SendRenderMessage(ToWide(text).c_str(), iface::message_kind::kLog);
            return;
        }
        unboundReport(text);
    } catch (...) {
        // Whatever failed while reporting must not take the host down either.
        ToStandardError(text);
    }
}

void Note(const char* text) noexcept {
    if (anyNoted) return;
    anyNoted = true;
    try {
        noted = text;
    } catch (...) {
        noted.clear(); // reported without its text rather than not at all
    }
}

} // namespace

void BindGuiLog(GuiInterop* gui) noexcept {
    boundGui = gui;
}

void ReportLogLine(const char* text) noexcept {
    Report(text);
}

void UnbindGuiLog(const GuiInterop* gui) noexcept {
    if (boundGui == gui) boundGui = nullptr;
}

UnboundReport SetUnboundReport(UnboundReport report) noexcept {
    UnboundReport previous = unboundReport;
    unboundReport = report ? report : &ToStandardError;
    return previous;
}

unsigned long CaughtErrorCount() noexcept {
    return caught;
}

GuiEntryScope::GuiEntryScope() noexcept : outermost_(entryDepth++ == 0) {}

bool InsideGuiEntry() noexcept {
    return entryDepth > 0;
}

GuiEntryScope::~GuiEntryScope() {
    --entryDepth;
    if (!outermost_) return;
    if (anyNoted) {
        anyNoted = false;
        Report(noted.empty() ? "native error" : noted.c_str());
        noted.clear();
    }
    // No raise may cross the GUI library's frames under this entry: a signal
    // caught inside goes back to the interpreter now that the entry's own
    // frames are gone.
    ruby::HandBackInterrupt();
}

void GuiEntryScope::NoteCurrentException() noexcept {
    ++caught;
    try {
        throw;
    } catch (const ruby::RubyError& error) {
        ruby::KeepInterrupt(error);
        Note(error.what());
    } catch (const std::exception& error) {
        Note(error.what());
    } catch (...) {
        Note("unknown native error");
    }
}

} // namespace orvelle

// A stand-in GUI library for the start-up's failure paths, built under the GUI library's file name: every entry point
// of the list, answering nothing (no helper object, no to every question). A build that must lack an entry point
// renames it with a compile definition (SendRenderQuestion=SendRenderQuestionNotExported), so the library shows
// every other one.
#include "GuiEntryPoints.h"
#include "Win32Library.h"

// The list names the parameters; nothing here reads them.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

template <class Result>
Result Nothing() {
    return Result();
}

} // namespace

#define FAKE_WIDGETS_ENTRY(name, need, result, parameters) \
    ORVELLE_EXPORT result name parameters {                \
        return Nothing<result>();                          \
    }
ORVELLE_GUI_ENTRY_POINTS(FAKE_WIDGETS_ENTRY)

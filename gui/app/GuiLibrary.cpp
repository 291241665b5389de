#include "GuiLibrary.h"

#include "SketchyWindow.h"
#include "ovController.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include <string>

namespace {

// Held weakly: each empties itself as its window goes, so neither window has to
// know of the library that made it.
wxWeakRef<ovController> controller;
wxWeakRef<SketchyWindow> hostWindow;

using EnumWindowsProc = win32::BOOL (*)(GtkWindow* window, void* user);

// The process's top-level windows, in the toolkit's order, until the callback stops.
void EnumWindows(EnumWindowsProc proc, void* user) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        if (!proc(GTK_WINDOW(item->data), user)) break;
    g_list_free(windows);
}

win32::BOOL FindHostWindowProc(GtkWindow* window, void*) {
    const char* title = gtk_window_get_title(window);
    if (!title || !TitleNamesHost(title)) return 1;
    GtkWidget* widget = GTK_WIDGET(window);
    if (!gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
    // A controller made again after KillGui keeps the wrapper it had.
    GdkWindow* native = gtk_widget_get_window(widget);
    if (!hostWindow || hostWindow->GetHostHandle() != native) hostWindow = new SketchyWindow(native);
    controller = new ovController(hostWindow);
    wxTheApp->SetTopWindow(controller);
    controller->Show(false);
    return 0;
}

bool Start() {
    int argc = 0;
    wxChar* argv[] = {nullptr};
    if (!wxEntryStart(argc, argv)) return false;
    if (wxTheApp && wxTheApp->CallOnInit()) return true;
    wxEntryCleanup();
    return false;
}

void Stop() {
    // The controller saves the options and layouts as it goes. Left to the
    // toolkit's clean-up, a failed save was logged after the application
    // object was gone, into a log target that shows a box and crashed making
    // it: the controller goes first, while the host's error output takes what
    // it says.
    wxLog::SetActiveTarget(new wxLogStderr);
    delete controller.get();
    wxEntryCleanup();
}

} // namespace

win32::BOOL DllMain(win32::HMODULE instance, win32::DWORD reason, void*) {
    return ProcessDllNotification(instance, reason) ? 1 : 0;
}

bool ProcessDllNotification(win32::HMODULE, win32::DWORD reason) {
    if (reason == win32::DLL_PROCESS_ATTACH) return Start();
    if (reason == win32::DLL_PROCESS_DETACH) Stop();
    return true;
}

ovController* GetController() {
    if (!wxTheApp) return nullptr;
    // A controller that KillGui closed is only waiting for the next idle pass to go: whoever asks after it gets a new
    // one, as a host that opens a window again would, never the closing one (which would go with the request).
    if (controller && !wxTheApp->IsScheduledForDestruction(controller)) return controller;
    controller = nullptr;
    EnumWindows(FindHostWindowProc, nullptr);
    if (controller) return controller;
    controller = new ovController(nullptr);
    controller->Show(false);
    return controller;
}

SketchyWindow* GetHostWindow() {
    return hostWindow;
}

bool TitleNamesHost(std::string_view title) {
    // The search covers what a 1024-character title buffer holds.
    const wxString text = wxString::FromUTF8(title.data(), title.size()).Left(1023);
    return text.Find("SketchUp") != wxNOT_FOUND;
}

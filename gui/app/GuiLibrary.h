#pragma once
// The GUI library's entry: starting and stopping the toolkit inside the host,
// finding the host's main window and the one controller every export uses.

#include "Win32Library.h"

#include <string_view>

class ovController;
class SketchyWindow;

// The library's entry point: attach starts the toolkit (a false answer fails
// the load), detach closes the controller and stops the toolkit.
ORVELLE_EXPORT win32::BOOL DllMain(win32::HMODULE instance, win32::DWORD reason, void* reserved);
bool ProcessDllNotification(win32::HMODULE instance, win32::DWORD reason);

// The controller, made on the first call: a child of the host's main window
// when one is found, else without a parent. Null when the toolkit is not running.
ovController* GetController();
// The host's main window, or null when none was found.
SketchyWindow* GetHostWindow();

// Whether a window title (UTF-8) names the host's main window: "SketchUp",
// letter case as written, within its first 1023 characters.
bool TitleNamesHost(std::string_view title);

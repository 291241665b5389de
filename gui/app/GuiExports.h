#pragma once
// The GUI library's entry points, with C linkage, as the extension binds them by name. Every one reaches the single
// controller. The list, with what each entry point does, is GuiEntryPoints.h.

#include "GuiEntryPoints.h"
#include "Win32Library.h"

#define ORVELLE_GUI_EXPORT_DECLARATION(name, need, result, parameters) ORVELLE_EXPORT result name parameters;
ORVELLE_GUI_ENTRY_POINTS(ORVELLE_GUI_EXPORT_DECLARATION)
#undef ORVELLE_GUI_EXPORT_DECLARATION

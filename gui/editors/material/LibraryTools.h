#pragma once
// The material editor's two tools that bring material data in from files:
// installing a zipped engine material library, and importing the attribute
// dictionaries of the modeller's material files onto the model's materials.

#include <wx/string.h>

#include <functional>

class ovLibraryIconic;
class wxWindow;

namespace orvelle::iface {
class ISketchupContext;
}

// Asks for the archive, then installs it (below). Nothing happens when the
// user cancels.
void InstallLibrary(wxWindow* parent, orvelle::iface::ISketchupContext* context, ovLibraryIconic* libraryTab);
// Installs the archive into the per-user "Materials" folder, registers it with
// the engine material libraries, remakes the library tab's pages and says how
// it went. True when the library was installed.
bool InstallLibraryFile(wxWindow* parent, const wxString& zipPath, orvelle::iface::ISketchupContext* context,
                        ovLibraryIconic* libraryTab);

// Asks for a folder, then imports from it (below).
void ImportMaterialAttributes(wxWindow* parent, orvelle::iface::ISketchupContext* context,
                              const std::function<void()>& showImported = {});
// Imports every material file of the folder in one undo step, runs `showImported` (the windows show what the model
// now holds) and says how many were read. Answers that number.
int ImportMaterialAttributesFrom(wxWindow* parent, const wxString& folder, orvelle::iface::ISketchupContext* context,
                                 const std::function<void()>& showImported = {});

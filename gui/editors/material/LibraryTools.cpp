/*
 * Runs the material editor's two import tools: installing a zipped library and importing
 * material-file attributes from a folder. Each dialog-driven entry point only picks a path and
 * passes it to its worker, which does the job and reports through a modal message. Installing
 * unpacks into the per-user install folder, has the engine library scan the new folder, then
 * rebuilds the library tab. Importing runs as one undoable edit, then lets the caller refresh its
 * windows.
 */
#include "LibraryTools.h"

#include "FileDialogs.h"
#include "ILibrary.h"
#include "ISketchupContext.h"
#include "LibraryArchive.h"
#include "PathsManager.h"
#include "SkmImport.h"
#include "UndoableEdit.h"
#include "ovLibraryIconic.h"
#include "ovMessageDialog.h"

#include <wx/dirdlg.h>
#include <wx/filename.h>

void InstallLibrary(wxWindow* parent, orvelle::iface::ISketchupContext* context, ovLibraryIconic* libraryTab) {
    PathsManager* paths = PathsManager::Get();
    // Without a paths manager the dialog opens with no starting folder.
    const wxString start = paths ? paths->GetLastDirectory(wxEmptyString, "Library") : wxString();
    const wxString chosen = ShowOpenFileDialog(parent, _("Install Material Library..."), start, wxEmptyString,
                                               "Zip (*.zip)|*.zip|All (*.*)|*.*");
    if (chosen.empty()) return;
    InstallLibraryFile(parent, chosen, context, libraryTab);
}

bool InstallLibraryFile(wxWindow* parent, const wxString& zipPath, orvelle::iface::ISketchupContext* context,
                        ovLibraryIconic* libraryTab) {
    PathsManager* paths = PathsManager::Get();
    // Remembered before installing, so the next dialog starts here even when this install fails.
    if (paths) paths->SetLastDirectory("Library", zipPath);
    // Installed libraries must outlive the session: the temporary folder is
    // emptied at every start.
    const wxString target = paths ? paths->GetLibraryInstallDir() : wxString();
    // Shown only when no install folder exists; a failing ExtractLibraryArchive puts its own
    // reason here.
    wxString problem = _("there is no per-user data folder to install into");
    const wxString folder = target.empty() ? wxString() : ExtractLibraryArchive(zipPath, target, {}, &problem);
    orvelle::iface::ILibrary* library = context ? context->GetLibrary() : nullptr;
    // The path and reason are added only when extraction failed, since otherwise problem holds no
    // reason for this failure.
    if (folder.empty() || !library) {
        wxString text = _("An error occurred attempting to install the specified library.");
        if (folder.empty()) text << "\n" << zipPath << "\n" << problem;
        ovMessageDialog failed(parent, wxID_ANY, _("Install Failed..."), text, wxOK);
        failed.ShowModal();
        return false;
    }
    // The tab is rebuilt after the scan so its pages include the new library.
    library->ScanFolder(folder.wc_str());
    if (libraryTab) libraryTab->RebuildPages(library);
    ovMessageDialog installed(parent, wxID_ANY, _("Library Installed..."), _("Material library has been installed."),
                              wxOK);
    installed.ShowModal("LibraryInstalled");
    return true;
}

void ImportMaterialAttributes(wxWindow* parent, orvelle::iface::ISketchupContext* context,
                              const std::function<void()>& showImported) {
    wxDirDialog dialog(parent, _("Select the directory to import..."), wxEmptyString, wxDD_DEFAULT_STYLE,
                       wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    if (dialog.ShowModal() != wxID_OK) return;
    ImportMaterialAttributesFrom(parent, dialog.GetPath(), context, showImported);
}

int ImportMaterialAttributesFrom(wxWindow* parent, const wxString& folder, orvelle::iface::ISketchupContext* context,
                                 const std::function<void()>& showImported) {
    // The whole folder import is one undo step; its count is what ImportSkmFolder returns.
    const int count = UndoableEdit("(ov) Import SketchUp Material Attributes", context,
                                   [&] { return ImportSkmFolder(folder, context); });
    if (showImported) showImported();
    ovMessageDialog done(parent, wxID_ANY, _("SketchUp attributes imported..."),
                         wxString::Format("%d", count) + _(" materials imported."), wxOK);
    done.ShowModal("ImportAttributes");
    return count;
}

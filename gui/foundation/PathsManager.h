#pragma once
// The GUI library's folders, its search list for resource files and the
// folders that file dialogs last used. One per loaded library, made by the
// helper's Initialise.

#include "reference_data.h"

#include <wx/filefn.h>
#include <wx/string.h>

#include <map>

class PathsManager : public reference_data {
public:
    // Makes the instance on the first call; every call sets the folders. Each
    // folder is expected with a trailing separator.
    static void Create(const wxString& plugin_folder, const wxString& user_data_folder, const wxString& common_folder,
                       const wxString& temp_folder);
    // Null until Create has run. Callers take no reference.
    static PathsManager* Get();

    void SetFolders(const wxString& plugin_folder, const wxString& user_data_folder, const wxString& common_folder,
                    const wxString& temp_folder);
    wxString GetUserDataDir() const { return userDataFolder; }
    wxString GetPluginDir() const { return pluginFolder; }
    wxString GetConfigDir() const { return commonFolder; }
    // Empty when the temporary folder could not be made.
    wxString GetTempDir() const { return tempFolder; }
    // Where installed material libraries live: the temporary folder is emptied
    // at every start, the user data folder is not.
    wxString GetLibraryInstallDir() const { return userDataFolder.empty() ? wxString() : userDataFolder + "Materials"; }

    // The first folder of the search list holding the file; empty when none.
    wxString FindValidPath(const wxString& file) const;
    // A stored path made usable here: itself when the file exists, else looked
    // up on the search list, also after cutting everything up to the last
    // "Orvelle" (a path into another installation's product folder); empty
    // when the file is found nowhere.
    wxString ResolvePath(const wxString& path) const;

    wxString GetNamedPath(const wxString& key) const;
    void SetLastDirectory(const wxString& key, const wxString& chosen_path);
    // The folder of the current path when it exists, else the one remembered
    // under the key, else empty.
    wxString GetLastDirectory(const wxString& current_path, const wxString& key) const;

private:
    PathsManager() = default;

    wxPathList searchList;
    wxString userDataFolder;
    wxString pluginFolder;
    wxString commonFolder;
    wxString tempFolder;
    std::map<wxString, wxString> rememberedFolders;
};

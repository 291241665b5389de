/*
 * Keeps one PathsManager per loaded library, made by Create and read through Get. It holds four
 * folders, a search list seeded with the plugin folder, and folders remembered by key for file
 * dialogs. ResolvePath tries a path as given, then on the search list, then with everything up to
 * the last "Orvelle" cut off.
 */
#include "PathsManager.h"

#include <wx/filename.h>

namespace {

// The library's one instance; this pointer holds its reference until unload.
reference_pointer<PathsManager> instance;

const wxString kProductFolder = "Orvelle";

// The folder part of a path, with its volume.
wxString FolderOf(const wxString& path) {
    wxFileName name(path);
    // For example, "~/a/../b/c.png" becomes absolute, with the tilde and dots expanded, giving the
    // home folder's "b".
    name.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_TILDE | wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetPath(wxPATH_GET_VOLUME);
}

} // namespace

void PathsManager::Create(const wxString& plugin_folder, const wxString& user_data_folder,
                          const wxString& common_folder, const wxString& temp_folder) {
    // Only the first call allocates; later calls just set the folders again.
    if (!instance) instance = new PathsManager;
    instance->SetFolders(plugin_folder, user_data_folder, common_folder, temp_folder);
}

PathsManager* PathsManager::Get() {
    return instance.get();
}

void PathsManager::SetFolders(const wxString& plugin_folder, const wxString& user_data_folder,
                              const wxString& common_folder, const wxString& temp_folder) {
    // Each call with a non-empty plugin folder appends it to the search list.
    if (!plugin_folder.empty()) searchList.Add(plugin_folder);
    pluginFolder = plugin_folder;
    userDataFolder = user_data_folder;
    commonFolder = common_folder;
    tempFolder = temp_folder;
}

wxString PathsManager::FindValidPath(const wxString& file) const {
    return searchList.FindValidPath(file);
}

wxString PathsManager::ResolvePath(const wxString& path) const {
    if (path.empty() || wxFileName::FileExists(path)) return path;
    wxString result = path;
    if (!wxIsAbsolutePath(result)) result = FindValidPath(result);
    if (!wxFileName::FileExists(result)) {
        wxString rest = path;
        // Cuts after each match until none is left. For example, "C:\x\Orvelle\Materials\m.png"
        // becomes "\Materials\m.png", and then "Materials/m.png".
        for (int at = rest.Find(kProductFolder); at != wxNOT_FOUND; at = rest.Find(kProductFolder))
            rest = rest.Mid(static_cast<size_t>(at) + kProductFolder.length());
        // Stored paths may come from Windows; what is left is relative to a product folder.
        rest.Replace("\\", "/");
        while (rest.StartsWith("/")) rest.Remove(0, 1);
        result = rest.empty() ? wxString() : FindValidPath(rest);
    }
    return wxFileName::FileExists(result) ? result : wxString();
}

wxString PathsManager::GetNamedPath(const wxString& key) const {
    auto found = rememberedFolders.find(key);
    return found == rememberedFolders.end() ? wxString() : found->second;
}

void PathsManager::SetLastDirectory(const wxString& key, const wxString& chosen_path) {
    // A path that is not a folder is stored as its containing folder.
    rememberedFolders[key] = wxFileName::DirExists(chosen_path) ? chosen_path : FolderOf(chosen_path);
}

wxString PathsManager::GetLastDirectory(const wxString& current_path, const wxString& key) const {
    wxString result = key.empty() ? wxString() : GetNamedPath(key);
    if (current_path.empty()) return result;
    const wxString folder = FolderOf(current_path);
    // The current path's folder takes precedence over the remembered one when the file or the
    // folder exists.
    if (wxFileName::FileExists(current_path) || wxFileName::DirExists(folder)) result = folder;
    return result;
}

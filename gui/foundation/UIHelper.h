#pragma once
// The helper object the extension calls directly: sets the GUI up on disk,
// finds and copies files, and scans material libraries for the extension.

#include "IUIHelper.h"

#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/intl.h>

#include <memory>

class wxXmlDocument;
class wxXmlNode;

class UIHelper : public orvelle::iface::IUIHelper {
public:
    UIHelper();
    ~UIHelper() override;

    void Initialise(const wchar_t* plugin_folder, wchar_t* buffer, int capacity) override;
    void ScanLibraries(orvelle::iface::ILibrary* library) override;
    void ScanLibrary(orvelle::iface::ILibrary* library, const wchar_t* folder) override;
    bool LoadObjectDescription(const wchar_t* file, const wchar_t* identifier) override;
    int GetFileCount() override;
    void GetFileName(int index, wchar_t* buffer, int capacity) override;
    void AddSearchPath(const wchar_t* folder) override;
    bool FindFile(const wchar_t* name, const wchar_t* base_file, wchar_t* buffer, int capacity,
                  bool search_paths) override;
    bool CopyFile(const wchar_t* source, const wchar_t* destination) override;

    // Deletes every file below the folder except the engine's in-progress image.
    static void CleanTempFolder(const wxString& folder);
    // Sets the interface language of an options index; false when the system
    // lacks the language or its catalogue is missing.
    bool SetLanguage(int index, const wxString& plugin_folder);
    void ScanLibraryFolder(orvelle::iface::ILibrary* library, const wxString& folder);

private:
    static wxXmlNode* FindObjectMaterial(wxXmlNode* node, const wxString& identifier);
    void CollectObjectFiles(const wxXmlNode* node, const wxString& base_folder);
    bool FindInSearchFolders(const wxString& file_name, wxString& found) const;
    void ReportLibrary(orvelle::iface::ILibrary* library, const wxString& file);

    std::unique_ptr<wxXmlDocument> descriptionDocument;
    wxArrayString collectedFiles;
    wxPathList searchPaths;
    std::unique_ptr<wxLocale> locale;
};

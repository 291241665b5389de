#pragma once
// The user's settings of the GUI library, kept in options.xml in the user
// data folder. An older options.txt is read once and converted.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>

class OptionsManager {
public:
    OptionsManager() = default;
    virtual ~OptionsManager() = default;

    // The library's store, made with the defaults on first use.
    static OptionsManager& Get();

    // Back to the defaults, with the folders that depend on the plug-in and
    // common folders (an empty common folder gives no common library folder).
    void SetDefaults(const wxString& plugin_folder, const wxString& common_folder);
    // Defaults, then options.xml; false (defaults kept) when it cannot be read.
    bool Load(const wxString& file, const wxString& plugin_folder, const wxString& common_folder);
    // Defaults, then the old options.txt.
    bool LoadLegacy(const wxString& file, const wxString& plugin_folder, const wxString& common_folder);
    // False when the file could not be written; the previous file is then
    // kept, and the problem, when asked for, says why.
    bool Save(const wxString& file, wxString* problem = nullptr) const;

    // -1 when no answer is remembered for the key.
    int GetDialogAnswer(const wxString& key) const;
    void SetDialogAnswer(const wxString& key, int answer);
    void ClearDialogAnswers() { dialogAnswers.clear(); }

    // At least 1.
    int GetThreadCount() const;

    // The integer text of both files: optional blanks and sign, then digits;
    // what follows is ignored. False (value untouched) without a digit or
    // outside the int range.
    static bool ParseInteger(const wxString& text, int& value);
    static wxString FormatInteger(int value);

    // What the user added; the options window replaces these lists whole.
    wxArrayString previewScenes;
    wxArrayString presets;
    wxArrayString libraries;

    int GetPreviewSceneCount() const { return static_cast<int>(previewScenes.size()); }
    int GetPresetCount() const { return static_cast<int>(presets.size()); }
    int GetLibraryCount() const { return static_cast<int>(libraries.size()); }
    // Empty for an index outside the list.
    wxString GetPreviewScene(int index) const { return Entry(previewScenes, index); }
    wxString GetPresetDirectory(int index) const { return Entry(presets, index); }
    wxString GetLibraryDirectory(int index) const { return Entry(libraries, index); }

    // Made by SetDefaults; never written to the file.
    const wxArrayString& GetBuiltInPreviewScenes() const { return builtInPreviewScenes; }
    wxString GetDefaultPresetDirectory() const { return defaultPresetFolder; }
    wxString GetDefaultLibraryDirectory() const { return defaultLibraryFolder; }
    wxString GetCommonLibraryDirectory() const { return commonLibraryFolder; }

    // The file of automatic saves; in memory only.
    wxString GetSaveFileName() const { return saveFileName; }
    void SetSaveFileName(const wxString& file) { saveFileName = file; }

    bool ForceMaxThreads = true;
    int UserThreads = 1;
    int Appearance = 0;
    int PreviewSelect = 0;
    int SaveMethod = 0;
    int Language = 0;

private:
    static wxString Entry(const wxArrayString& list, int index);
    void ScanPreviewScenes(const wxString& plugin_folder);
    void ReadElement(const wxString& name, const wxString& value, const wxString& key);
    void ReadLegacyLine(const wxString& line);

    wxString defaultPresetFolder;
    wxArrayString builtInPreviewScenes;
    wxString defaultLibraryFolder;
    wxString commonLibraryFolder;
    std::map<wxString, int> dialogAnswers;
    wxString saveFileName;
};

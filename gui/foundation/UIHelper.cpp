#include "UIHelper.h"

#include "DataFolders.h"
#include "FileReplacement.h"
#include "FreeImageModule.h"
#include "LanguageFile.h"
#include "LayoutManager.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "SavedPictures.h"
#include "XmlFiles.h"
#include "ILibrary.h"
#include "ovLanguages.h"
#include "ovMessageDialog.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/xml/xml.h>

// After the toolkit: FreeImage declares Windows types of its own.
#include <FreeImage.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

namespace {

const wxString kInProgressImage = "tmp_inprogress_image.png";

// At most capacity - 1 characters, then zeros up to the capacity.
void CopyToBuffer(const wxString& text, wchar_t* buffer, int capacity) {
    if (!buffer || capacity <= 0) return;
    const std::wstring wide = text.ToStdWstring();
    const size_t limit = static_cast<size_t>(capacity) - 1;
    const size_t length = std::min(wide.size(), limit);
    std::copy_n(wide.data(), length, buffer);
    std::fill(buffer + length, buffer + capacity, L'\0');
}

wxString FromWide(const wchar_t* text) {
    return text ? wxString(text) : wxString();
}

wxString WithTrailingSeparator(const wxString& folder) {
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last())) return folder;
    return folder + wxFileName::GetPathSeparator();
}

wxString InFolder(const wxString& folder, const wxString& name) {
    return wxFileName(folder, name).GetFullPath();
}

// The last component of a path, whichever separator the path was stored with.
wxString BareFileName(const wxString& path) {
    return path.AfterLast('/').AfterLast('\\');
}

// The file name in the folder of the base file (the model beside its textures).
wxString FindBeside(const wxString& base_file, const wxString& file_name) {
    if (base_file.empty() || file_name.empty()) return {};
    wxFileName beside(base_file);
    beside.SetFullName(file_name);
    return beside.FileExists() ? beside.GetFullPath() : wxString();
}

// Makes the folder with any missing parents; on failure says so in the log
// and answers empty. Start-up goes on without it: a modal box here would stop
// the host until someone answers it.
wxString MakeDataFolder(const wxString& path) {
    if (wxFileName::DirExists(path) || wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) return path;
    wxLogError("%s", wxString(_("Unable to create directory at:")) + " " + path);
    return {};
}

// The per-user folder, or empty with the reason it cannot be made.
wxString MakeUserFolder(const wxString& path, wxString& reason) {
    std::error_code error;
    const std::filesystem::path folder(std::string(path.fn_str()));
    if (std::filesystem::is_directory(folder, error) || std::filesystem::create_directories(folder, error)) return path;
    reason = error ? wxString(error.message()) : wxString("it is not a folder");
    return {};
}

// Said in the log and in a box that does not stop start-up (when there is a
// screen to show it on).
void TellAtStart(const wxString& caption, const wxString& text) {
    wxLogError("%s", text);
    if (!wxTheApp || !wxTheApp->IsGUI()) return;
    auto* box = new ovMessageDialog(nullptr, wxID_ANY, caption, text, wxOK);
    box->ShowModeless();
}

void TellNoUserFolder(const wxString& path, const wxString& reason) {
    TellAtStart(_("No data folder..."),
                wxString::Format(_("No per-user data folder: %s cannot be made (%s). Options, window layouts and "
                                   "installed material libraries are not kept; the pictures and render presets "
                                   "of the plug-in folder are used."),
                                 path, reason));
}

// A store written at start (made or converted) that the disk refused.
void SaveAtStart(const wxString& file, const std::function<bool(wxString*)>& save) {
    wxString problem;
    if (save(&problem)) return;
    TellAtStart(_("Settings not saved..."),
                wxString::Format(_("%s could not be written (%s); the settings of this session will not be kept."),
                                 file, problem));
}

// What writes of ours killed midway left in the folders only we write to.
void RemoveLeftovers(const wxString& user_folder) {
    wxArrayString stores;
    stores.Add("options.xml");
    stores.Add("layouts.dat");
    stores.Add("pictures.dat");
    FileReplacement::RemoveLeftovers(user_folder, stores);
    FileReplacement::RemoveLeftovers(InFolder(user_folder, "Materials"));
}

// The all-users folder is the administrator's to make: used when present, never
// made here (a start as root would otherwise leave an empty one in the system's
// configuration). Why there is none is told once the user's language is known.
wxString FindCommonFolder(const char*& whyNone, wxString& path) {
    path = DataFolders::CommonDataFolder();
    if (!wxFileName::DirExists(path)) {
        whyNone = wxTRANSLATE("No all-users folder at %s; only the per-user folder is used.");
        return {};
    }
    if (!wxFileName::IsDirReadable(path)) {
        whyNone = wxTRANSLATE("The all-users folder %s cannot be read; only the per-user folder is used.");
        return {};
    }
    return path;
}

void OnFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
    wxString text(message ? message : "", *wxConvCurrent);
    if (format != FIF_UNKNOWN) text << " (for type: " << static_cast<int>(format) << ")";
    wxLogError("%s", text);
}

void LoadOptions(const wxString& user_folder, const wxString& plugin_folder, const wxString& common_folder) {
    OptionsManager& options = OptionsManager::Get();
    if (user_folder.empty()) {
        options.SetDefaults(plugin_folder, common_folder);
        return;
    }
    const wxString xml = InFolder(user_folder, "options.xml");
    const wxString txt = InFolder(user_folder, "options.txt");
    if (wxFileName::FileExists(xml)) {
        // The quit's save would replace the user's file with the defaults.
        if (!options.Load(xml, plugin_folder, common_folder)) XmlFiles::KeepBrokenCopy(xml);
    } else if (wxFileName::FileExists(txt)) {
        options.LoadLegacy(txt, plugin_folder, common_folder);
        SaveAtStart(xml, [&](wxString* problem) { return options.Save(xml, problem); });
    } else {
        options.SetDefaults(plugin_folder, common_folder);
        SaveAtStart(xml, [&](wxString* problem) { return options.Save(xml, problem); });
    }
}

void LoadLayouts(const wxString& user_folder) {
    const wxString file = InFolder(user_folder, "layouts.dat");
    const bool exists = wxFileName::FileExists(file);
    if (LayoutManager::Get().Load(file)) return;
    if (exists) XmlFiles::KeepBrokenCopy(file);
    SaveAtStart(file, [&](wxString* problem) { return LayoutManager::Get().Save(file, problem); });
}

void StartFreeImage() {
    GetFreeImageModule();
    FreeImage_Initialise(FALSE);
    GetFreeImageModule();
    FreeImage_SetOutputMessage(OnFreeImageMessage);
}

// Calls back for each non-empty line of a text file in any byte-order mark.
template <class Use>
void ForEachLine(const wxString& file, Use use) {
    wxTextFile text;
    if (!wxFileName::FileExists(file) || !text.Open(file)) return;
    for (size_t line = 0; line < text.GetLineCount(); ++line)
        if (!text[line].empty()) use(text[line]);
}

// The toolkit trusts a catalogue's contents: each file it may read for the language is
// checked first (the full name's folder and the language's alone, with or without
// LC_MESSAGES).
bool LanguageFilesAreSound(const wxString& languages, int index) {
    const wxString canonical = wxLocale::GetLanguageCanonicalName(ovLanguages::ToolkitLanguage(index));
    for (const wxString& name : {canonical, canonical.BeforeFirst('_')})
        for (const char* sub : {"", "LC_MESSAGES"}) {
            wxFileName file(InFolder(InFolder(languages, name), sub), "orvelle.mo");
            if (!file.FileExists()) continue;
            wxString problem;
            if (LanguageFile::CheckFile(file.GetFullPath(), problem)) continue;
            wxLogError("The language file \"%s\" is damaged (%s): the interface stays in English.", file.GetFullPath(),
                       problem);
            return false;
        }
    return true;
}

} // namespace

UIHelper::UIHelper() = default;
UIHelper::~UIHelper() = default;

void UIHelper::Initialise(const wchar_t* plugin_folder, wchar_t* buffer, int capacity) {
    wxString plugin = FromWide(plugin_folder);
    wxString problem;
    wxString user = MakeUserFolder(DataFolders::UserDataFolder(), problem);
    const char* whyNoCommon = nullptr;
    wxString commonPath;
    wxString common = FindCommonFolder(whyNoCommon, commonPath);
    if (!user.empty()) RemoveLeftovers(user);
    // The pictures are where the user keeps them: only what was left beside the ones we wrote goes.
    SavedPictures::Get().Open(user.empty() ? wxString() : InFolder(user, "pictures.dat"));
    LoadOptions(user, plugin, common);
    SetLanguage(OptionsManager::Get().Language, plugin);
    // The log starts in the user's language, which the options name.
    if (auto* window = dynamic_cast<wxLogWindow*>(wxLog::GetActiveTarget()))
        window->GetFrame()->SetTitle(_("Log Window"));
    wxLogMessage(_("Log Started."));
    if (whyNoCommon) wxLogMessage(wxGetTranslation(whyNoCommon), commonPath);
    StartFreeImage();
    if (user.empty()) {
        TellNoUserFolder(DataFolders::UserDataFolder(), problem);
        CopyToBuffer(wxEmptyString, buffer, capacity);
        // The plug-in folder's pictures and presets are found without one.
        PathsManager::Create(WithTrailingSeparator(plugin), wxString(), WithTrailingSeparator(common), wxString());
        return;
    }

    wxString temp = MakeDataFolder(InFolder(user, "temp"));
    if (temp.empty())
        wxLogError("Unable to create temp data folder; textures cannot be prepared for the engine.");
    else
        CleanTempFolder(temp);

    user = WithTrailingSeparator(user);
    temp = WithTrailingSeparator(temp);
    CopyToBuffer(temp, buffer, capacity);
    plugin = WithTrailingSeparator(plugin);
    common = WithTrailingSeparator(common);
    PathsManager::Create(plugin, user, common, temp);
    LoadLayouts(user);
}

void UIHelper::CleanTempFolder(const wxString& folder) {
    wxArrayString files;
    // Links are not followed: nothing outside the folder may be deleted.
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
    for (const wxString& file : files)
        if (!file.EndsWith(kInProgressImage)) wxRemoveFile(file);
}

bool UIHelper::SetLanguage(int index, const wxString& plugin_folder) {
    // The numbers the user reads and types follow the user's regional settings;
    // data files use their own classic-locale conversions.
    const char* chosen = std::setlocale(LC_NUMERIC, "");
    const std::string numeric = chosen ? chosen : "C";
    wxLocale::AddCatalogLookupPathPrefix(InFolder(plugin_folder, "Languages"));
    if (index < 1) return true;
    if (ovLanguages::ToolkitLanguage(index) == wxLANGUAGE_ENGLISH) {
        wxLogMessage("Language %d is not known; English is used.", index);
        return false;
    }
    if (!LanguageFilesAreSound(InFolder(plugin_folder, "Languages"), index)) return false;
    locale = std::make_unique<wxLocale>();
    if (!locale->Init(ovLanguages::ToolkitLanguage(index), wxLOCALE_DONT_LOAD_DEFAULT)) {
        wxLogError(_("This language is not supported by the system."));
        locale.reset();
        std::setlocale(LC_NUMERIC, numeric.c_str());
        return false;
    }
    const bool found = locale->AddCatalog("orvelle");
    std::setlocale(LC_NUMERIC, numeric.c_str());
    return found;
}

void UIHelper::ScanLibraries(orvelle::iface::ILibrary* library) {
    const OptionsManager& options = OptionsManager::Get();
    ScanLibraryFolder(library, options.GetDefaultLibraryDirectory());
    ScanLibraryFolder(library, options.GetCommonLibraryDirectory());
    if (const PathsManager* paths = PathsManager::Get()) ScanLibraryFolder(library, paths->GetLibraryInstallDir());
    for (const wxString& folder : options.libraries) ScanLibraryFolder(library, folder);
}

void UIHelper::ScanLibrary(orvelle::iface::ILibrary* library, const wchar_t* folder) {
    ScanLibraryFolder(library, FromWide(folder));
}

// A library Metal is the file Metal.xml (any letter case of the name, but the
// extension exactly "xml") in a folder of the same name.
void UIHelper::ScanLibraryFolder(orvelle::iface::ILibrary* library, const wxString& folder) {
    if (!library || folder.empty() || !wxFileName::DirExists(folder)) return;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
    // Sorted, so that library indices do not depend on the order of the disk.
    files.Sort();
    for (const wxString& file : files) {
        const wxFileName name(file);
        if (name.GetExt() != "xml" || name.GetDirCount() == 0) continue;
        if (!name.GetName().IsSameAs(name.GetDirs().Last(), false)) continue;
        ReportLibrary(library, file);
    }
}

void UIHelper::ReportLibrary(orvelle::iface::ILibrary* library, const wxString& file) {
    const wxFileName path(file);
    const wxString name = path.GetName();
    const int index = library->AddLibrary(file.wc_str(), name.wc_str());
    if (index < 0) return;
    ForEachLine(InFolder(path.GetPath(), name + ".names"),
                [&](const wxString& line) { library->AddMaterialName(index, line.wc_str()); });
    bool first = true;
    ForEachLine(InFolder(path.GetPath(), name + ".desc"), [&](const wxString& line) {
        if (first)
            library->SetLibraryDescription(index, line.wc_str());
        else
            library->AddMaterialDescription(index, line.wc_str());
        first = false;
    });
}

bool UIHelper::LoadObjectDescription(const wchar_t* file, const wchar_t* identifier) {
    const wxString path = FromWide(file);
    if (path.empty() || !wxFileName::FileExists(path)) return false;
    descriptionDocument = std::make_unique<wxXmlDocument>();
    if (!XmlFiles::Load(*descriptionDocument, path)) return false;
    collectedFiles.Clear();
    wxXmlNode* model = FindObjectMaterial(descriptionDocument->GetRoot(), FromWide(identifier));
    if (!model) return false;
    wxFileName base = wxFileName::DirName(wxFileName(path).GetPath());
    base.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    CollectObjectFiles(model, base.GetPath());
    return true;
}

namespace {

bool IsObjectOfType(const wxXmlNode* node, const wxString& type) {
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == "Object" &&
           node->GetAttribute("Type", wxEmptyString) == type;
}

} // namespace

// A Model decides by its first Material child alone; other nodes search
// their children in document order.
wxXmlNode* UIHelper::FindObjectMaterial(wxXmlNode* node, const wxString& identifier) {
    if (IsObjectOfType(node, "Model")) {
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (IsObjectOfType(child, "Material"))
                return child->GetAttribute("Identifier", wxEmptyString) == identifier ? node : nullptr;
    }
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (wxXmlNode* found = FindObjectMaterial(child, identifier)) return found;
    return nullptr;
}

void UIHelper::CollectObjectFiles(const wxXmlNode* node, const wxString& base_folder) {
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        const wxString value = child->GetAttribute("Value", wxEmptyString);
        const bool names_file = child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "Parameter" &&
                                child->GetAttribute("Name", wxEmptyString) == "Filename" && !value.empty();
        if (names_file) {
            wxString found;
            if (wxFileName::FileExists(value))
                found = value;
            else if (wxFileName::FileExists(InFolder(base_folder, BareFileName(value))))
                found = InFolder(base_folder, BareFileName(value));
            if (!found.empty() && collectedFiles.Index(found) == wxNOT_FOUND) collectedFiles.Add(found);
        }
        CollectObjectFiles(child, base_folder);
    }
}

int UIHelper::GetFileCount() {
    return static_cast<int>(collectedFiles.size());
}

void UIHelper::GetFileName(int index, wchar_t* buffer, int capacity) {
    if (index < 0 || index >= GetFileCount()) {
        wxLogMessage("No collected file number %d (there are %d).", index, GetFileCount());
        CopyToBuffer(wxEmptyString, buffer, capacity);
        return;
    }
    CopyToBuffer(collectedFiles[static_cast<size_t>(index)], buffer, capacity);
}

void UIHelper::AddSearchPath(const wchar_t* folder) {
    const wxString path = FromWide(folder);
    if (!path.empty()) searchPaths.Add(path);
}

bool UIHelper::FindFile(const wchar_t* name, const wchar_t* base_file, wchar_t* buffer, int capacity,
                        bool search_paths) {
    const wxString wanted = FromWide(name);
    if (wanted.empty()) return false;
    const wxString file_name = BareFileName(wanted);
    wxString found = wxFileName::FileExists(wanted) ? wxFileName(wanted).GetFullPath() : wxString();
    if (found.empty()) found = FindBeside(FromWide(base_file), file_name);
    if (found.empty() && !file_name.empty()) found = searchPaths.FindAbsoluteValidPath(file_name);
    if (found.empty() && search_paths && !file_name.empty()) FindInSearchFolders(file_name, found);
    if (found.empty()) return false;
    CopyToBuffer(found, buffer, capacity);
    return true;
}

// Names made on a case-blind file system may differ in case from the file on
// disk; the search folders are listed for such a file.
bool UIHelper::FindInSearchFolders(const wxString& file_name, wxString& found) const {
    for (const wxString& folder : searchPaths) {
        wxDir listing;
        if (!wxFileName::DirExists(folder) || !listing.Open(folder)) continue;
        wxString entry;
        for (bool more = listing.GetFirst(&entry, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
             more = listing.GetNext(&entry)) {
            if (!entry.IsSameAs(file_name, false)) continue;
            found = InFolder(folder, entry);
            return true;
        }
    }
    return false;
}

// The destination may be a file of the user's (a texture beside a scene exported before):
// it is replaced whole or, when the copy fails, left as it was.
bool UIHelper::CopyFile(const wchar_t* source, const wchar_t* destination) {
    if (!source || !destination) return false;
    const wxString from(source), to(destination);
    std::ifstream in(static_cast<const char*>(from.fn_str()), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    wxString reason;
    if (!in.is_open() || in.bad())
        reason = wxString::Format("%s could not be read", from);
    else if (FileReplacement::Write(to, bytes.data(), bytes.size(), reason))
        return true;
    wxLogError("Unable to copy %s to %s (%s); the file on disk is left as it was.", from, to, reason);
    return false;
}

/*
 * Holds the GUI library's options in one store: folders and built-in preview scenes derived from
 * the plug-in and common folders, the user's folder and scene lists, single numeric settings and
 * dialog answers keyed by text. Load and LoadLegacy both reset through SetDefaults before reading,
 * the first from elements of an Options XML store, the second from key=value lines. Save writes
 * the same elements back through XmlFiles; derived folders and built-in scenes are never written.
 */
#include "OptionsManager.h"

#include "XmlFiles.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>

namespace {

bool IsSeparator(wxUniChar c) {
    return c == '/' || c == '\\';
}

// One trailing separator goes where the folder is the same without it: never
// from a root such as / or // or C:\ (there the separator is the folder), nor
// from a run of separators, which would then shorten at every start.
wxString StripOneTrailingSeparator(wxString folder) {
    // For "/a/b/" the last separator goes, while "/", "//", "C:\" and "/a//" come back unchanged;
    // a drive root is only a three-character text with a colon before the separator.
    if (folder.length() < 2 || !IsSeparator(folder.Last())) return folder;
    const wxUniChar before = folder[folder.length() - 2];
    const bool drive = folder.length() == 3 && before == ':';
    if (!IsSeparator(before) && !drive) folder.RemoveLast();
    return folder;
}

// A sub-folder of a folder, as a full path without a trailing separator.
wxString FolderInside(const wxString& folder, const wxString& name) {
    wxFileName path = wxFileName::DirName(folder);
    path.AppendDir(name);
    // A relative folder is resolved against the current working folder; the full path of a
    // directory ends in a separator, which is then stripped.
    path.MakeAbsolute();
    return StripOneTrailingSeparator(path.GetFullPath());
}

bool ContainsIgnoringCase(const wxArrayString& list, const wxString& text) {
    return std::any_of(list.begin(), list.end(), [&](const wxString& entry) { return entry.IsSameAs(text, false); });
}

wxXmlNode* ValueElement(const wxString& name, const wxString& value) {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    element->AddAttribute("value", value);
    return element;
}

} // namespace

OptionsManager& OptionsManager::Get() {
    static OptionsManager store;
    return store;
}

wxString OptionsManager::Entry(const wxArrayString& list, int index) {
    // A negative or past-the-end index gives an empty string.
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[static_cast<size_t>(index)];
}

void OptionsManager::SetDefaults(const wxString& plugin_folder, const wxString& common_folder) {
    *this = OptionsManager();
    defaultPresetFolder = FolderInside(plugin_folder, "RenderSettings");
    defaultLibraryFolder = FolderInside(plugin_folder, "Materials");
    if (!common_folder.empty()) commonLibraryFolder = FolderInside(common_folder, "Materials");
    ScanPreviewScenes(plugin_folder);
}

// Sorted, so that PreviewSelect names the same scene from one start to the next.
void OptionsManager::ScanPreviewScenes(const wxString& plugin_folder) {
    const wxString preview = FolderInside(plugin_folder, "Preview");
    wxDir folder;
    if (!wxDir::Exists(preview) || !folder.Open(preview)) return;
    wxArrayString scenes;
    wxString name;
    // Only the .xml files directly inside each sub-folder of Preview count; files in Preview
    // itself and in deeper folders are not looked at.
    for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = folder.GetNext(&name)) {
        wxDir scene_folder;
        const wxString path = FolderInside(preview, name);
        if (!scene_folder.Open(path)) continue;
        wxString file;
        for (bool found = scene_folder.GetFirst(&file, "*.xml", wxDIR_FILES); found;
             found = scene_folder.GetNext(&file))
            scenes.Add(wxFileName(path, file).GetFullPath());
    }
    scenes.Sort();
    for (const wxString& scene : scenes) builtInPreviewScenes.Add(scene);
}

bool OptionsManager::Load(const wxString& file, const wxString& plugin_folder, const wxString& common_folder) {
    SetDefaults(plugin_folder, common_folder);
    wxXmlDocument document;
    const wxXmlNode* root = XmlFiles::LoadStore(document, file, "Options", "an options file", "the defaults are used");
    if (!root) return false;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        wxString value;
        // Elements without a value attribute are skipped and a missing key reads as empty; a later
        // element of the same single-valued name wins.
        if (child->GetType() != wxXML_ELEMENT_NODE || !child->GetAttribute("value", &value)) continue;
        ReadElement(child->GetName(), value, child->GetAttribute("key", wxEmptyString));
    }
    return true;
}

void OptionsManager::ReadElement(const wxString& name, const wxString& value, const wxString& key) {
    if (name == "Library") {
        // Stripping first lets a stored folder with a trailing separator match the default one,
        // which SetDefaults derives again at every load and which is therefore left out of the
        // user's list; repeats of other folders are kept.
        const wxString folder = StripOneTrailingSeparator(value);
        if (folder != defaultLibraryFolder) libraries.Add(folder);
    } else if (name == "Preset") {
        const wxString folder = StripOneTrailingSeparator(value);
        if (folder != defaultPresetFolder) presets.Add(folder);
    } else if (name == "PreviewScene") {
        // Compared without case, so a built-in scene stored in other case is not copied into the
        // user's list.
        if (!ContainsIgnoringCase(builtInPreviewScenes, value)) previewScenes.Add(value);
    } else if (name == "ForceMaxThreads") {
        // Only the exact text true sets it; anything else, True included, clears it.
        ForceMaxThreads = value == "true";
    } else if (name == "Appearance") {
        ParseInteger(value, Appearance);
    } else if (name == "Dialog") {
        int answer = -1;
        // An empty key or the answer -1, which GetDialogAnswer already gives for a key without
        // one, stores nothing; other unreadable text stores -1.
        if (key.empty() || value == "-1") return;
        ParseInteger(value, answer);
        SetDialogAnswer(key, answer);
    } else if (name == "PreviewSelect") {
        int number = 0;
        // Unlike Appearance, unreadable text sets 0 here, as it does for SaveMethod.
        ParseInteger(value, number);
        PreviewSelect = number;
    } else if (name == "UserThreads") {
        ParseInteger(value, UserThreads);
    } else if (name == "Language") {
        ParseInteger(value, Language);
    } else if (name == "SaveMethod") {
        int number = 0;
        ParseInteger(value, number);
        SaveMethod = number;
    }
}

bool OptionsManager::LoadLegacy(const wxString& file, const wxString& plugin_folder, const wxString& common_folder) {
    SetDefaults(plugin_folder, common_folder);
    wxTextFile text;
    // A missing file returns false, but the defaults have been set already.
    if (!wxFileName::FileExists(file) || !text.Open(file)) return false;
    // Unlike Load, entries are taken as they stand: no separator stripping and no comparing with
    // the defaults or the built-in scenes.
    for (size_t line = 0; line < text.GetLineCount(); ++line) ReadLegacyLine(text[line]);
    // The default preset folder is added as a directory path, with its trailing separator.
    if (presets.empty()) presets.Add(wxFileName::DirName(defaultPresetFolder).GetFullPath());
    if (previewScenes.empty()) {
        wxFileName plugin = wxFileName::DirName(plugin_folder);
        plugin.MakeAbsolute();
        // Falls back to one scene path under the plug-in folder, whether or not that file exists.
        previewScenes.Add(plugin.GetFullPath() + "Preview/Studio - Basic/Studio - Basic.xml");
    }
    return true;
}

void OptionsManager::ReadLegacyLine(const wxString& line) {
    wxStringTokenizer pieces(line, "=", wxTOKEN_RET_EMPTY);
    // A line without '=' gives one piece and is skipped; the value ends at a second '=', so a=b=c
    // reads b.
    if (pieces.CountTokens() < 2) return;
    const wxString key = pieces.GetNextToken();
    const wxString value = pieces.GetNextToken();
    if (key == "Library") {
        libraries.Add(value);
    } else if (key == "Preset") {
        presets.Add(value);
    } else if (key == "Preview" || key == "PreviewScene") {
        previewScenes.Add(value);
    } else if (key == "ForceMaxThreads") {
        ForceMaxThreads = value == "true";
    } else if (key == "Appearance") {
        ParseInteger(value, Appearance);
    } else if (key.StartsWith("Dialog") && key.length() > 6) {
        int answer = -1;
        ParseInteger(value, answer);
        SetDialogAnswer(key.Mid(6), answer);
    } else if (key == "PreviewSelect") {
        int number = 0;
        ParseInteger(value, number);
        PreviewSelect = number;
    } else if (key == "UserThreads") {
        ParseInteger(value, UserThreads);
    }
}

namespace {

// A character XML cannot hold (a control character from an old text file)
// would make the whole file unreadable: that one value is left out, and said.
bool IsWritable(const wxString& text, const wxString& file) {
    if (XmlFiles::IsWritableText(text)) return true;
    wxLogWarning("An option holding a character an XML file cannot hold is left out of %s.", file);
    return false;
}

} // namespace

bool OptionsManager::Save(const wxString& file, wxString* problem) const {
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Options");
    wxXmlDocument document;
    document.SetRoot(root);
    auto addAll = [&](const char* name, const wxArrayString& values) {
        for (const wxString& value : values)
            if (IsWritable(value, file)) root->AddChild(ValueElement(name, value));
    };
    addAll("Library", libraries);
    addAll("Preset", presets);
    addAll("PreviewScene", previewScenes);
    root->AddChild(ValueElement("ForceMaxThreads", ForceMaxThreads ? "true" : "false"));
    root->AddChild(ValueElement("Appearance", FormatInteger(Appearance)));
    root->AddChild(ValueElement("PreviewSelect", FormatInteger(PreviewSelect)));
    root->AddChild(ValueElement("UserThreads", FormatInteger(UserThreads)));
    root->AddChild(ValueElement("Language", FormatInteger(Language)));
    root->AddChild(ValueElement("SaveMethod", FormatInteger(SaveMethod)));
    // In key order; only the key is checked, as the answer is written as a number.
    for (const auto& [key, answer] : dialogAnswers) {
        if (!IsWritable(key, file)) continue;
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Dialog");
        element->AddAttribute("key", key);
        element->AddAttribute("value", FormatInteger(answer));
        root->AddChild(element);
    }
    return XmlFiles::Write(document, file, problem);
}

int OptionsManager::GetDialogAnswer(const wxString& key) const {
    auto found = dialogAnswers.find(key);
    return found == dialogAnswers.end() ? -1 : found->second;
}

void OptionsManager::SetDialogAnswer(const wxString& key, int answer) {
    dialogAnswers[key] = answer;
}

int OptionsManager::GetThreadCount() const {
    // wxThread::GetCPUCount gives -1 when the count is unknown, and UserThreads may be 0 or
    // negative; the floor of 1 covers both.
    const int count = ForceMaxThreads ? wxThread::GetCPUCount() : UserThreads;
    return std::max(count, 1);
}

bool OptionsManager::ParseInteger(const wxString& text, int& value) {
    auto at = text.begin();
    while (at != text.end() && wxIsspace(*at)) ++at;
    bool negative = false;
    if (at != text.end() && (*at == '-' || *at == '+')) negative = *at++ == '-';
    long long number = 0;
    bool digits = false;
    for (; at != text.end() && *at >= '0' && *at <= '9'; ++at) {
        number = number * 10 + (*at - '0');
        // Stops at the first digit past INT_MAX + 1, so long digit runs never overflow long long;
        // INT_MAX + 1 itself is let through so that INT_MIN can be read.
        if (number > static_cast<long long>(INT_MAX) + 1) return false;
        digits = true;
    }
    if (negative) number = -number;
    // For "  -2147483648x" the digits give 2147483648, negated to INT_MIN, and x is ignored: true.
    // "+2147483648" stays positive and is refused, and "-" alone has no digit and is refused.
    if (!digits || number > INT_MAX || number < INT_MIN) return false;
    value = static_cast<int>(number);
    return true;
}

wxString OptionsManager::FormatInteger(int value) {
    return wxString::Format("%d", value);
}

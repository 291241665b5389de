#include "renderPresetPanel.h"

#include "ApplyWindowTextColour.h"
#include "ExpandedComboBox.h"
#include "IRender.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "RenderPageParts.h"
#include "UndoableEdit.h"
#include "renderSizesSimplePanel.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kPresetLength = 1024;
// Three rows of the preset tree: the selected preset and the folders above it. No more, so
// that the page fits the window's first size and the tree is not cut off below it.
constexpr int kTreeLeastHeight = 60;
constexpr long kChoiceStyle = wxTAB_TRAVERSAL | wxCB_READONLY;

// Absolute, without dots, tilde or doubled separators, so that paths compare as text.
wxString Normalised(const wxString& path) {
    if (path.empty()) return path;
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

wxString Resolved(const wxString& stored) {
    if (const PathsManager* paths = PathsManager::Get()) return paths->ResolvePath(stored);
    return wxFileName::FileExists(stored) ? stored : wxString();
}

// Names of the entries of one kind, by name with numbers in number order ("2" before
// "10"); none when the folder cannot be read. The toolkit's own complaint is kept out
// of the log: an unreadable preset folder is an ordinary case here.
wxArrayString Entries(const wxString& folder, const wxString& pattern, int kind) {
    wxArrayString names;
    wxLogNull quiet;
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder)) return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, kind); more; more = dir.GetNext(&name)) names.Add(name);
    std::sort(names.begin(), names.end(), [](const wxString& a, const wxString& b) {
        const int natural = wxCmpNaturalGeneric(a, b);
        return natural != 0 ? natural < 0 : a < b;
    });
    return names;
}

// Preset folders nest a few levels; a tree deeper than this is not one of them.
constexpr int kDeepestPresetFolder = 32;

std::filesystem::path RealFolder(const wxString& folder) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(folder.ToStdString(wxConvFile), error);
    return error ? std::filesystem::path() : real;
}

RenderSceneEntry* FolderEntry(wxTreeCtrl* tree, const wxTreeItemId& item) {
    return item.IsOk() ? dynamic_cast<RenderSceneEntry*>(tree->GetItemData(item)) : nullptr;
}

// Whether the folder is the one of the item or of a folder above it in the same
// preset folder: a link back up.
bool ShownAbove(wxTreeCtrl* tree, wxTreeItemId item, const std::filesystem::path& real) {
    for (; item.IsOk(); item = tree->GetItemParent(item)) {
        const RenderSceneEntry* entry = FolderEntry(tree, item);
        if (!entry || entry->GetFolder().empty()) return false;
        if (entry->GetRealFolder() == real) return true;
        if (entry->GetDepth() == 0) return false;
    }
    return false;
}

// Entries looked at to tell whether a folder not listed yet holds anything to show;
// past them it is taken to hold something.
constexpr int kLookAhead = 256;

// Whether opening the folder could show something: a sub-folder or a preset that is
// not hidden. A folder that cannot be read shows nothing, as when it is opened.
bool MayShowSomething(const wxString& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entry(folder.ToStdString(wxConvFile), error);
    for (int looked = 0; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (++looked > kLookAhead) return true;
        const fs::path name = entry->path().filename();
        if (name.string().starts_with('.')) continue;
        std::error_code kind;
        if (entry->is_directory(kind) || (name.extension() == ".xml" && entry->is_regular_file(kind))) return true;
    }
    return false;
}

bool Inside(const wxString& path, const wxString& folder) {
    return !path.empty() && path.StartsWith(folder + wxFILE_SEP_PATH);
}

wxTreeItemId ListFolder(wxTreeCtrl* tree, const wxTreeItemId& item, const wxString& selected) {
    RenderSceneEntry* entry = FolderEntry(tree, item);
    if (!entry || entry->GetFolder().empty() || entry->IsListed()) return {};
    entry->SetListed();
    const wxString folder = entry->GetFolder();
    const int depth = entry->GetDepth();
    wxTreeItemId found;
    const wxArrayString folders =
        depth < kDeepestPresetFolder ? Entries(folder, wxEmptyString, wxDIR_DIRS) : wxArrayString();
    for (const wxString& name : folders) {
        const wxString path = Normalised(folder + wxFILE_SEP_PATH + name);
        const std::filesystem::path real = RealFolder(path);
        if (real.empty() || ShownAbove(tree, item, real)) continue;
        const wxTreeItemId child = tree->AppendItem(item, name, -1, -1, new RenderSceneEntry(path, real, depth + 1));
        tree->SetItemHasChildren(child, MayShowSomething(path));
        if (Inside(selected, path)) {
            const wxTreeItemId inside = ListFolder(tree, child, selected);
            if (inside.IsOk()) found = inside;
        }
    }
    for (const wxString& name : Entries(folder, "*.xml", wxDIR_FILES)) {
        const wxString path = Normalised(folder + wxFILE_SEP_PATH + name);
        const wxTreeItemId child =
            tree->AppendItem(item, wxFileName(name).GetName(), -1, -1, new RenderSceneEntry(path, true));
        if (path == selected) found = child;
    }
    // The opener goes once the folder proves to show nothing.
    if (tree->GetChildrenCount(item, false) == 0) tree->SetItemHasChildren(item, false);
    return found;
}

} // namespace

wxTreeItemId AddPresetFolder(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& folder,
                             const wxString& selected) {
    const std::filesystem::path real = RealFolder(folder);
    if (real.empty()) return {};
    // The tree does not free the data an item had.
    delete tree->GetItemData(parent);
    tree->SetItemData(parent, new RenderSceneEntry(folder, real, 0));
    return ListFolder(tree, parent, selected);
}

void ListPresetFolder(wxTreeCtrl* tree, const wxTreeItemId& item) {
    ListFolder(tree, item, wxString());
}

renderPresetPanel::renderPresetPanel(wxWindow* parent, wxWindowID id)
    : ovPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    StartRenderPage(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddPageHeader(this, sizer, _("Select the method and dimensions for your render."), true);
    AddPageLine(this, sizer);
    // The size panel takes the height of its rows, no more: the preset tree
    // below must show on the page at the window's first size.
    sizes = new renderSizesSimplePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    sizes->SetBackgroundColour(RenderPageBackground());
    sizer->Add(sizes, 0, wxEXPAND, 0);
    AddPageLine(this, sizer);
    AddPageHeader(this, sizer, _("Select the method for saving your render."), true);

    saveMethod = new ExpandedComboBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kChoiceStyle);
    for (const wxString& entry : {_("Manual"), _("Automatically when finished."), _("Every 10 minutes, Overwrite"),
                                  _("Every hour, Overwrite"), _("Every hour, No overwrite")})
        saveMethod->Append(entry);
    saveMethod->SetSelection(0);
    saveMethod->SetToolTip(
        _("Save your render manually, automatically when complete, or progressively during render."));
    sizer->Add(saveMethod, 0, wxALL | wxEXPAND, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, _("Preset:"), wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 3);
    presetText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                wxDefaultValidator, "text");
    presetText->SetToolTip(_("Selected render preset"));
    row->Add(presetText, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);

    tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kTreeLeastHeight),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_THEME, wxDefaultValidator, "treeCtrl");
    tree->SetToolTip(_("Available render presets.  Directories are added in the Options window."));
    sizer->Add(tree, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);

    saveMethod->Bind(wxEVT_CHOICE, &renderPresetPanel::OnSaveMethod, this);
    tree->Bind(wxEVT_TREE_SEL_CHANGED, &renderPresetPanel::OnTreeSelection, this);
    tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &renderPresetPanel::OnTreeExpanding, this);
    tree->Bind(wxEVT_SIZE, &renderPresetPanel::OnTreeSize, this);
    ApplyWindowTextColour(this);
}

renderPresetPanel::~renderPresetPanel() {
    render.Release();
}

void renderPresetPanel::SetRender(orvelle::iface::IRender* bound, orvelle::iface::ISketchupContext* modelContext) {
    render = bound;
    context = modelContext;
    sizes->SetRender(bound, modelContext);
    if (!render) return;
    saveMethod->SetSelection(OptionsManager::Get().SaveMethod);
    LoadPresetTree();
    Layout();
}

// A preset stored on another machine is shown as the file found here (or as none);
// the model keeps the path it stores, which the render finds the same way.
void renderPresetPanel::LoadPresetTree() {
    if (!render) return;
    showingStored = true;
    tree->DeleteAllItems();
    const wxTreeItemId root = tree->AddRoot(_("Presets"), -1, -1, new RenderSceneEntry);
    presetText->ChangeValue(_("<None Selected>"));

    wchar_t buffer[kPresetLength] = {};
    render->GetPreset(buffer, kPresetLength);
    buffer[kPresetLength - 1] = L'\0';
    const wxString selected = Normalised(Resolved(wxString(buffer)));

    const OptionsManager& options = OptionsManager::Get();
    wxTreeItemId found = AddPresetFolder(tree, root, options.GetDefaultPresetDirectory(), selected);
    for (int i = 0; i < options.GetPresetCount(); ++i) {
        const wxString folder = options.GetPresetDirectory(i);
        const wxTreeItemId item = tree->AppendItem(root, folder, -1, -1, new RenderSceneEntry);
        const wxTreeItemId inside = AddPresetFolder(tree, item, folder, selected);
        if (inside.IsOk()) found = inside;
    }
    if (found.IsOk()) {
        tree->EnsureVisible(found);
        tree->SelectItem(found);
        presetText->ChangeValue(tree->GetItemText(found));
    }
    tree->Expand(root);
    ShowSelectedPreset();
    showingStored = false;
}

// From the top of the tree as far down as the selected preset needs: the first level stays
// in sight as long as the preset does.
void renderPresetPanel::ShowSelectedPreset() {
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return;
    tree->ScrollTo(root);
    const wxTreeItemId selected = tree->GetSelection();
    if (selected.IsOk()) tree->EnsureVisible(selected);
}

// The tree takes its height from the page's layout, after it was filled: its rows are
// scrolled again for the height it got.
void renderPresetPanel::OnTreeSize(wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { ShowSelectedPreset(); });
}

void renderPresetPanel::OnSaveMethod(wxCommandEvent&) {
    OptionsManager::Get().SaveMethod = saveMethod->GetSelection();
}

void renderPresetPanel::OnTreeSelection(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || !render || showingStored) return;
    const auto* entry = dynamic_cast<RenderSceneEntry*>(tree->GetItemData(item));
    if (!entry || !entry->IsFile()) return;
    UndoableEdit("(ov) Change Render Preset", context, [&] {
        render->SetPreset(entry->GetPath().wc_str());
        presetText->ChangeValue(tree->GetItemText(item));
    });
}

void renderPresetPanel::OnTreeExpanding(wxTreeEvent& event) {
    ListPresetFolder(tree, event.GetItem());
}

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

#include <filesystem>
#include <set>

namespace {

constexpr int kPresetLength = 1024;
// Enough rows of the preset tree for its root and the folders under it.
constexpr int kTreeLeastHeight = 100;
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

// Names of the entries of one kind, in the file system's order; none when the
// folder cannot be read. The toolkit's own complaint is kept out of the log:
// an unreadable preset folder is an ordinary case here.
wxArrayString Entries(const wxString& folder, const wxString& pattern, int kind) {
    wxArrayString names;
    wxLogNull quiet;
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder)) return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, kind); more; more = dir.GetNext(&name)) names.Add(name);
    return names;
}

// Preset folders nest a few levels; a tree deeper than this is not one of them.
constexpr int kDeepestPresetFolder = 32;

// The folders of one tree already listed, as the file system knows them, so that a
// link back to one of them is not followed again (and again).
using VisitedFolders = std::set<std::filesystem::path>;

bool FirstVisit(VisitedFolders& visited, const wxString& folder) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder.ToStdString(wxConvFile), error);
    return !error && visited.insert(real).second;
}

wxTreeItemId AddFolderOnce(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& folder,
                           const wxString& selected, VisitedFolders& visited, int depth) {
    wxTreeItemId found;
    for (const wxString& name : Entries(folder, wxEmptyString, wxDIR_DIRS)) {
        const wxString path = Normalised(folder + wxFILE_SEP_PATH + name);
        if (depth >= kDeepestPresetFolder || !FirstVisit(visited, path)) continue;
        const wxTreeItemId item = tree->AppendItem(parent, name, -1, -1, new RenderSceneEntry);
        const wxTreeItemId inside = AddFolderOnce(tree, item, path, selected, visited, depth + 1);
        if (inside.IsOk()) found = inside;
    }
    for (const wxString& name : Entries(folder, "*.xml", wxDIR_FILES)) {
        const wxString path = Normalised(folder + wxFILE_SEP_PATH + name);
        const wxTreeItemId item =
            tree->AppendItem(parent, wxFileName(name).GetName(), -1, -1, new RenderSceneEntry(path, true));
        if (path == selected) found = item;
    }
    return found;
}

} // namespace

wxTreeItemId AddPresetFolder(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& folder,
                             const wxString& selected) {
    VisitedFolders visited;
    FirstVisit(visited, folder);
    return AddFolderOnce(tree, parent, folder, selected, visited, 0);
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

// A preset stored on another machine is replaced at once by the file found
// here (or by nothing), without an undo step: the user made no edit.
void renderPresetPanel::LoadPresetTree() {
    if (!render) return;
    tree->DeleteAllItems();
    const wxTreeItemId root = tree->AddRoot(_("Presets"), -1, -1, new RenderSceneEntry);
    presetText->ChangeValue(_("<None Selected>"));

    wchar_t buffer[kPresetLength] = {};
    render->GetPreset(buffer, kPresetLength);
    buffer[kPresetLength - 1] = L'\0';
    const wxString stored(buffer);
    const wxString resolved = Resolved(stored);
    if (resolved != stored) render->SetPreset(resolved.wc_str());
    const wxString selected = Normalised(resolved);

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
    // Showing a deep preset must not push the first level out of sight in a
    // short tree; the field above names the preset anyway.
    tree->ScrollTo(root);
}

void renderPresetPanel::OnSaveMethod(wxCommandEvent&) {
    OptionsManager::Get().SaveMethod = saveMethod->GetSelection();
}

void renderPresetPanel::OnTreeSelection(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || !render) return;
    const auto* entry = dynamic_cast<RenderSceneEntry*>(tree->GetItemData(item));
    if (!entry || !entry->IsFile()) return;
    UndoableEdit("(ov) Change Render Preset", context, [&] {
        render->SetPreset(entry->GetPath().wc_str());
        presetText->ChangeValue(tree->GetItemText(item));
    });
}

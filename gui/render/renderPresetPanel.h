#pragma once
// The render window's settings page: the image size, how renders are saved
// (a per-user option) and the tree of render presets, from the built-in
// preset folder and the user's extra folders, from which the model's preset is
// picked.

#include "ovPanel.h"
#include "reference_data.h"

#include <wx/treectrl.h>

#include <filesystem>

class ExpandedComboBox;
class renderSizesSimplePanel;
class wxTextCtrl;

namespace orvelle::iface {
class IRender;
class ISketchupContext;
} // namespace orvelle::iface

// What a tree item stands for: a preset file, or (empty path) a folder or the root.
// A folder's item also knows the folder it shows, as the file system names it, and
// whether its content is listed yet: folders are listed when first opened.
class RenderSceneEntry : public wxTreeItemData {
public:
    RenderSceneEntry() = default;
    RenderSceneEntry(const wxString& file, bool isFile) : path(file), file(isFile) {}
    RenderSceneEntry(const wxString& shown, const std::filesystem::path& real, int depth)
        : folder(shown), realFolder(real), depth(depth) {}
    const wxString& GetPath() const { return path; }
    bool IsFile() const { return file; }
    const wxString& GetFolder() const { return folder; }
    const std::filesystem::path& GetRealFolder() const { return realFolder; }
    int GetDepth() const { return depth; }
    bool IsListed() const { return listed; }
    void SetListed() { listed = true; }

private:
    wxString path;
    bool file = false;
    wxString folder;
    std::filesystem::path realFolder;
    int depth = 0;
    bool listed = false;
};

// Makes the parent item show the folder: its sub-folders and then its "*.xml"
// presets, hidden ones left out, each group by name with numbers in number order.
// A sub-folder's own content is listed when it is first opened
// (ListPresetFolder), so a folder that leads into a large tree costs no more than
// its first level; the sub-folders on the way to the selected path are listed at
// once. Answers the item whose file is the selected path, or an invalid id. A
// folder that is missing or cannot be read adds nothing; a link back to a folder
// above it and folders nested deeper than presets are are left out, so that
// links back up the tree cannot make it endless.
wxTreeItemId AddPresetFolder(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& folder,
                             const wxString& selected);
// Lists a folder item's content when it is not listed yet; anything else is left alone.
void ListPresetFolder(wxTreeCtrl* tree, const wxTreeItemId& item);

class renderPresetPanel : public ovPanel {
public:
    explicit renderPresetPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~renderPresetPanel() override;

    // Neither is counted by the caller; binds the size panel too.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    // Rebuilds the tree and selects the model's preset, found on this machine; only
    // while bound. The model keeps what it stores: only the user's choice changes it.
    void LoadPresetTree();

    renderSizesSimplePanel* GetSizePanel() const { return sizes; }
    ExpandedComboBox* GetSaveMethodChoice() const { return saveMethod; }
    wxTextCtrl* GetPresetText() const { return presetText; }
    wxTreeCtrl* GetTree() const { return tree; }

private:
    void OnSaveMethod(wxCommandEvent& event);
    void OnTreeSelection(wxTreeEvent& event);
    void OnTreeExpanding(wxTreeEvent& event);
    void OnTreeSize(wxSizeEvent& event);
    void ShowSelectedPreset();

    renderSizesSimplePanel* sizes = nullptr;
    ExpandedComboBox* saveMethod = nullptr;
    wxTextCtrl* presetText = nullptr;
    wxTreeCtrl* tree = nullptr;
    reference_pointer<orvelle::iface::IRender> render;
    orvelle::iface::ISketchupContext* context = nullptr;
    // While the tree shows the model's preset, the selection is not the user's choice.
    bool showingStored = false;
};

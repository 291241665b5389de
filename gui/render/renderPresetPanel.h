#pragma once
// The render window's settings page: the image size, how renders are saved
// (a per-user option) and the tree of render presets, from the built-in
// preset folder and the user's extra folders, from which the model's preset is
// picked.

#include "ovPanel.h"
#include "reference_data.h"

#include <wx/treectrl.h>

class ExpandedComboBox;
class renderSizesSimplePanel;
class wxTextCtrl;

namespace orvelle::iface {
class IRender;
class ISketchupContext;
} // namespace orvelle::iface

// What a tree item stands for: a preset file, or (empty path) a folder or the root.
class RenderSceneEntry : public wxTreeItemData {
public:
    RenderSceneEntry() = default;
    RenderSceneEntry(const wxString& file, bool isFile) : path(file), file(isFile) {}
    const wxString& GetPath() const { return path; }
    bool IsFile() const { return file; }

private:
    wxString path;
    bool file = false;
};

// Adds the folder's sub-folders (each with its own content) and then its
// "*.xml" presets below the parent, hidden ones left out, in the order the
// file system gives them. Answers the item whose file is the selected path,
// or an invalid id. A folder that is missing or cannot be read adds nothing;
// a folder already listed (through a link) and folders nested deeper than
// presets are are left out, so that links back up the tree cannot make it
// endless.
wxTreeItemId AddPresetFolder(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& folder,
                             const wxString& selected);

class renderPresetPanel : public ovPanel {
public:
    explicit renderPresetPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~renderPresetPanel() override;

    // Neither is counted by the caller; binds the size panel too.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    // Rebuilds the tree and selects the model's preset; only while bound.
    void LoadPresetTree();

    renderSizesSimplePanel* GetSizePanel() const { return sizes; }
    ExpandedComboBox* GetSaveMethodChoice() const { return saveMethod; }
    wxTextCtrl* GetPresetText() const { return presetText; }
    wxTreeCtrl* GetTree() const { return tree; }

private:
    void OnSaveMethod(wxCommandEvent& event);
    void OnTreeSelection(wxTreeEvent& event);

    renderSizesSimplePanel* sizes = nullptr;
    ExpandedComboBox* saveMethod = nullptr;
    wxTextCtrl* presetText = nullptr;
    wxTreeCtrl* tree = nullptr;
    reference_pointer<orvelle::iface::IRender> render;
    orvelle::iface::ISketchupContext* context = nullptr;
};

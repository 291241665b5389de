#pragma once
// The material editor: the render material of one host material under edit, in
// an "Edit" page of channel panels and a "Library" tab of engine library
// materials, with a preview strip, a line naming the material's type and
// template, and a status line.

#include "ovFrame.h"
#include "reference_data.h"

class MaterialChannelEdit;
class ovLibraryIconic;
class ovMaterialPreview;
class ovPanel;
class wxActivateEvent;
class wxAuiNotebook;
class wxBoxSizer;
class wxStaticText;
class wxStatusBar;

namespace orvelle::iface {
class ISketchupContext;
class ITemplateMaterial;
} // namespace orvelle::iface

class MaterialBase : public ovFrame {
public:
    MaterialBase(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style);
    ~MaterialBase() override;

    // The channel panel reloads its controls from the material whenever the mouse
    // comes back into the editor (the model may have changed meanwhile).
    void OnEnterWindow(wxMouseEvent& event) override;
    // Takes the material under edit (one reference) and the context (borrowed);
    // (null, null) when the editor is closed, reset or the GUI is killed.
    virtual void SetMaterial(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context);
    // Shows the held material again as the model holds it (type line, pages,
    // preview), writing nothing.
    void ReadModelAgain();

    // After an action of the editor's own on the model that its pages do not read again themselves (an import, Reset
    // All), every open window of the context shows what the model now holds: the controller that owns the editor has them read it again, or, with
    // no controller, the editor reads it itself.
    void ShowModelEverywhere();

    // Refreshes the pages, the material's name and the type line.
    void UpdateTypeDisplay();
    // Marks the material as edited by hand; the channel panel runs this inside
    // the undo step of each edit.
    void MarkCustom();

    void OnMaterialEdited(wxCommandEvent& event);
    void OnLibraryMaterialApplied(wxCommandEvent& event);
    void OnSelectTool(wxCommandEvent& event);
    void OnTemplateChosen(wxCommandEvent& event);
    void OnEditSceneMaterial(wxCommandEvent& event);
    void OnInstallLibrary(wxCommandEvent& event);
    void OnImportAttributes(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);
    // A material is held and still in the model, so the editor shows it.
    bool ShowsMaterial() const;

    orvelle::iface::ITemplateMaterial* GetMaterial() const { return material.get(); }
    orvelle::iface::ISketchupContext* GetContext() const { return context; }
    int GetRememberedType() const { return type; }
    wxAuiNotebook* GetNotebook() const { return notebook; }
    ovPanel* GetEditPage() const { return editPage; }
    ovLibraryIconic* GetLibraryTab() const { return libraryTab; }
    MaterialChannelEdit* GetChannelPanel() const { return channelPanel; }
    ovMaterialPreview* GetPreview() const { return preview; }
    wxStaticText* GetTypeLabel() const { return typeLabel; }
    // The size the editor first opens at: its Edit page's rows whole beside the page's scroll bar.
    static wxSize GetDefaultSize();
    wxStatusBar* GetStatusLine() const { return statusLine; }

    static constexpr int kEditPage = 0;
    static constexpr int kLibraryPage = 1;

protected:
    wxBoxSizer* GetBodySizer() const { return bodySizer; }
    // A FittedStatusLine: the material's name whole beside the sentence.
    wxStatusBar* OnCreateStatusBar(int fields, long style, wxWindowID id, const wxString& name) override;

private:
    void CreateControls();
    // Each page's content is made, fed and cleared in these places only.
    ovLibraryIconic* MakeLibraryTab();
    MaterialChannelEdit* MakeChannelPanel();
    void HandPagesMaterial();
    void ClearPages();
    void ReloadChannelPanel();
    // Ends the wait of an edit of the held material for its settling, before
    // another material, a template or a library material takes its place (the
    // edit marked its material custom already).
    void SettlePendingEdit();
    // The pages, preview and type line of a held material shown or hidden, and the status line's
    // hint for it or for choosing one.
    void ShowHeldParts(bool shown);
    void ShowHeldStatus(bool shown);

    wxStatusBar* statusLine = nullptr;
    wxBoxSizer* bodySizer = nullptr;
    wxAuiNotebook* notebook = nullptr;
    ovPanel* editPage = nullptr;
    ovLibraryIconic* libraryTab = nullptr;
    ovMaterialPreview* preview = nullptr;
    MaterialChannelEdit* channelPanel = nullptr;
    wxStaticText* typeLabel = nullptr;
    reference_pointer<orvelle::iface::ITemplateMaterial> material;
    orvelle::iface::ISketchupContext* context = nullptr;
    int type = 0;
    // Whether the held material was in the model when the editor last looked.
    bool materialInModel = false;
};

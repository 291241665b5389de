#pragma once
// The material editor's "Edit" page: six panels stacked (colour, reflection,
// bump, emitter, alpha, misc) that edit one material of the model. The panels
// only show values and report changes; this container turns every report into
// writes on the material or its channels inside one host undo step (where the
// editor adds what it marks on an edited material), and one second after the
// last write sends ovEVT_MATERIAL_EDITED through its own handler, so a burst of
// edits restarts the preview once.

#include "DebounceTimer.h"
#include "ovPanel.h"
#include "reference_data.h"

#include <functional>
#include <utility>

class AlphaChannelEdit;
class BaseChannelEdit;
class BumpChannelEdit;
class ColorChannelEdit;
class EmitterChannelEdit;
class MaterialMisc;
class ReflectionChannelEdit;
class wxStaticLine;

namespace orvelle::iface {
class IChannel;
class ISketchupContext;
class ITemplateMaterial;
} // namespace orvelle::iface

class MaterialChannelEdit : public ovPanel {
public:
    // The preview restarts this long after the last edit.
    static constexpr int PreviewDelayMs = 1000;

    MaterialChannelEdit(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~MaterialChannelEdit() override;

    // Always keeps the context (not counted; every undo step goes through it).
    // A different material is held counted in place of the old one; with a
    // material held the layout follows its type and every panel is refilled.
    // A null material leaves the panels showing what they showed.
    void SetMaterial(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context);
    // Refills every panel from the held material; the panels' reports during
    // the refill write nothing. What is still being typed goes first into the
    // material it was typed for (as it does when another material is set).
    void UpdateFromMaterial();
    // Chooses the channels, the panels shown and the misc controls enabled by
    // the held material's type.
    void ApplyMaterialType();

    orvelle::iface::ITemplateMaterial* GetMaterial() const { return material.get(); }
    ColorChannelEdit* GetColorPanel() const { return colorPanel; }
    ReflectionChannelEdit* GetReflectionPanel() const { return reflectionPanel; }
    BumpChannelEdit* GetBumpPanel() const { return bumpPanel; }
    EmitterChannelEdit* GetEmitterPanel() const { return emitterPanel; }
    AlphaChannelEdit* GetAlphaPanel() const { return alphaPanel; }
    MaterialMisc* GetMiscPanel() const { return miscPanel; }
    const wxTimer& GetPreviewTimer() const { return previewTimer.GetTimer(); }
    // Ends the wait after the last edit without telling anyone; true when an edit
    // was waiting. The edit belongs to the material it was made on, so whoever
    // replaces that material settles it first.
    bool TakePendingEdit();
    // Runs inside the undo step of every edit, after its writes.
    void SetOnEachEdit(std::function<void()> run) { onEachEdit = std::move(run); }

    // The misc controls a material type edits (MaterialMisc's bits).
    static int MiscMaskOfType(int type);

private:
    // The handlers of the panels' reports.
    void OnColorLockChanged(wxCommandEvent& event);
    void OnColorStyleChanged(wxCommandEvent& event);
    void OnColorChanged(wxCommandEvent& event);
    void OnColorTextureChanged(wxCommandEvent& event);
    void OnReflectionLockChanged(wxCommandEvent& event);
    void OnReflectionStyleChanged(wxCommandEvent& event);
    void OnReflectionColorChanged(wxCommandEvent& event);
    void OnReflectionTextureChanged(wxCommandEvent& event);
    void OnBumpLockChanged(wxCommandEvent& event);
    void OnBumpStyleChanged(wxCommandEvent& event);
    void OnBumpTextureChanged(wxCommandEvent& event);
    void OnBumpSizeChanged(wxCommandEvent& event);
    void OnBumpInvertChanged(wxCommandEvent& event);
    void OnEmitterStyleChanged(wxCommandEvent& event);
    void OnEmitterPowerChanged(wxCommandEvent& event);
    void OnEmitterIesChanged(wxCommandEvent& event);
    void OnAlphaChanged(wxCommandEvent& event);
    void OnPropertyChanged(wxCommandEvent& event);

    // The steps the handlers share.
    bool Ignoring() const;
    reference_pointer<orvelle::iface::IChannel> ChannelOf(const BaseChannelEdit* panel) const;
    // Reflection and bump edits behind a locked colour panel stop at the
    // channel: its link to the host material is cut first, and the panel's
    // lock shows it.
    void UnlinkBehindLockedColour(BaseChannelEdit* panel, orvelle::iface::IChannel* channel);
    // After a colour or texture written through a linked channel, the panels show the host material again.
    void ShowOtherLinkedChannels(orvelle::iface::IChannel* written);
    // The user's texture file, or empty when cancelled.
    wxString AskTextureFile();

    void LockEdit(BaseChannelEdit* panel, const char* label);
    void StyleEdit(BaseChannelEdit* panel, const char* label, bool unlinks);
    void ColourEdit(ColorChannelEdit* panel, const char* label, bool unlinks);
    void TextureEdit(BaseChannelEdit* panel, const char* label, bool unlinks);

    void FillChannelPanel(BaseChannelEdit* panel);
    void FillEmitter();
    void FillMisc();
    // Runs the editor's part of the edit and starts the wait for the edits to settle.
    void Edited();
    // Tells the editor, through this page's own handler, that the material was edited.
    void SendEdited();

    ColorChannelEdit* colorPanel = nullptr;
    ReflectionChannelEdit* reflectionPanel = nullptr;
    BumpChannelEdit* bumpPanel = nullptr;
    EmitterChannelEdit* emitterPanel = nullptr;
    AlphaChannelEdit* alphaPanel = nullptr;
    MaterialMisc* miscPanel = nullptr;
    wxStaticLine* lineAfterReflection = nullptr;
    wxStaticLine* lineAfterEmitter = nullptr;

    DebounceTimer previewTimer{PreviewDelayMs, [this] {
                                   SendEdited();
                               }};
    reference_pointer<orvelle::iface::ITemplateMaterial> material;
    orvelle::iface::ISketchupContext* context = nullptr;
    std::function<void()> onEachEdit;
    bool updating = false;
};

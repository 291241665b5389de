/*
 * Builds the Edit page's six panels in one vertical sizer and binds each panel's change events to
 * its own handler. SetMaterial and UpdateFromMaterial read the held material's channels and
 * parameters into the panels with `updating` raised, so the panels' echoes of that refill write
 * nothing. Every other report passes Ignoring, then writes inside an UndoableEdit step through the
 * shared LockEdit, StyleEdit, ColourEdit and TextureEdit steps or through its own parameter
 * writes. It ends in Edited, which restarts previewTimer; the timer sends ovEVT_MATERIAL_EDITED
 * unless TakePendingEdit stops it first.
 */
#include "MaterialChannelEdit.h"

#include "AlphaChannelEdit.h"
#include "ApplyWindowTextColour.h"
#include "BumpChannelEdit.h"
#include "ColorChannelEdit.h"
#include "EditorColours.h"
#include "EditorLook.h"
#include "EmitterChannelEdit.h"
#include "FileDialogs.h"
#include "IChannel.h"
#include "ITemplateMaterial.h"
#include "MaterialMisc.h"
#include "PathsManager.h"
#include "RenderNumbers.h"
#include "EditEnd.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <utility>

using namespace orvelle::iface;

namespace {

// Length in wide characters of the buffers that take texture and IES paths from the material.
constexpr int kTextLength = 1024;

// How each material type lays the page out.
struct TypeLayout {
    // The channel id the colour panel edits for the type.
    int colourChannel;
    int reflectionChannel; // -1: hidden, the channel left as it was
    // Whether the emitter panel and the separator below it are shown.
    bool emitterShown;
};

// For example, TypeThinGlass puts the reflection channel on the colour panel and hides the
// reflection panel, while any type not listed gets diffuse and specular.
TypeLayout LayoutOfType(int type) {
    switch (type) {
    case TypeDielectricGlass:
        return {ChannelRefraction, ChannelReflection, false};
    case TypeFrostedGlass:
        return {ChannelTransmittance, ChannelReflection, false};
    case TypeThinGlass:
        return {ChannelReflection, -1, false};
    case TypeEmitter:
        return {ChannelRadiance, -1, true};
    default:
        return {ChannelDiffuse, ChannelSpecular, false};
    }
}

// The buffer starts zeroed, so a channel that writes nothing gives an empty string. The last slot
// is forced to a terminator, so a path that fills the whole buffer still ends.
wxString TextureOf(IChannel* channel) {
    wchar_t buffer[kTextLength] = {};
    channel->GetTexture(buffer, kTextLength);
    buffer[kTextLength - 1] = L'\0';
    return wxString(buffer);
}

// An empty path counts as missing without asking the file system.
bool IsExistingFile(const wxString& path) {
    return !path.empty() && wxFileName::FileExists(path);
}

// The "Material" key is the one AskTextureFile reads the folder back from; with no PathsManager
// nothing is remembered.
void RememberTextureFolder(const wxString& file) {
    if (PathsManager* paths = PathsManager::Get()) paths->SetLastDirectory("Material", file);
}

} // namespace

// The masks are MaterialMisc control bits. ApplyMaterialType enables the bits set and disables the
// rest of AllControls, and types not listed here enable every control.
int MaterialChannelEdit::MiscMaskOfType(int type) {
    switch (type) {
    case TypeMatte:
    case TypePlastic:
    case TypeFrostedGlass:
    case TypeMatteMetal:
    case TypeAshikhminMetal:
    case TypeFastPlastic:
    case TypeFastMetal:
        return 0x7B;
    case TypeDielectricGlass:
    case TypeThinGlass:
        return 0x79;
    case TypeEmitter:
        return 0x78;
    default:
        return MaterialMisc::AllControls;
    }
}

// Panels go into the sizer before their CreateControls calls, and the handlers are bound only once
// the controls exist.
MaterialChannelEdit::MaterialChannelEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : ovPanel(parent, id, pos, size, style, "panel") {
    SetBackgroundColour(EditorBackgroundColour());

    colorPanel = new ColorChannelEdit(this);
    reflectionPanel = new ReflectionChannelEdit(this);
    bumpPanel = new BumpChannelEdit(this);
    emitterPanel = new EmitterChannelEdit(this);
    alphaPanel = new AlphaChannelEdit(this);
    miscPanel = new MaterialMisc(this);

    auto* box = new wxBoxSizer(wxVERTICAL);
    // Each separator gets 2 pixels above and below. It is returned so that the ones that must hide
    // with a panel can be kept.
    auto line = [this, box] {
        auto* separator =
            new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
        box->Add(separator, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
        return separator;
    };
    box->Add(colorPanel, 0, wxEXPAND);
    line();
    box->Add(reflectionPanel, 0, wxEXPAND);
    // Kept so that ApplyMaterialType can hide it together with the reflection panel; the other
    // separators always stay visible.
    lineAfterReflection = line();
    box->Add(bumpPanel, 0, wxEXPAND);
    line();
    box->Add(emitterPanel, 0, wxEXPAND);
    lineAfterEmitter = line();
    box->Add(alphaPanel, 0, wxEXPAND);
    box->Add(miscPanel, 0, wxEXPAND);

    colorPanel->CreateControls();
    reflectionPanel->CreateControls();
    bumpPanel->CreateControls();
    emitterPanel->CreateControls();
    alphaPanel->CreateControls();
    miscPanel->CreateControls();

    // Each handler is bound on the panel itself, so it knows which panel reported without looking
    // at the event.
    colorPanel->Bind(ovEVT_CHANNEL_LOCK_CHANGED, &MaterialChannelEdit::OnColorLockChanged, this);
    colorPanel->Bind(ovEVT_CHANNEL_STYLE_CHANGED, &MaterialChannelEdit::OnColorStyleChanged, this);
    colorPanel->Bind(ovEVT_CHANNEL_COLOR_CHANGED, &MaterialChannelEdit::OnColorChanged, this);
    colorPanel->Bind(ovEVT_CHANNEL_TEXTURE_CHANGED, &MaterialChannelEdit::OnColorTextureChanged, this);
    reflectionPanel->Bind(ovEVT_CHANNEL_LOCK_CHANGED, &MaterialChannelEdit::OnReflectionLockChanged, this);
    reflectionPanel->Bind(ovEVT_CHANNEL_STYLE_CHANGED, &MaterialChannelEdit::OnReflectionStyleChanged, this);
    reflectionPanel->Bind(ovEVT_CHANNEL_COLOR_CHANGED, &MaterialChannelEdit::OnReflectionColorChanged, this);
    reflectionPanel->Bind(ovEVT_CHANNEL_TEXTURE_CHANGED, &MaterialChannelEdit::OnReflectionTextureChanged, this);
    bumpPanel->Bind(ovEVT_CHANNEL_LOCK_CHANGED, &MaterialChannelEdit::OnBumpLockChanged, this);
    bumpPanel->Bind(ovEVT_CHANNEL_STYLE_CHANGED, &MaterialChannelEdit::OnBumpStyleChanged, this);
    bumpPanel->Bind(ovEVT_CHANNEL_TEXTURE_CHANGED, &MaterialChannelEdit::OnBumpTextureChanged, this);
    bumpPanel->Bind(ovEVT_BUMP_SIZE_CHANGED, &MaterialChannelEdit::OnBumpSizeChanged, this);
    bumpPanel->Bind(ovEVT_BUMP_INVERT_CHANGED, &MaterialChannelEdit::OnBumpInvertChanged, this);
    emitterPanel->Bind(ovEVT_EMITTER_STYLE_CHANGED, &MaterialChannelEdit::OnEmitterStyleChanged, this);
    emitterPanel->Bind(ovEVT_EMITTER_POWER_CHANGED, &MaterialChannelEdit::OnEmitterPowerChanged, this);
    emitterPanel->Bind(ovEVT_EMITTER_IES_CHANGED, &MaterialChannelEdit::OnEmitterIesChanged, this);
    alphaPanel->Bind(ovEVT_ALPHA_CHANGED, &MaterialChannelEdit::OnAlphaChanged, this);
    miscPanel->Bind(ovEVT_MATERIAL_PROPERTY_CHANGED, &MaterialChannelEdit::OnPropertyChanged, this);

    SetSizer(box);
    // Gives a scrolled parent the virtual size of the stacked panels.
    FitInside();
    ApplyWindowTextColour(this);
}

MaterialChannelEdit::~MaterialChannelEdit() = default;

// EditEnd::TakeWithin runs before the material is swapped, so text still being typed lands in the
// material it was typed for. Reassigning only on a different pointer leaves the held reference
// untouched when the same material comes back.
void MaterialChannelEdit::SetMaterial(ITemplateMaterial* newMaterial, ISketchupContext* newContext) {
    EditEnd::TakeWithin(this);
    context = newContext;
    if (newMaterial != material.get()) material = newMaterial;
    // With a null material the context is still replaced, but the panels keep their last values.
    if (!material) return;
    ApplyMaterialType();
    UpdateFromMaterial();
}

void MaterialChannelEdit::ApplyMaterialType() {
    if (!material) return;
    const int type = material->GetType();
    const TypeLayout layout = LayoutOfType(type);
    // The bump panel is shown for every type and always edits ChannelBump.
    bumpPanel->SetChannelId(ChannelBump);
    bumpPanel->Show();
    colorPanel->SetChannelId(layout.colourChannel);
    const bool reflectionShown = layout.reflectionChannel >= 0;
    // When the type hides the reflection panel (-1), its channel id stays as it was.
    if (reflectionShown) reflectionPanel->SetChannelId(layout.reflectionChannel);
    reflectionPanel->Show(reflectionShown);
    lineAfterReflection->Show(reflectionShown);
    emitterPanel->Show(layout.emitterShown);
    lineAfterEmitter->Show(layout.emitterShown);
    // For example, TypeEmitter gives 0x78: the controls in that mask are enabled and those in
    // AllControls outside it are disabled.
    const int mask = MiscMaskOfType(type);
    miscPanel->EnableControls(mask, true);
    miscPanel->EnableControls(~mask & MaterialMisc::AllControls, false);
    Layout();
    FitInside();
    // The panel takes the height of what it shows; the page around it scrolls.
    if (wxWindow* page = GetParent()) {
        page->Layout();
        page->FitInside();
    }
    Refresh();
}

// Callers must hold a material (Ignoring or UpdateFromMaterial checks this first). A null channel
// gives a null pointer, which callers skip.
reference_pointer<IChannel> MaterialChannelEdit::ChannelOf(const BaseChannelEdit* panel) const {
    return reference_pointer<IChannel>(material->GetChannel(panel->GetChannelId()));
}

// The dynamic_cast matches both the colour panel and the reflection panel, since ColourEdit takes
// the reflection panel as a ColorChannelEdit. The bump panel gets no colour.
void MaterialChannelEdit::FillChannelPanel(BaseChannelEdit* panel) {
    const reference_pointer<IChannel> channel = ChannelOf(panel);
    if (!channel) return;
    panel->SetLocked(channel->IsLinked());
    panel->SetTextured(channel->IsTextured());
    panel->SetTexturePath(TextureOf(channel.get()));
    if (auto* colourPanel = dynamic_cast<ColorChannelEdit*>(panel)) {
        float red = 0, green = 0, blue = 0;
        channel->GetColor(&red, &green, &blue);
        colourPanel->SetColour(ColourFromChannels(red, green, blue));
    }
}

// The style is chosen by priority: IES over fake over invisible, else normal. For example, UseIes
// true with VisibleEmitter false reads as Ies. OnEmitterStyleChanged writes the three flags so
// that they read back as the same style.
void MaterialChannelEdit::FillEmitter() {
    int style = EmitterChannelEdit::Normal;
    if (material->GetBoolParameter(ParamUseIes))
        style = EmitterChannelEdit::Ies;
    else if (material->GetBoolParameter(ParamFakeEmitter))
        style = EmitterChannelEdit::Fake;
    else if (!material->GetBoolParameter(ParamVisibleEmitter))
        style = EmitterChannelEdit::Invisible;
    emitterPanel->SetStyle(style);
    emitterPanel->SetPower(material->GetFloatParameter(ParamEmitterPower));
    wchar_t buffer[kTextLength] = {};
    material->CopyStringParameter(ParamIesFile, buffer, kTextLength);
    buffer[kTextLength - 1] = L'\0';
    emitterPanel->SetIesPath(wxString(buffer));
}

void MaterialChannelEdit::FillMisc() {
    miscPanel->SetIor(material->GetFloatParameter(ParamIor));
    miscPanel->SetShininess(material->GetFloatParameter(ParamShine));
    miscPanel->SetSssDensity(material->GetFloatParameter(ParamSssOpacity));
    miscPanel->SetCastShadow(material->GetBoolParameter(ParamShadow));
    miscPanel->SetHardEdgeAngle(material->GetFloatParameter(ParamSmooth));
    miscPanel->SetEdgeLine(material->GetFloatParameter(ParamWireframeThickness));
    miscPanel->SetUseEdgeLines(material->GetBoolParameter(ParamUseWireframe));
    miscPanel->SetWeldVertices(material->GetBoolParameter(ParamWeld));
}

// Raising `updating` makes Ignoring drop every report the panels send while their values are set.
// The refill is synchronous, so it is lowered only after the last Fill.
void MaterialChannelEdit::UpdateFromMaterial() {
    if (!material) return;
    EditEnd::TakeWithin(this);
    updating = true;
    FillChannelPanel(colorPanel);
    if (const reference_pointer<IChannel> channel = ChannelOf(colorPanel))
        alphaPanel->SetAlpha(channel->GetAlpha() * 100.0f);
    // Alpha and emitter follow the colour panel's lock, which FillChannelPanel has just set.
    alphaPanel->SetLocked(colorPanel->IsLocked());
    emitterPanel->SetLocked(colorPanel->IsLocked());
    FillChannelPanel(reflectionPanel);
    FillChannelPanel(bumpPanel);
    // Bump size and inversion are material parameters, not channel data.
    bumpPanel->SetBumpSize(material->GetFloatParameter(ParamBump));
    bumpPanel->SetInverted(material->GetBoolParameter(ParamInvertBump));
    FillEmitter();
    FillMisc();
    updating = false;
}

// Handlers do nothing with no material held or during a refill.
bool MaterialChannelEdit::Ignoring() const {
    return !material || updating;
}

// Acts only when the channel is linked and the colour panel is locked; the cut clears DataLinked
// alone and keeps the other data bits.
void MaterialChannelEdit::UnlinkBehindLockedColour(BaseChannelEdit* panel, IChannel* channel) {
    if (!channel->IsLinked() || !colorPanel->IsLocked()) return;
    channel->SetDataType(channel->GetDataType() & ~DataLinked);
    // The lock shows the cut link at once, as the next reading of the material would; no edit of its own.
    const bool was = std::exchange(updating, true);
    panel->SetLocked(false);
    updating = was;
}

// A write through a linked channel changed the host material, which every other channel linked to it shows: they
// show it now, not when the material is next read.
void MaterialChannelEdit::ShowOtherLinkedChannels(IChannel* written) {
    // Only a linked channel triggers the full refill; an unlinked write changes nothing other
    // panels show.
    if (written->IsLinked()) UpdateFromMaterial();
}

// Starts in the folder last remembered under "Material", or in an empty folder when there is no
// PathsManager.
wxString MaterialChannelEdit::AskTextureFile() {
    const PathsManager* paths = PathsManager::Get();
    const wxString folder = paths ? paths->GetLastDirectory(wxString(), "Material") : wxString();
    return ShowOpenFileDialog(this, _("Select image texture"), folder, wxString(), BaseChannelEdit::TextureWildcard());
}

// A lock turned on sets DataLinked and a lock turned off clears it. The colour panel's lock is
// copied to alpha and emitter, then everything is refilled. The refill and Edited run even when
// the panel has no channel.
void MaterialChannelEdit::LockEdit(BaseChannelEdit* panel, const char* label) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (channel) {
            int bits = channel->GetDataType();
            bits = panel->IsLocked() ? (bits | DataLinked) : (bits & ~DataLinked);
            channel->SetDataType(bits);
            // An unlinked textured channel needs a picture of its own.
            if (!panel->IsLocked() && (bits & DataTextured) && !IsExistingFile(TextureOf(channel.get()))) {
                const wxString answer = AskTextureFile();
                if (!answer.empty()) {
                    // The full path is stored and its folder is remembered only when the user
                    // picked a file.
                    channel->SetTexture(wxFileName(answer).GetFullPath().wc_str());
                    RememberTextureFolder(answer);
                }
                // A cancelled dialog, or a pick that does not exist, drops the textured bit rather
                // than leaving a textured channel with no picture.
                if (!IsExistingFile(TextureOf(channel.get()))) channel->SetDataType(bits & ~DataTextured);
            }
        }
        if (panel == colorPanel) {
            alphaPanel->SetLocked(panel->IsLocked());
            emitterPanel->SetLocked(panel->IsLocked());
        }
        UpdateFromMaterial();
        Edited();
    });
}

// Reflection and bump edits pass `unlinks`. A textured style with no existing file asks for one. A
// cancelled or missing pick returns before Edited, so nothing is marked and the timer is not
// restarted.
void MaterialChannelEdit::StyleEdit(BaseChannelEdit* panel, const char* label, bool unlinks) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (!channel) return;
        if (unlinks) UnlinkBehindLockedColour(panel, channel.get());
        int bits = channel->GetDataType();
        wxString file = TextureOf(channel.get());
        const bool textured = panel->IsTextured();
        if (textured) {
            if (!IsExistingFile(file)) {
                const wxString answer = AskTextureFile();
                if (!answer.empty()) file = answer;
            }
            if (!IsExistingFile(file)) {
                // Reported by the panel as a style edit of its own, which clears
                // the textured bit.
                panel->SetTextured(false);
                return;
            }
            RememberTextureFolder(file);
        }
        // An untextured style clears only the bit; the texture path stays in the channel.
        bits = textured ? (bits | DataTextured) : (bits & ~DataTextured);
        channel->SetDataType(bits);
        const wxString fullPath = textured ? wxFileName(file).GetFullPath() : wxString();
        if (textured) {
            channel->SetTexture(fullPath.wc_str());
            panel->SetTexturePath(fullPath);
        }
        UpdateFromMaterial();
        Edited();
    });
}

// The panel's colour is converted to three floats by ChannelsFromColour before it is written.
void MaterialChannelEdit::ColourEdit(ColorChannelEdit* panel, const char* label, bool unlinks) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (!channel) return;
        if (unlinks) UnlinkBehindLockedColour(panel, channel.get());
        float red = 0, green = 0, blue = 0;
        ChannelsFromColour(panel->GetColour(), red, green, blue);
        channel->SetColor(red, green, blue);
        ShowOtherLinkedChannels(channel.get());
        Edited();
    });
}

// The panel's path is written as the panel gives it, with no existence check and no full-path
// conversion.
void MaterialChannelEdit::TextureEdit(BaseChannelEdit* panel, const char* label, bool unlinks) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (!channel) return;
        if (unlinks) UnlinkBehindLockedColour(panel, channel.get());
        const wxString path = panel->GetTexturePath();
        channel->SetTexture(path.wc_str());
        ShowOtherLinkedChannels(channel.get());
        Edited();
    });
}

void MaterialChannelEdit::OnColorLockChanged(wxCommandEvent&) {
    LockEdit(colorPanel, "(ov) Material Color Lock Changed");
}
void MaterialChannelEdit::OnColorStyleChanged(wxCommandEvent&) {
    StyleEdit(colorPanel, "(ov) Material Color Style Changed", false);
}
void MaterialChannelEdit::OnColorChanged(wxCommandEvent&) {
    ColourEdit(colorPanel, "(ov) Material Color Changed", false);
}
void MaterialChannelEdit::OnColorTextureChanged(wxCommandEvent&) {
    TextureEdit(colorPanel, "(ov) Material Color Texture Changed", false);
}
void MaterialChannelEdit::OnReflectionLockChanged(wxCommandEvent&) {
    LockEdit(reflectionPanel, "(ov) Material Reflection Lock Changed");
}
void MaterialChannelEdit::OnReflectionStyleChanged(wxCommandEvent&) {
    StyleEdit(reflectionPanel, "(ov) Material Reflection Style Changed", true);
}
void MaterialChannelEdit::OnReflectionColorChanged(wxCommandEvent&) {
    ColourEdit(reflectionPanel, "(ov) Material Reflection Color Changed", true);
}
void MaterialChannelEdit::OnReflectionTextureChanged(wxCommandEvent&) {
    TextureEdit(reflectionPanel, "(ov) Material Reflection Texture Changed", true);
}
void MaterialChannelEdit::OnBumpLockChanged(wxCommandEvent&) {
    LockEdit(bumpPanel, "(ov) Material Bump Lock Changed");
}
void MaterialChannelEdit::OnBumpStyleChanged(wxCommandEvent&) {
    StyleEdit(bumpPanel, "(ov) Material Bump Style Changed", true);
}
void MaterialChannelEdit::OnBumpTextureChanged(wxCommandEvent&) {
    TextureEdit(bumpPanel, "(ov) Material Bump Texture Changed", true);
}

void MaterialChannelEdit::OnBumpSizeChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Bump Size Changed", context, [&] {
        material->SetFloatParameter(ParamBump, bumpPanel->GetBumpSize());
        Edited();
    });
}

void MaterialChannelEdit::OnBumpInvertChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Bump Invert Changed", context, [&] {
        material->SetBoolParameter(ParamInvertBump, bumpPanel->IsInverted());
        Edited();
    });
}

// Each style maps to one set of flags; for example Fake gives UseIes false, FakeEmitter true and
// VisibleEmitter true.
void MaterialChannelEdit::OnEmitterStyleChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Emitter Style Changed", context, [&] {
        const int style = emitterPanel->GetStyle();
        material->SetBoolParameter(ParamUseIes, style == EmitterChannelEdit::Ies);
        material->SetBoolParameter(ParamFakeEmitter, style == EmitterChannelEdit::Fake);
        material->SetBoolParameter(ParamVisibleEmitter, style != EmitterChannelEdit::Invisible);
        Edited();
    });
}

void MaterialChannelEdit::OnEmitterPowerChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Emitter Power Changed", context, [&] {
        material->SetFloatParameter(ParamEmitterPower, emitterPanel->GetPower());
        Edited();
    });
}

void MaterialChannelEdit::OnEmitterIesChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Emitter IES Changed", context, [&] {
        material->SetStringParameter(ParamIesFile, emitterPanel->GetIesPath().wc_str());
        Edited();
    });
}

void MaterialChannelEdit::OnAlphaChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Alpha Changed", context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(colorPanel);
        if (channel) {
            // Percent back to the channel's range: 40 becomes 0.4. Edited still runs when there is
            // no channel.
            const float alpha = alphaPanel->GetAlpha() / 100.0f;
            channel->SetAlpha(alpha);
        }
        Edited();
    });
}

// Disabled controls are written too, with the values they show.
void MaterialChannelEdit::OnPropertyChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Property Changed", context, [&] {
        material->SetFloatParameter(ParamIor, miscPanel->GetIor());
        material->SetFloatParameter(ParamShine, miscPanel->GetShininess());
        material->SetFloatParameter(ParamSssOpacity, miscPanel->GetSssDensity());
        material->SetBoolParameter(ParamShadow, miscPanel->IsCastShadow());
        material->SetFloatParameter(ParamSmooth, miscPanel->GetHardEdgeAngle());
        material->SetFloatParameter(ParamWireframeThickness, miscPanel->GetEdgeLine());
        material->SetBoolParameter(ParamUseWireframe, miscPanel->IsUseEdgeLines());
        material->SetBoolParameter(ParamWeld, miscPanel->IsWeldVertices());
        Edited();
    });
}

// Inside the edit's own undo step, so that what the editor marks undoes with the edit.
void MaterialChannelEdit::Edited() {
    // `onEachEdit` is optional. Restart pushes the send back on each edit: edits at 0, 400 and 900
    // ms send once, at about 1900 ms.
    if (onEachEdit) onEachEdit();
    previewTimer.Restart();
}

bool MaterialChannelEdit::TakePendingEdit() {
    const bool pending = previewTimer.IsRunning();
    // Stops without calling SendEdited, so a taken edit never produces ovEVT_MATERIAL_EDITED.
    previewTimer.Stop();
    return pending;
}

void MaterialChannelEdit::SendEdited() {
    wxCommandEvent edited(ovEVT_MATERIAL_EDITED, GetId());
    edited.SetEventObject(this);
    // Processed synchronously on this panel's handler; as a command event it can propagate to the
    // windows above.
    GetEventHandler()->ProcessEvent(edited);
}

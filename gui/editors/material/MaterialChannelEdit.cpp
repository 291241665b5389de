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
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statline.h>

using orvelle::iface::IChannel;
using orvelle::iface::ISketchupContext;
using orvelle::iface::ITemplateMaterial;

namespace {

// Numbers shared with the extension.
enum Channel {
    Diffuse = 0,
    Specular = 2,
    Reflection = 3,
    Refraction = 4,
    Transmittance = 6,
    Bump = 7,
    Host = 8,
    Radiance = 9
};
enum Property {
    Ior = 0,
    Shine = 1,
    BumpSize = 2,
    Smooth = 3,
    Weld = 4,
    InvertBump = 5,
    Shadow = 6,
    VisibleEmitter = 7,
    UseWireframe = 8,
    WireframeThickness = 9,
    SssOpacity = 10,
    UseIes = 11,
    IesFile = 12,
    EmitterPower = 13,
    FakeEmitter = 14
};
enum DataType { Textured = 1, Linked = 2 };
constexpr int kTextLength = 1024;

// How each material type lays the page out.
struct TypeLayout {
    int colourChannel;
    int reflectionChannel; // -1: hidden, the channel left as it was
    bool emitterShown;
};

TypeLayout LayoutOfType(int type) {
    switch (type) {
    case 0:
    case 1:
    case 5:
    case 6:
    case 9:
    case 10:
    case 11:
        return {Diffuse, Specular, false};
    case 2:
        return {Refraction, Reflection, false};
    case 3:
        return {Transmittance, Reflection, false};
    case 4:
        return {Reflection, -1, false};
    case 7:
        return {Radiance, -1, true};
    default:
        return {Diffuse, Specular, false};
    }
}

wxString TextureOf(IChannel* channel) {
    wchar_t buffer[kTextLength] = {};
    channel->GetTexture(buffer, kTextLength);
    buffer[kTextLength - 1] = L'\0';
    return wxString(buffer);
}

bool IsExistingFile(const wxString& path) {
    return !path.empty() && wxFileName::FileExists(path);
}

void RememberTextureFolder(const wxString& file) {
    if (PathsManager* paths = PathsManager::Get()) paths->SetLastDirectory("Material", file);
}

} // namespace

int MaterialChannelEdit::MiscMaskOfType(int type) {
    switch (type) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 6:
    case 9:
    case 10:
        return 0x7B;
    case 2:
    case 4:
        return 0x79;
    case 7:
        return 0x78;
    default:
        return MaterialMisc::AllControls;
    }
}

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
    auto line = [this, box] {
        auto* separator =
            new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
        box->Add(separator, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
        return separator;
    };
    box->Add(colorPanel, 0, wxEXPAND);
    line();
    box->Add(reflectionPanel, 0, wxEXPAND);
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
    FitInside();
    ApplyWindowTextColour(this);
}

MaterialChannelEdit::~MaterialChannelEdit() = default;

void MaterialChannelEdit::SetMaterial(ITemplateMaterial* newMaterial, ISketchupContext* newContext) {
    context = newContext;
    if (newMaterial != material.get()) material = newMaterial;
    if (!material) return;
    ApplyMaterialType();
    UpdateFromMaterial();
}

void MaterialChannelEdit::ApplyMaterialType() {
    if (!material) return;
    const int type = material->GetType();
    const TypeLayout layout = LayoutOfType(type);
    bumpPanel->SetChannelId(Bump);
    bumpPanel->Show();
    colorPanel->SetChannelId(layout.colourChannel);
    const bool reflectionShown = layout.reflectionChannel >= 0;
    if (reflectionShown) reflectionPanel->SetChannelId(layout.reflectionChannel);
    reflectionPanel->Show(reflectionShown);
    lineAfterReflection->Show(reflectionShown);
    emitterPanel->Show(layout.emitterShown);
    lineAfterEmitter->Show(layout.emitterShown);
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

reference_pointer<IChannel> MaterialChannelEdit::ChannelOf(const BaseChannelEdit* panel) const {
    return reference_pointer<IChannel>(material->GetChannel(panel->GetChannelId()));
}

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

void MaterialChannelEdit::FillEmitter() {
    int style = EmitterChannelEdit::Normal;
    if (material->GetBoolParameter(UseIes))
        style = EmitterChannelEdit::Ies;
    else if (material->GetBoolParameter(FakeEmitter))
        style = EmitterChannelEdit::Fake;
    else if (!material->GetBoolParameter(VisibleEmitter))
        style = EmitterChannelEdit::Invisible;
    emitterPanel->SetStyle(style);
    emitterPanel->SetPower(material->GetFloatParameter(EmitterPower));
    wchar_t buffer[kTextLength] = {};
    material->CopyStringParameter(IesFile, buffer, kTextLength);
    buffer[kTextLength - 1] = L'\0';
    emitterPanel->SetIesPath(wxString(buffer));
}

void MaterialChannelEdit::FillMisc() {
    miscPanel->SetIor(material->GetFloatParameter(Ior));
    miscPanel->SetShininess(material->GetFloatParameter(Shine));
    miscPanel->SetSssDensity(material->GetFloatParameter(SssOpacity));
    miscPanel->SetCastShadow(material->GetBoolParameter(Shadow));
    miscPanel->SetHardEdgeAngle(material->GetFloatParameter(Smooth));
    miscPanel->SetEdgeLine(material->GetFloatParameter(WireframeThickness));
    miscPanel->SetUseEdgeLines(material->GetBoolParameter(UseWireframe));
    miscPanel->SetWeldVertices(material->GetBoolParameter(Weld));
}

void MaterialChannelEdit::UpdateFromMaterial() {
    if (!material) return;
    updating = true;
    FillChannelPanel(colorPanel);
    if (const reference_pointer<IChannel> channel = ChannelOf(colorPanel))
        alphaPanel->SetAlpha(channel->GetAlpha() * 100.0f);
    alphaPanel->SetLocked(colorPanel->IsLocked());
    emitterPanel->SetLocked(colorPanel->IsLocked());
    FillChannelPanel(reflectionPanel);
    FillChannelPanel(bumpPanel);
    bumpPanel->SetBumpSize(material->GetFloatParameter(BumpSize));
    bumpPanel->SetInverted(material->GetBoolParameter(InvertBump));
    FillEmitter();
    FillMisc();
    updating = false;
}

bool MaterialChannelEdit::Ignoring() const {
    return !material || updating;
}

void MaterialChannelEdit::Mirror(IChannel* channel, const std::function<void(IChannel*)>& write) {
    if (!channel->IsLinked()) return;
    const reference_pointer<IChannel> host(material->GetChannel(Host));
    if (host) write(host.get());
}

void MaterialChannelEdit::UnlinkBehindLockedColour(IChannel* channel) const {
    if (channel->IsLinked() && colorPanel->IsLocked()) channel->SetDataType(channel->GetDataType() & ~Linked);
}

wxString MaterialChannelEdit::AskTextureFile() {
    const PathsManager* paths = PathsManager::Get();
    const wxString folder = paths ? paths->GetLastDirectory(wxString(), "Material") : wxString();
    return ShowOpenFileDialog(this, _("Select image texture"), folder, wxString(), BaseChannelEdit::TextureWildcard());
}

void MaterialChannelEdit::LockEdit(BaseChannelEdit* panel, const char* label) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (channel) {
            int bits = channel->GetDataType();
            bits = panel->IsLocked() ? (bits | Linked) : (bits & ~Linked);
            channel->SetDataType(bits);
            // An unlinked textured channel needs a picture of its own.
            if (!panel->IsLocked() && (bits & Textured) && !IsExistingFile(TextureOf(channel.get()))) {
                const wxString answer = AskTextureFile();
                if (!answer.empty()) {
                    channel->SetTexture(wxFileName(answer).GetFullPath().wc_str());
                    RememberTextureFolder(answer);
                }
                if (!IsExistingFile(TextureOf(channel.get()))) channel->SetDataType(bits & ~Textured);
            }
        }
        if (panel == colorPanel) {
            alphaPanel->SetLocked(panel->IsLocked());
            emitterPanel->SetLocked(panel->IsLocked());
        }
        UpdateFromMaterial();
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::StyleEdit(BaseChannelEdit* panel, const char* label, bool unlinks) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (!channel) return;
        if (unlinks) UnlinkBehindLockedColour(channel.get());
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
        bits = textured ? (bits | Textured) : (bits & ~Textured);
        channel->SetDataType(bits);
        const wxString fullPath = textured ? wxFileName(file).GetFullPath() : wxString();
        if (textured) {
            channel->SetTexture(fullPath.wc_str());
            panel->SetTexturePath(fullPath);
        }
        Mirror(channel.get(), [&](IChannel* host) {
            host->SetDataType(bits);
            if (textured) host->SetTexture(fullPath.wc_str());
        });
        UpdateFromMaterial();
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::ColourEdit(ColorChannelEdit* panel, const char* label, bool unlinks) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (!channel) return;
        if (unlinks) UnlinkBehindLockedColour(channel.get());
        float red = 0, green = 0, blue = 0;
        ChannelsFromColour(panel->GetColour(), red, green, blue);
        channel->SetColor(red, green, blue);
        Mirror(channel.get(), [&](IChannel* host) { host->SetColor(red, green, blue); });
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::TextureEdit(BaseChannelEdit* panel, const char* label, bool unlinks) {
    if (Ignoring()) return;
    UndoableEdit(label, context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(panel);
        if (!channel) return;
        if (unlinks) UnlinkBehindLockedColour(channel.get());
        const wxString path = panel->GetTexturePath();
        channel->SetTexture(path.wc_str());
        Mirror(channel.get(), [&](IChannel* host) { host->SetTexture(path.wc_str()); });
        previewTimer.Restart();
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
        material->SetFloatParameter(BumpSize, bumpPanel->GetBumpSize());
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::OnBumpInvertChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Bump Invert Changed", context, [&] {
        material->SetBoolParameter(InvertBump, bumpPanel->IsInverted());
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::OnEmitterStyleChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Emitter Style Changed", context, [&] {
        const int style = emitterPanel->GetStyle();
        material->SetBoolParameter(UseIes, style == EmitterChannelEdit::Ies);
        material->SetBoolParameter(FakeEmitter, style == EmitterChannelEdit::Fake);
        material->SetBoolParameter(VisibleEmitter, style != EmitterChannelEdit::Invisible);
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::OnEmitterPowerChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Emitter Power Changed", context, [&] {
        material->SetFloatParameter(EmitterPower, emitterPanel->GetPower());
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::OnEmitterIesChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Emitter IES Changed", context, [&] {
        material->SetStringParameter(IesFile, emitterPanel->GetIesPath().wc_str());
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::OnAlphaChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Alpha Changed", context, [&] {
        const reference_pointer<IChannel> channel = ChannelOf(colorPanel);
        if (channel) {
            const float alpha = alphaPanel->GetAlpha() / 100.0f;
            channel->SetAlpha(alpha);
            Mirror(channel.get(), [alpha](IChannel* host) { host->SetAlpha(alpha); });
        }
        previewTimer.Restart();
    });
}

// Disabled controls are written too, with the values they show.
void MaterialChannelEdit::OnPropertyChanged(wxCommandEvent&) {
    if (Ignoring()) return;
    UndoableEdit("(ov) Material Property Changed", context, [&] {
        material->SetFloatParameter(Ior, miscPanel->GetIor());
        material->SetFloatParameter(Shine, miscPanel->GetShininess());
        material->SetFloatParameter(SssOpacity, miscPanel->GetSssDensity());
        material->SetBoolParameter(Shadow, miscPanel->IsCastShadow());
        material->SetFloatParameter(Smooth, miscPanel->GetHardEdgeAngle());
        material->SetFloatParameter(WireframeThickness, miscPanel->GetEdgeLine());
        material->SetBoolParameter(UseWireframe, miscPanel->IsUseEdgeLines());
        material->SetBoolParameter(Weld, miscPanel->IsWeldVertices());
        previewTimer.Restart();
    });
}

void MaterialChannelEdit::SendEdited() {
    wxCommandEvent edited(ovEVT_MATERIAL_EDITED, GetId());
    edited.SetEventObject(this);
    GetEventHandler()->ProcessEvent(edited);
}

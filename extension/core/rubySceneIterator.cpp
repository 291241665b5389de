/*
 * Serves the GUI a by-index view of the open model's lights, materials, pages and layers. The
 * calls that reach the model run under FromGui; the light getters read only lights_, which
 * CollectLights fills. Materials and layers are looked up afresh on every call through
 * CollectionLength and Entry, which answer 0 or false once the model is closed. LetGoOfModel drops
 * the lights and rebuilds the page list on no model.
 */
#include "rubySceneIterator.h"

#include "CameraList.h"
#include "Dictionary.h"
#include "GuiEntry.h"
#include "GuiInterop.h"
#include "ILight.h"
#include "ITemplateMaterial.h"
#include "ModelContext.h"
#include "RenderNumbers.h"
#include "RubyDictionary.h"
#include "StringUtils.h"
#include "Win32Strings.h"
#include "rubyLight.h"
#include "rubyMaterial.h"

namespace orvelle::ruby {

namespace {

// The attribute dictionary on each layer that holds its rendered flag; the getter and the setter
// must both use this name.
constexpr const char* kLayerDictionary = "Kerkythea";

// Expects a Ruby string and converts its UTF-8 bytes to a wide string.
std::wstring TextOf(VALUE value) {
    return win32::Utf8ToWideChar(RubyStringBytes(value));
}

} // namespace

rubySceneIterator::rubySceneIterator(ModelContext* context, iface::IMarkList* owner)
    : Markable(owner), context_(context), pages_(new CameraList(nullptr, context, context->GetModel(), owner)) {}

// Clears the stored lights and replaces the page list with one built on nil, so neither keeps
// objects of the old model.
void rubySceneIterator::LetGoOfModel() {
    lights_.clear();
    pages_ = new CameraList(nullptr, context_, Qnil, owner_);
}

rubySceneIterator::~rubySceneIterator() {
    pages_.Release();
    lights_.clear();
}

bool rubySceneIterator::ModelIsOpen() const {
    return context_->IsModelValid();
}

// Answers 0 when the model is closed, when length is not an integer, or when it is not positive.
int rubySceneIterator::CollectionLength(ID collection) const {
    if (!ModelIsOpen()) return 0;
    SmartRubyPointer model(Values(), context_->GetModel());
    SmartRubyPointer items(Values(), model.Call(collection));
    int length = 0;
    return TryValueToInt(items.Call(dictionary_->id_length), length) && length > 0 ? length : 0;
}

// The bounds come from a fresh length, so index 3 of a 3-item collection answers false without
// calling []. A nil entry also answers false.
bool rubySceneIterator::Entry(ID collection, int index, SmartRubyPointer& out) const {
    if (index < 0 || index >= CollectionLength(collection)) return false;
    SmartRubyPointer model(Values(), context_->GetModel());
    SmartRubyPointer items(Values(), model.Call(collection));
    out = items.Call(dictionary_->id_aref, index);
    return !NIL_P(out.Value());
}

// Answers false for a null light or a closed model. Otherwise it answers true, and for a component
// instance of ours it first replaces the selection with every instance of the light's definition.
bool rubySceneIterator::SelectLight(iface::ILight* light) {
    return FromGui(false, [&] {
        if (!light || !ModelIsOpen()) return false;
        // The GUI hands back its interface: a light of the model is ours, the sun is not.
        auto* known = dynamic_cast<rubyLight*>(light);
        if (!known) return true;
        SmartRubyPointer instance(Values(), known->Instance());
        if (!instance.IsKindOf(dictionary_->cls_Sketchup_ComponentInstance)) return true;
        SmartRubyPointer model(Values(), context_->GetModel());
        SmartRubyPointer selection(Values(), model.Call(dictionary_->id_selection));
        SmartRubyPointer definition(Values(), instance.Call(dictionary_->id_definition));
        SmartRubyPointer instances(Values(), definition.Call(dictionary_->id_instances));
        selection.Call(dictionary_->id_clear);
        selection.Call(dictionary_->id_add, instances);
        return true;
    });
}

// The light is built from the definition's first instance and stored with the instance count, so
// one entry stands for all copies. Definitions with no instances, and kinds for which Make answers
// null, are skipped.
void rubySceneIterator::AddLightOf(VALUE definitionValue) {
    SmartRubyPointer definition(Values(), definitionValue);
    int kind = 0;
    // A kind that is no number names no light, like any unknown kind.
    if (!rubyLight::ReadKind(Values(), definition.Value(), kind)) return;
    SmartRubyPointer instances(Values(), definition.Call(dictionary_->id_instances));
    int count = 0;
    if (!TryValueToInt(instances.Call(dictionary_->id_length), count) || count < 1) return;
    SmartRubyPointer first(Values(), instances.Call(dictionary_->id_aref, 0));
    if (iface::ILight* light = rubyLight::Make(kind, first.Value(), owner_)) lights_.push_back({count, light});
}

bool rubySceneIterator::CollectLights() {
    // lights_ is cleared before FromGui, so a failed or closed-model collection leaves the list
    // empty.
    lights_.clear();
    return FromGui(false, [&] {
        const int count = CollectionLength(dictionary_->id_definitions);
        if (!ModelIsOpen()) return false;
        for (int i = 0; i < count; ++i) {
            SmartRubyPointer definition(Values());
            if (Entry(dictionary_->id_definitions, i, definition)) AddLightOf(definition.Value());
        }
        return true;
    });
}

// Answers null for any index outside lights_.
const rubySceneIterator::LightEntry* rubySceneIterator::Light(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= lights_.size()) return nullptr;
    return &lights_[static_cast<std::size_t>(index)];
}

int rubySceneIterator::GetLightCount() {
    return static_cast<int>(lights_.size());
}

iface::ILight* rubySceneIterator::GetLight(int index) {
    const LightEntry* entry = Light(index);
    return entry ? entry->light.get() : nullptr;
}

// For an index out of range the buffer is left untouched.
void rubySceneIterator::GetLightName(int index, wchar_t* buffer, int length) {
    if (const LightEntry* entry = Light(index)) entry->light->GetName(buffer, length);
}

int rubySceneIterator::GetLightInstanceCount(int index) {
    const LightEntry* entry = Light(index);
    return entry ? entry->instances : 0;
}

// Answers true whenever the model is open, even when the GUI interop or its OpenMaterialDialog is
// missing and no dialog opens.
bool rubySceneIterator::EditMaterial(iface::ITemplateMaterial* material) {
    return FromGui(false, [&] {
        if (!ModelIsOpen()) return false;
        reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
        if (gui && gui->OpenMaterialDialog) gui->OpenMaterialDialog(material, context_);
        return true;
    });
}

int rubySceneIterator::GetMaterialCount() {
    return FromGui(0, [&] { return CollectionLength(dictionary_->id_materials); });
}

// Every call makes a new wrapper. ResetAllMaterials and SetAllUseWireframe hold each one in a
// reference_pointer.
iface::ITemplateMaterial* rubySceneIterator::MaterialOver(VALUE material) const {
    return new rubyMaterial(material, context_->GetLibrary(), owner_);
}

iface::ITemplateMaterial* rubySceneIterator::GetMaterial(int index) {
    return FromGui(nullptr, [&]() -> iface::ITemplateMaterial* {
        SmartRubyPointer material(Values());
        return Entry(dictionary_->id_materials, index, material) ? MaterialOver(material.Value()) : nullptr;
    });
}

// The name is Default when the material does not answer name or answers nil. A non-string name
// goes through to_s. An entry that does not exist leaves the buffer untouched.
void rubySceneIterator::GetMaterialName(int index, wchar_t* buffer, int length) {
    FromGui([&] {
        SmartRubyPointer material(Values());
        if (!Entry(dictionary_->id_materials, index, material)) return;
        std::wstring name = L"Default";
        if (material.RespondsTo(dictionary_->id_name)) {
            SmartRubyPointer answer(Values(), material.Call(dictionary_->id_name));
            if (!NIL_P(answer.Value()))
                name = TextOf(IsRubyString(answer.Value()) ? answer.Value() : answer.Call(dictionary_->id_to_s));
        }
        CopyToWideBuffer(name, buffer, length);
    });
}

// A material counts as configured when it has a type attribute in the KT_mat dictionary.
bool rubySceneIterator::IsMaterialConfigured(int index) {
    return FromGui(false, [&] {
        SmartRubyPointer material(Values());
        if (!Entry(dictionary_->id_materials, index, material)) return false;
        return !NIL_P(GetAttribute(Values(), material.Value(), "KT_mat", "type"));
    });
}

iface::ITemplateMaterial* rubySceneIterator::FindMaterial(const wchar_t* name) {
    return FromGui(nullptr, [&]() -> iface::ITemplateMaterial* {
        if (!name || !ModelIsOpen()) return nullptr;
        SmartRubyPointer model(Values(), context_->GetModel());
        SmartRubyPointer materials(Values(), model.Call(dictionary_->id_materials));
        SmartRubyPointer material(Values(), materials.Call(dictionary_->id_aref, name));
        return NIL_P(material.Value()) ? nullptr : MaterialOver(material.Value());
    });
}

int rubySceneIterator::GetPageCount() {
    // One more than the scene pages, because entry 0 is the current view. Example: 2 pages give 3
    // entries.
    return FromGui(1, [&] { return pages_->PageCount() + 1; });
}

void rubySceneIterator::GetPageName(int index, wchar_t* buffer, int length) {
    FromGui([&] {
        if (index < 0) return;
        // Index i above 0 maps to page i-1, so index 1 names the first page.
        if (index > 0) {
            CopyToWideBuffer(pages_->PageName(index - 1), buffer, length);
            return;
        }
        const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
        // Without a GUI interop the current view gets an empty name.
        CopyToWideBuffer(gui ? gui->Word(iface::TextId::CurrentView) : std::wstring(), buffer, length);
    });
}

int rubySceneIterator::GetLayerCount() {
    return FromGui(0, [&] { return CollectionLength(dictionary_->id_layers); });
}

void rubySceneIterator::GetLayerName(int index, wchar_t* buffer, int length) {
    FromGui([&] {
        SmartRubyPointer layer(Values());
        if (!Entry(dictionary_->id_layers, index, layer)) return;
        SmartRubyPointer name(Values(), layer.Call(dictionary_->id_name));
        if (IsRubyString(name.Value())) CopyToWideBuffer(TextOf(name.Value()), buffer, length);
    });
}

// A layer without the attribute counts as rendered; any value other than true, false included,
// counts as not rendered.
bool rubySceneIterator::GetLayerRendered(int index) {
    return FromGui(false, [&] {
        SmartRubyPointer layer(Values());
        if (!Entry(dictionary_->id_layers, index, layer)) return false;
        const VALUE rendered = GetAttribute(Values(), layer.Value(), kLayerDictionary, "rendered");
        return NIL_P(rendered) || rendered == Qtrue;
    });
}

void rubySceneIterator::SetLayerRendered(int index, bool rendered) {
    FromGui([&] {
        SmartRubyPointer layer(Values());
        if (!Entry(dictionary_->id_layers, index, layer)) return;
        layer.Call(dictionary_->id_set_attribute, kLayerDictionary, "rendered", rendered ? Qtrue : Qfalse);
    });
}

void rubySceneIterator::ResetAllMaterials() {
    FromGui([&] {
        // The count is read once, and each material is then reached by index through GetMaterial.
        const int count = GetMaterialCount();
        for (int i = 0; i < count; ++i) {
            reference_pointer<iface::ITemplateMaterial> material(GetMaterial(i));
            if (material) material->Reset();
        }
    });
}

void rubySceneIterator::SetAllUseWireframe(bool on) {
    FromGui([&] {
        const int count = GetMaterialCount();
        for (int i = 0; i < count; ++i) {
            reference_pointer<iface::ITemplateMaterial> material(GetMaterial(i));
            if (material) material->SetBoolParameter(iface::ParamUseWireframe, on);
        }
    });
}

} // namespace orvelle::ruby

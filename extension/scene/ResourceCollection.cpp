#include "ResourceCollection.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "IUIHelper.h"
#include "RubyDictionary.h"
#include "SmartRubyPointer.h"
#include "StringUtils.h"
#include "rubyOperation.h"

#include <filesystem>
#include <string_view>

namespace orvelle {
namespace {

constexpr int kPathLength = 1024;

bool EndsWithSeparator(const std::wstring& folder) {
    return !folder.empty() && (folder.back() == L'/' || folder.back() == L'\\');
}

std::wstring WideOf(VALUE text) {
    return ruby::IsRubyString(text) ? ToWide(ruby::RubyStringBytes(text)) : std::wstring();
}

// Stem and extension of a file name; "psd" is written as "png" (the writer cannot
// write the former).
void TextureNameParts(const std::wstring& file, std::wstring& stem, std::wstring& extension) {
    stem.clear();
    extension.clear();
    SplitExtension(FileNameOf(file), stem, extension);
    if (extension == L"psd") extension = L"png";
}

// Whether copying `source` to `destination` would copy a file onto itself, which
// would empty it.
bool IsSameFile(const std::wstring& source, const std::wstring& destination) {
    if (ToForwardSlashes(source) == ToForwardSlashes(destination)) return true;
    std::error_code error;
    return std::filesystem::equivalent(ToNarrow(source), ToNarrow(destination), error) && !error;
}

// The bytes of one file name on the file systems textures are written to.
constexpr std::size_t kNameBytes = 255;

// The stem cut by whole characters until stem + suffix fits in a file name: a
// name made on a system that counts in UTF-16 units can take three times the
// bytes here, and a name too long cannot be written at all.
std::wstring FitName(std::wstring stem, const std::wstring& suffix) {
    const std::size_t suffixBytes = ToNarrow(suffix).size();
    while (!stem.empty() && ToNarrow(stem).size() + suffixBytes > kNameBytes) stem.pop_back();
    return stem + suffix;
}

// Why the folder cannot take the written textures, in the user's words; empty when it can.
std::string UnwritableFolder(const std::wstring& folder) {
    std::error_code error;
    if (folder.empty())
        return "there is no temporary folder to write them to (the add-on makes it in the per-user data folder, "
               "and there is none)";
    if (!std::filesystem::is_directory(ToNarrow(folder), error))
        return "the temporary folder " + ToNarrow(folder) + " does not exist";
    return {};
}

// Whether the writer's answer and the disk agree the file was written; says so when not.
bool WasWritten(VALUE answer, const std::wstring& path, const std::wstring& what) {
    std::error_code error;
    if (answer == INT2FIX(0) && std::filesystem::is_regular_file(ToNarrow(path), error)) return true;
    ReportLogLine(("The texture of " + ToNarrow(what) + " could not be written to " + ToNarrow(path) +
                   " and is left out of the render.")
                      .c_str());
    return false;
}

// The mark list of operations made for a moment, whose model the caller holds.
class HeldElsewhere : public iface::IMarkList {
public:
    void AddMark(iface::IMark*) override {}
    void RemoveMark(iface::IMark*) override {}
};

} // namespace

std::unique_ptr<ResourceCollection>& ResourceCollection::Slot() {
    static std::unique_ptr<ResourceCollection> collection;
    return collection;
}

ResourceCollection* ResourceCollection::Instance() {
    std::unique_ptr<ResourceCollection>& slot = Slot();
    if (!slot) slot.reset(new ResourceCollection);
    return slot.get();
}

ResourceCollection* ResourceCollection::Existing() {
    return Slot().get();
}

ResourceCollection::ResourceCollection()
    : dictionary_(ruby::RubyDictionary::Instance()), values_(std::make_unique<RubyValueSet>()) {}

ResourceCollection::~ResourceCollection() = default;

void ResourceCollection::Clear() {
    leftOut_ = 0;
    sources_.clear();
    outputNames_.clear();
    references_.clear();
    nameMap_.clear();
    writtenFrom_.clear();
}

void ResourceCollection::SetUIHelper(iface::IUIHelper* helper) {
    helper_ = helper;
    if (!helper_) return;
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer components(values_.get(), sketchup.Call(dictionary_->id_find_support_file, "Components"));
    if (ruby::IsRubyString(components.Value())) helper_->AddSearchPath(WideOf(components.Value()).c_str());
}

int ResourceCollection::IndexOf(const std::wstring& path) const {
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i] == path) return static_cast<int>(i);
    return -1;
}

bool ResourceCollection::HasTexture(const std::wstring& path) const {
    return IndexOf(ToForwardSlashes(path)) >= 0;
}

bool ResourceCollection::HasOutputName(const std::wstring& name) const {
    const std::wstring wanted = ToForwardSlashes(name);
    for (const std::wstring& output : outputNames_)
        if (output == wanted) return true;
    return false;
}

int ResourceCollection::AddTexture(const std::wstring& path) {
    const int known = IndexOf(path);
    if (known >= 0) return known;
    sources_.push_back(path);
    const std::wstring fileName = FileNameOf(path);
    std::wstring name = fileName;
    for (int n = 1; HasOutputName(name); ++n) {
        std::wstring stem, extension;
        SplitExtension(fileName, stem, extension);
        name = stem + std::to_wstring(n) + (extension.empty() ? L"" : L"." + extension);
    }
    outputNames_.push_back(name);
    return static_cast<int>(sources_.size()) - 1;
}

void ResourceCollection::AddTextureReference(int index, const std::string& parameterPath) {
    references_.push_back({index, parameterPath, std::string()});
}

void ResourceCollection::AddTextureReference2(int index, const std::string& parameterPath,
                                              const std::string& switchPath) {
    references_.push_back({index, parameterPath, switchPath});
}

std::wstring ResourceCollection::GetUniqueTextureName(const std::wstring& key, const std::wstring& baseName,
                                                      const std::wstring& extension) {
    auto known = nameMap_.find(key);
    if (known != nameMap_.end()) return known->second;
    std::wstring base = SanitizeFileName(SanitizeXmlTextW(baseName));
    if (base.empty()) base = L"tex";
    const std::wstring ext = extension.empty() ? L"jpg" : extension;
    auto taken = [this](const std::wstring& name) {
        for (const auto& entry : nameMap_)
            if (entry.second == name) return true;
        return false;
    };
    std::wstring candidate = FitName(base, L"." + ext);
    for (int n = 1; taken(candidate); ++n) candidate = FitName(base, std::to_wstring(n) + L"." + ext);
    nameMap_[key] = candidate;
    return candidate;
}

std::wstring ResourceCollection::WrittenPath(const std::wstring& folder, const std::wstring& name) const {
    return ToForwardSlashes(EndsWithSeparator(folder) ? folder + name : folder + L"/" + name);
}

// Says why in the log, and counts the texture as left out.
bool ResourceCollection::IsWritableFolder(const std::wstring& folder, const std::wstring& what) {
    const std::string why = UnwritableFolder(folder);
    if (why.empty()) return true;
    ReportLogLine(("The texture of " + ToNarrow(what) + " is left out of the render: " + why + ".").c_str());
    ++leftOut_;
    leftOutWhy_ = folder.empty() ? iface::ExtensionText{iface::TextId::NoTemporaryFolder, {}}
                                 : iface::ExtensionText{iface::TextId::TemporaryFolderMissing, {{folder, {}}}};
    return false;
}

std::optional<iface::ExtensionText> ResourceCollection::LeftOutReport() const {
    if (leftOut_ == 0) return std::nullopt;
    return iface::ExtensionText{leftOut_ == 1 ? iface::TextId::TextureLeftOut : iface::TextId::TexturesLeftOut,
                                {{std::to_wstring(leftOut_), {}}, {{}, {leftOutWhy_}}}};
}

std::wstring ResourceCollection::MaterialOf(const std::wstring& path) const {
    constexpr std::wstring_view kImageKey = L"<img>";
    const std::wstring name = std::filesystem::path(path).filename().wstring();
    for (const auto& [key, written] : nameMap_)
        if (written == name && !key.ends_with(kImageKey)) return key;
    return {};
}

std::wstring ResourceCollection::ExportMaterialTexture(VALUE material, VALUE texture, const std::wstring& folder) {
    SmartRubyPointer heldMaterial(values_.get(), material);
    SmartRubyPointer heldTexture(values_.get(), texture);
    SmartRubyPointer file(values_.get(), heldTexture.Call(dictionary_->id_filename));
    SmartRubyPointer name(values_.get(), heldMaterial.Call(dictionary_->id_name));
    const std::wstring source = WideOf(file.Value());
    const std::wstring key = WideOf(name.Value());
    std::wstring stem, extension;
    TextureNameParts(source, stem, extension);
    const std::wstring what = L"material \"" + key + L"\"";
    if (!IsWritableFolder(folder, what)) return {};
    // Written names are kept per material: a material given another picture since its
    // texture was written gets a name of the new picture and the file written again, or
    // it would answer the earlier picture's copy until the register is cleared.
    auto from = writtenFrom_.find(key);
    const bool repainted = from != writtenFrom_.end() && from->second != source;
    if (repainted) nameMap_.erase(key);
    const std::wstring full = WrittenPath(folder, GetUniqueTextureName(key, stem, extension));
    if (HasTexture(full) && !repainted) return full;

    if (!WasWritten(WriteMaterialTexture(heldMaterial, full), full, what)) return {};
    AddTexture(full);
    writtenFrom_[key] = source;
    return full;
}

VALUE ResourceCollection::WriteMaterialTexture(const SmartRubyPointer& material, const std::wstring& full) {
    // The host's writer takes entities, not materials: a group of a moment wears the
    // material. Writing a texture only reads the model, so the group goes again and its
    // edits are taken back (or, inside an edit open at the host, a window's or a render's,
    // join that step without changing what it holds).
    SmartRubyPointer model(values_.get(), material.Call(dictionary_->id_model));
    SmartRubyPointer entities(values_.get(), model.Call(dictionary_->id_active_entities));
    // A model no context holds has no edit open: operations of the moment do for it.
    HeldElsewhere unmarked;
    reference_pointer<ruby::rubyOperation> operations(ruby::rubyOperation::OfModel(model.Value()));
    if (!operations) operations = new ruby::rubyOperation(model.Value(), &unmarked);
    const ruby::rubyOperation::TakenBack operation(*operations, "(ov) Write Texture");
    SmartRubyPointer group(values_.get(), entities.Call(dictionary_->id_add_group));
    try {
        group.Call(dictionary_->id_material_set, material);
        SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
        SmartRubyPointer writer(values_.get(), sketchup.Call(dictionary_->id_create_texture_writer));
        writer.Call(dictionary_->id_load, group);
        const VALUE answer = writer.Call(dictionary_->id_write, group, full);
        entities.Call(dictionary_->id_erase_entities, group);
        return answer;
    } catch (...) {
        try {
            entities.Call(dictionary_->id_erase_entities, group);
        } catch (...) {
            // The writer's error is the one told.
        }
        throw;
    }
}

std::wstring ResourceCollection::ExportTexture(VALUE image, const std::wstring& folder) {
    SmartRubyPointer heldImage(values_.get(), image);
    const std::wstring file = WideOf(heldImage.Call(dictionary_->id_path));
    std::wstring stem, extension;
    TextureNameParts(file, stem, extension);
    const std::wstring what = L"image " + file;
    if (!IsWritableFolder(folder, what)) return {};
    const std::wstring full = WrittenPath(folder, GetUniqueTextureName(file + L"<img>", stem, extension));
    if (HasTexture(full)) return full;
    SmartRubyPointer sketchup(values_.get(), dictionary_->cls_Sketchup);
    SmartRubyPointer writer(values_.get(), sketchup.Call(dictionary_->id_create_texture_writer));
    writer.Call(dictionary_->id_load, heldImage);
    if (!WasWritten(writer.Call(dictionary_->id_write, heldImage, full), full, what)) return {};
    AddTexture(full);
    return full;
}

void ResourceCollection::ExportTexture(std::wstring& out, VALUE entity, const std::wstring& folder) {
    SmartRubyPointer held(values_.get(), entity);
    if (held.IsKindOf(dictionary_->cls_Sketchup_Image)) {
        out = ExportTexture(entity, folder);
        return;
    }
    // A face: its material's texture, under the material's own name.
    SmartRubyPointer material(values_.get(), held.Call(dictionary_->id_material));
    SmartRubyPointer texture(values_.get(), NIL_P(material.Value()) ? Qnil : material.Call(dictionary_->id_texture));
    if (NIL_P(texture.Value())) {
        out.clear();
        return;
    }
    out = ExportMaterialTexture(material.Value(), texture.Value(), folder);
}

std::wstring ResourceCollection::ResolveFile(const std::wstring& fileName, VALUE model) {
    if (fileName.empty() || !helper_) return fileName;
    SmartRubyPointer heldModel(values_.get(), model);
    const std::wstring base = NIL_P(model) ? std::wstring() : WideOf(heldModel.Call(dictionary_->id_path));
    wchar_t found[kPathLength] = {};
    if (!helper_->FindFile(fileName.c_str(), base.c_str(), found, kPathLength, true)) return fileName;
    found[kPathLength - 1] = L'\0';
    return found;
}

std::vector<std::wstring> ResourceCollection::CopyTextures(const std::wstring& sceneFile, iface::IUIHelper* helper) {
    std::vector<std::wstring> missed;
    if (!helper) return missed;
    std::wstring folder = DirectoryOf(sceneFile);
    if (!EndsWithSeparator(folder)) folder += L"/";
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const std::wstring destination = folder + outputNames_[i];
        // A scene saved into the folder its files already live in needs no copy.
        if (IsSameFile(sources_[i], destination)) continue;
        if (!helper->CopyFile(sources_[i].c_str(), destination.c_str())) missed.push_back(destination);
    }
    // A scene pointed at copies that are not there would lose its textures; it is not saved.
    if (!missed.empty()) return missed;
    const thea::EngineTable& engine = thea::Engine();
    if (!engine.SetStringParameter || !engine.SetBooleanParameter) return missed;
    for (const TextureReference& reference : references_) {
        if (reference.index < 0 || reference.index >= static_cast<int>(outputNames_.size())) continue;
        engine.SetStringParameter(reference.parameterPath.c_str(), ToNarrow(outputNames_[reference.index]).c_str());
        if (!reference.switchPath.empty()) engine.SetBooleanParameter(reference.switchPath.c_str(), true);
    }
    return missed;
}

} // namespace orvelle

#include "RenderSettings.h"

#include "EngineLibrary.h"
#include "RenderLog.h"
#include "RenderNumbers.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace orvelle {
namespace {

constexpr const char* kDictionary = "KT_Render";
constexpr int kPresetLength = 1024;
// The plug-in folder's name, which paths stored on other machines also hold.
constexpr const char* kProductFolder = "Orvelle";

// A stored preset no file could be named by: longer than the windows' buffers hold, or
// with control characters.
bool UsablePreset(const std::wstring& preset) {
    return preset.size() < static_cast<std::size_t>(kPresetLength) &&
           std::none_of(preset.begin(), preset.end(), [](wchar_t c) { return c < L' ' || c == 0x7F; });
}

// A relative preset lies in the plug-in folder. A path stored on another machine
// (a Windows one too) names the same file here by what follows the product's folder,
// as the render window finds it; the model keeps the path as stored.
std::string PresetPath(const std::wstring& preset) {
    const std::filesystem::path file(ToNarrow(preset));
    const std::string folder = thea::EngineFolder();
    if (folder.empty()) return file.string();
    const std::filesystem::path here = file.is_absolute() ? file : std::filesystem::path(folder) / file;
    std::error_code error;
    if (std::filesystem::is_regular_file(here, error)) return here.string();
    std::string rest = ToNarrow(preset);
    const std::size_t product = rest.rfind(kProductFolder);
    if (product == std::string::npos) return here.string();
    rest = rest.substr(product + std::strlen(kProductFolder));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    rest.erase(0, rest.find_first_not_of('/'));
    const std::filesystem::path moved = std::filesystem::path(folder) / rest;
    return !rest.empty() && std::filesystem::is_regular_file(moved, error) ? moved.string() : here.string();
}

bool SamePresetFile(const std::wstring& a, const std::wstring& b) {
    std::error_code errorA, errorB;
    const std::filesystem::path fileA = std::filesystem::weakly_canonical(PresetPath(a), errorA);
    const std::filesystem::path fileB = std::filesystem::weakly_canonical(PresetPath(b), errorB);
    return !errorA && !errorB && fileA == fileB;
}

} // namespace

RenderSettings::RenderSettings(VALUE model, iface::IMarkList* owner, RenderLog& log)
    : settings_(new ModelSettings(model, kDictionary, owner)), log_(log) {}

RenderSettings::~RenderSettings() {
    settings_.Release();
}

void RenderSettings::LetGoOfModel() {
    settings_ = new ModelSettings(Qnil, kDictionary, settings_->Owner());
}

bool RenderSettings::StoredPreset(std::wstring& preset) const {
    preset = ToWide(kDefaultPreset);
    if (!settings_->Has(kDictionary, "preset")) return true;
    return settings_->GetWString(kDictionary, "preset", preset) && UsablePreset(preset);
}

std::wstring RenderSettings::UsedPreset() {
    std::wstring preset;
    if (StoredPreset(preset)) return preset;
    if (!presetRefusalTold_) {
        presetRefusalTold_ = true;
        log_.LogLine(
            L"The render preset stored in this model is not a file name that can be used: the default preset is "
            L"used, and the model keeps what it stores.");
    }
    return ToWide(kDefaultPreset);
}

std::string RenderSettings::PresetFile() {
    return PresetPath(UsedPreset());
}

bool RenderSettings::SetPreset(const wchar_t* path) {
    // A window that stores back the preset it was given, resolved, would replace a
    // stored value that could not be used with the default.
    std::wstring stored;
    if (!StoredPreset(stored) && SamePresetFile(path, ToWide(kDefaultPreset))) return false;
    if (UsedPreset() == path) return false;
    settings_->SetWString(kDictionary, "preset", path);
    return true;
}

int RenderSettings::GetExport() const {
    return settings_->IntIn("export", iface::export_method::kInstanced, iface::export_method::kFlat,
                            iface::export_method::kInstanced);
}
void RenderSettings::SetExport(int method) {
    settings_->ChangeInt("export", 1, method);
}
int RenderSettings::GetContent() const {
    return settings_->IntIn("content", iface::update_method::kAll, iface::update_method::kAll,
                            iface::update_method::kNone);
}
void RenderSettings::SetContent(int method) {
    settings_->ChangeInt("content", 0, method);
}
int RenderSettings::GetAnimationType() const {
    return settings_->Int("animation_type", 0);
}
void RenderSettings::SetAnimationType(int type) {
    settings_->ChangeInt("animation_type", 0, type);
}

} // namespace orvelle

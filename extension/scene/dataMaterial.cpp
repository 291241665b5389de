#include "dataMaterial.h"

#include "GuiEntry.h"
#include "RenderNumbers.h"
#include "StringUtils.h"
#include "theaLibrary.h"

namespace orvelle::data {

namespace {

constexpr int NameBufferLength = 1024;

// A log line of the GUI, through the message channel of the extension's own library
// object; any other library has none.
void ReportLibraryMessage(iface::ILibrary* library, const std::wstring& text) {
    // Every maker of materials (the geometry walk among them) hands the library on as the
    // interface, so the extension's own library, the one with a log, is told apart here.
    if (auto* own = dynamic_cast<thea::theaLibrary*>(library))
        own->ReportMessage(text.c_str(), iface::message_kind::kLog);
}

} // namespace

dataMaterial::~dataMaterial() = default;

iface::IChannel* dataMaterial::GetChannel(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= channels_.size()) return nullptr;
    return channels_[static_cast<std::size_t>(id)].get();
}

void dataMaterial::CreateChannels() {
    channels_.clear();
    channels_.reserve(iface::ChannelCount);
    for (int id = 0; id < iface::ChannelCount; ++id) channels_.emplace_back(CreateChannel(id));
}

void dataMaterial::SetLibraryMaterial(int library, int material) {
    FromGui([&] {
        SetLibraryIndex(library, material);
        // Only an index the held library knows gives names; a foreign index writes none.
        if (!library_ || library < 0 || library >= library_->GetLibraryCount()) return;
        wchar_t libraryName[NameBufferLength] = {};
        library_->GetLibraryName(library, libraryName, NameBufferLength);
        if (material < 0) return;
        wchar_t materialName[NameBufferLength] = {};
        library_->GetMaterialName(library, material, materialName, NameBufferLength);
        SetLibraryNames(libraryName, materialName);
    });
}

void dataMaterial::CopyStringParameter(int parameter, wchar_t* buffer, int length) {
    FromGui([&] { CopyToWideBuffer(GetStringParameter(parameter), buffer, length); });
}

void dataMaterial::AttachLibrary(iface::ILibrary* library) {
    library_ = library;
    if (!library) return;
    const std::wstring libraryName = GetLibraryName();
    const std::wstring materialName = GetLibraryMaterialName();
    if (libraryName.empty() || materialName.empty()) return;
    const int libraryIndex = library->FindLibrary(libraryName.c_str());
    if (libraryIndex < 0) return Unlink(L"Library " + libraryName + L" not found.");
    const int materialIndex = library->FindMaterial(libraryIndex, materialName.c_str());
    if (materialIndex < 0) return Unlink(L"Material " + materialName + L" not found in library " + libraryName);
    SetLibraryIndex(libraryIndex, materialIndex);
}

void dataMaterial::Unlink(const std::wstring& message) {
    ReportLibraryMessage(library_.get(), message);
    SetLibraryMaterial(-1, -1);
}

} // namespace orvelle::data

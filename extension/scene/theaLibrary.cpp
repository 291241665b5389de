/*
 * Keeps the list of material library files the GUI reports and answers the GUI's questions about
 * them. Each theaLibraryEntry holds a file's path and name, the material names and descriptions
 * the scan adds, and the engine's index for the library once Open finds or opens it. Until then
 * that index is -1. theaLibrary owns one reference to each entry and to the helper, checks every
 * library index through Entry, and answers empty, zero or null when an engine function it needs is
 * absent.
 */
#include "theaLibrary.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "IMessager.h"
#include "IUIHelper.h"
#include "StringUtils.h"

#include <algorithm>
#include <utility>

namespace orvelle::thea {
namespace {

std::wstring TextOf(const wchar_t* text) {
    // Null text becomes an empty string, so lookups and stored names never hold a null.
    return text ? std::wstring(text) : std::wstring();
}

constexpr int kDescriptionNameLength = 1024;

} // namespace

theaLibraryEntry::theaLibraryEntry(std::wstring path, std::wstring name)
    : path_(std::move(path)), name_(std::move(name)) {}

void theaLibraryEntry::Open() {
    if (engineIndex_ >= 0) return;
    const EngineTable& engine = Engine();
    // Without any of these three engine functions the entry stays closed.
    if (!engine.FindMaterialLibrary || !engine.OpenMaterialLibrary || !engine.GetMaterialLibraries) return;
    // A library the engine already has under this name is reused rather than opened a second time.
    const int known = engine.FindMaterialLibrary(ToNarrow(name_).c_str());
    if (known >= 0) {
        engineIndex_ = known;
        return;
    }
    // The engine appends the library it opens, so it is the last one.
    if (engine.OpenMaterialLibrary(ToNarrow(path_).c_str())) engineIndex_ = engine.GetMaterialLibraries() - 1;
}

int theaLibraryEntry::FindMaterial(const std::wstring& name) const {
    // Names added by the scan are searched first and answer their position in that list; only a
    // name not found there is looked up in the engine.
    auto cached = std::find(materialNames_.begin(), materialNames_.end(), name);
    if (cached != materialNames_.end()) return static_cast<int>(cached - materialNames_.begin());
    if (!Engine().FindMaterialLibraryModel) return -1;
    return Engine().FindMaterialLibraryModel(engineIndex_, ToNarrow(name).c_str());
}

std::wstring theaLibraryEntry::MaterialName(int material) const {
    // An index inside the scanned names answers from them. Any other index answers from the
    // engine, or empty when the engine cannot name models.
    if (material >= 0 && material < static_cast<int>(materialNames_.size())) return materialNames_[material];
    if (!Engine().GetMaterialLibraryModelName) return {};
    return ToWide(EngineString(Engine().GetMaterialLibraryModelName(engineIndex_, material)));
}

std::wstring theaLibraryEntry::MaterialDescription(int material) const {
    if (material >= 0 && material < static_cast<int>(materialDescriptions_.size()))
        return materialDescriptions_[material];
    // A material with no scanned description gets the fixed placeholder text.
    return theaLibrary::kNoDescription;
}

theaLibrary::theaLibrary(iface::IMessager* messager, iface::IUIHelper* helper) : messager_(messager), helper_(helper) {
    // The helper keeps a reference for this library's lifetime; the messager gets none.
    if (helper_) helper_->AddReference();
}

theaLibrary::~theaLibrary() {
    // Each entry's reference, taken in AddLibrary, is released here.
    for (theaLibraryEntry* entry : entries_) entry->ReleaseReference();
    if (helper_) helper_->ReleaseReference();
}

theaLibraryEntry* theaLibrary::Entry(int library) const {
    if (library < 0 || library >= static_cast<int>(entries_.size())) return nullptr;
    return entries_[library];
}

int theaLibrary::AddLibrary(const wchar_t* path, const wchar_t* name) {
    return FromGui(-1, [&]() -> int {
        const std::wstring wanted = TextOf(path);
        // A path already listed is not added again and answers -1.
        for (const theaLibraryEntry* entry : entries_)
            if (entry->GetPath() == wanted) return -1;
        auto* entry = new theaLibraryEntry(wanted, TextOf(name));
        entry->AddReference();
        entries_.push_back(entry);
        // The answer is the new entry's index, which the other calls take as library.
        return static_cast<int>(entries_.size()) - 1;
    });
}

int theaLibrary::GetLibraryCount() {
    return static_cast<int>(entries_.size());
}

void theaLibrary::GetLibraryName(int library, wchar_t* buffer, int length) {
    FromGui([&] {
        const theaLibraryEntry* entry = Entry(library);
        CopyToWideBuffer(entry ? entry->Name() : std::wstring(), buffer, length);
    });
}

void theaLibrary::GetLibraryPath(int library, wchar_t* buffer, int length) {
    FromGui([&] {
        const theaLibraryEntry* entry = Entry(library);
        CopyToWideBuffer(entry ? entry->GetPath() : std::wstring(), buffer, length);
    });
}

bool theaLibrary::IsLibraryOpen(int library) {
    const theaLibraryEntry* entry = Entry(library);
    return entry && entry->IsOpen();
}

int theaLibrary::GetMaterialCount(int library) {
    const theaLibraryEntry* entry = Entry(library);
    // The count comes from the engine, not from the names the scan added.
    if (!entry || !Engine().GetMaterialLibraryModels) return 0;
    return Engine().GetMaterialLibraryModels(entry->EngineIndex());
}

void theaLibrary::GetMaterialName(int library, int material, wchar_t* buffer, int length) {
    FromGui([&] {
        // The buffer is cleared first, so an index naming no library leaves empty text.
        CopyToWideBuffer(std::wstring(), buffer, length);
        if (const theaLibraryEntry* entry = Entry(library))
            CopyToWideBuffer(entry->MaterialName(material), buffer, length);
    });
}

void theaLibrary::GetMaterialDescription(int library, int material, wchar_t* buffer, int length) {
    FromGui([&] {
        const theaLibraryEntry* entry = Entry(library);
        CopyToWideBuffer(entry ? entry->MaterialDescription(material) : std::wstring(kNoDescription), buffer, length);
    });
}

void* theaLibrary::GetMaterialModel(int library, int material) {
    const theaLibraryEntry* entry = Entry(library);
    if (!entry || !Engine().GetMaterialLibraryModel) return nullptr;
    return Engine().GetMaterialLibraryModel(entry->EngineIndex(), material);
}

bool theaLibrary::OpenLibrary(int library) {
    return FromGui(false, [&]() -> bool {
        theaLibraryEntry* entry = Entry(library);
        if (!entry) return false;
        // Opening an entry that is already open changes nothing; the answer tells whether it is
        // open now.
        entry->Open();
        return entry->IsOpen();
    });
}

iface::IUIHelper* theaLibrary::LoadMaterialDescription(int library, int material) {
    return FromGui(nullptr, [&]() -> iface::IUIHelper* {
        const theaLibraryEntry* entry = Entry(library);
        // Only an open library with a helper present can load a description. The material's name
        // is first read into a local buffer of kDescriptionNameLength characters.
        if (!entry || !entry->IsOpen() || !helper_) return nullptr;
        wchar_t name[kDescriptionNameLength] = {};
        GetMaterialName(library, material, name, kDescriptionNameLength);
        // The helper itself is the answer when it loaded the description, null otherwise.
        return helper_->LoadObjectDescription(entry->GetPath().c_str(), name) ? helper_ : nullptr;
    });
}

void theaLibrary::ScanFolder(const wchar_t* folder) {
    FromGui([&] {
        // A null folder or a missing helper makes the call do nothing.
        if (helper_ && folder) helper_->ScanLibrary(this, folder);
    });
}

int theaLibrary::FindLibrary(const wchar_t* name) {
    return FromGui(-1, [&]() -> int {
        const std::wstring wanted = TextOf(name);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->Name() != wanted) continue;
            // The first entry whose name matches exactly is opened before its index is returned.
            entries_[i]->Open();
            return static_cast<int>(i);
        }
        return -1;
    });
}

int theaLibrary::FindMaterial(int library, const wchar_t* name) {
    return FromGui(-1, [&]() -> int {
        const theaLibraryEntry* entry = Entry(library);
        return entry ? entry->FindMaterial(TextOf(name)) : -1;
    });
}

void theaLibrary::AddMaterialName(int library, const wchar_t* text) {
    FromGui([&] {
        if (theaLibraryEntry* entry = Entry(library)) entry->AddMaterialName(TextOf(text));
    });
}

void theaLibrary::SetLibraryDescription(int library, const wchar_t* text) {
    FromGui([&] {
        if (theaLibraryEntry* entry = Entry(library)) entry->SetDescription(TextOf(text));
    });
}

void theaLibrary::GetLibraryDescription(int library, wchar_t* buffer, int length) {
    FromGui([&] {
        const theaLibraryEntry* entry = Entry(library);
        CopyToWideBuffer(entry ? entry->Description() : std::wstring(), buffer, length);
    });
}

void theaLibrary::AddMaterialDescription(int library, const wchar_t* text) {
    FromGui([&] {
        if (theaLibraryEntry* entry = Entry(library)) entry->AddMaterialDescription(TextOf(text));
    });
}

void theaLibrary::ReportMessage(const wchar_t* text, int kind) {
    // Without a sink the message is dropped.
    if (messager_) messager_->SendRenderMessage(text, kind);
}

} // namespace orvelle::thea

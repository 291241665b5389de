#pragma once
// The engine's material libraries as the GUI sees them: one entry per library file
// that the GUI's scan found, opened in the engine only when first needed.
// The operations that copy text, open libraries or call the GUI helper run under
// FromGui; the counts, the open test and the engine model look-up only read fields and
// call the engine's C functions, which cannot throw.

#include "ILibrary.h"

#include <string>
#include <vector>

namespace orvelle {
namespace iface {
class IMessager;
}

namespace thea {

class theaLibraryEntry : public reference_data {
public:
    theaLibraryEntry(std::wstring path, std::wstring name);

    // Opens the library in the engine unless it is open; a failure leaves it closed,
    // so the next call tries again.
    void Open();
    bool IsOpen() const { return engineIndex_ >= 0; }
    int EngineIndex() const { return engineIndex_; }
    int FindMaterial(const std::wstring& name) const;
    std::wstring MaterialName(int material) const;
    std::wstring MaterialDescription(int material) const;

    std::wstring GetPath() const { return path_; }
    const std::wstring& Name() const { return name_; }
    const std::wstring& Description() const { return description_; }
    void SetDescription(std::wstring text) { description_ = std::move(text); }
    void AddMaterialName(std::wstring text) { materialNames_.push_back(std::move(text)); }
    void AddMaterialDescription(std::wstring text) { materialDescriptions_.push_back(std::move(text)); }

private:
    std::wstring path_;
    std::wstring name_;
    std::wstring description_;
    int engineIndex_ = -1;
    std::vector<std::wstring> materialNames_;
    std::vector<std::wstring> materialDescriptions_;
};

class theaLibrary : public iface::ILibrary {
public:
    static constexpr const wchar_t* kNoDescription = L"No description...";

    theaLibrary(iface::IMessager* messager, iface::IUIHelper* helper);
    ~theaLibrary() override;

    int AddLibrary(const wchar_t* path, const wchar_t* name) override;
    int GetLibraryCount() override;
    void GetLibraryName(int library, wchar_t* buffer, int length) override;
    void GetLibraryPath(int library, wchar_t* buffer, int length) override;
    bool IsLibraryOpen(int library) override;
    int GetMaterialCount(int library) override;
    void GetMaterialName(int library, int material, wchar_t* buffer, int length) override;
    void GetMaterialDescription(int library, int material, wchar_t* buffer, int length) override;
    void* GetMaterialModel(int library, int material) override;
    bool OpenLibrary(int library) override;
    iface::IUIHelper* LoadMaterialDescription(int library, int material) override;
    void ScanFolder(const wchar_t* folder) override;
    int FindLibrary(const wchar_t* name) override;
    int FindMaterial(int library, const wchar_t* name) override;
    void AddMaterialName(int library, const wchar_t* text) override;
    void SetLibraryDescription(int library, const wchar_t* text) override;
    void GetLibraryDescription(int library, wchar_t* buffer, int length) override;
    void AddMaterialDescription(int library, const wchar_t* text) override;

    // Hands a message to the application's sink, when there is one.
    void ReportMessage(const wchar_t* text, int kind);

private:
    // The entry of a library index; null (and nothing done) for an index that is not one.
    theaLibraryEntry* Entry(int library) const;

    iface::IMessager* messager_;
    iface::IUIHelper* helper_;
    std::vector<theaLibraryEntry*> entries_;
};

} // namespace thea
} // namespace orvelle

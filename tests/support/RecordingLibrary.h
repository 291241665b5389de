/*
 * Each callback appends its name to `calls` before acting, so a rejected AddLibrary still shows.
 * AddLibrary deduplicates by path: a path already listed gets -1 and no new entry. The three
 * per-library callbacks index `entries` with at(), so an index of -1 converts to a huge size_t and
 * throws std::out_of_range rather than writing. Find matches by name, not path, and returns the
 * first match or nullptr.
 */
#pragma once
// An engine material library that records what a scan reports to it.

#include "ILibrary.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace orvelle::testkit {

class RecordingLibrary : public orvelle::iface::ILibrary {
public:
    struct Entry {
        std::wstring path;
        std::wstring name;
        std::vector<std::wstring> materials;
        std::wstring description;
        std::vector<std::wstring> descriptions;
    };
    std::vector<Entry> entries;
    std::vector<std::string> calls; // the callbacks in the order they came

    int AddLibrary(const wchar_t* path, const wchar_t* name) override {
        calls.push_back("AddLibrary");
        for (const Entry& entry : entries)
            if (entry.path == path) return -1;
        entries.push_back({path, name, {}, {}, {}});
        // Returns the index of the new entry, so the third distinct path gets 2.
        return static_cast<int>(entries.size()) - 1;
    }
    void AddMaterialName(int library, const wchar_t* text) override {
        calls.push_back("AddMaterialName");
        entries.at(static_cast<size_t>(library)).materials.push_back(text);
    }
    void SetLibraryDescription(int library, const wchar_t* text) override {
        calls.push_back("SetLibraryDescription");
        // Overwrites: a second description for the same library replaces the first, while material
        // names and material descriptions accumulate.
        entries.at(static_cast<size_t>(library)).description = text;
    }
    void AddMaterialDescription(int library, const wchar_t* text) override {
        calls.push_back("AddMaterialDescription");
        entries.at(static_cast<size_t>(library)).descriptions.push_back(text);
    }
    const Entry* Find(const std::wstring& name) const {
        for (const Entry& entry : entries)
            if (entry.name == name) return &entry;
        return nullptr;
    }

    // Not reached by a scan.
    int GetLibraryCount() override { return static_cast<int>(entries.size()); }
    void GetLibraryName(int, wchar_t*, int) override {}
    void GetLibraryPath(int, wchar_t*, int) override {}
    bool IsLibraryOpen(int) override { return false; }
    int GetMaterialCount(int) override { return 0; }
    void GetMaterialName(int, int, wchar_t*, int) override {}
    void GetMaterialDescription(int, int, wchar_t*, int) override {}
    void* GetMaterialModel(int, int) override { return nullptr; }
    bool OpenLibrary(int) override { return false; }
    orvelle::iface::IUIHelper* LoadMaterialDescription(int, int) override { return nullptr; }
    void ScanFolder(const wchar_t*) override {}
    int FindLibrary(const wchar_t*) override { return -1; }
    int FindMaterial(int, const wchar_t*) override { return -1; }
    void GetLibraryDescription(int, wchar_t*, int) override {}
};

} // namespace orvelle::testkit

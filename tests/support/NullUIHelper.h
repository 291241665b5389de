#pragma once
// A GUI helper that finds, copies and loads nothing; tests derive from it and
// answer only the calls they look at. Text it is asked for comes back empty.

#include "IUIHelper.h"

namespace orvelle::testkit {

class NullUIHelper : public orvelle::iface::IUIHelper {
public:
    void Initialise(const wchar_t*, wchar_t* buffer, int capacity) override { Empty(buffer, capacity); }
    void ScanLibraries(orvelle::iface::ILibrary*) override {}
    void ScanLibrary(orvelle::iface::ILibrary*, const wchar_t*) override {}
    bool LoadObjectDescription(const wchar_t*, const wchar_t*) override { return false; }
    int GetFileCount() override { return 0; }
    void GetFileName(int, wchar_t* buffer, int capacity) override { Empty(buffer, capacity); }
    void AddSearchPath(const wchar_t*) override {}
    bool FindFile(const wchar_t*, const wchar_t*, wchar_t*, int, bool) override { return false; }
    bool CopyFile(const wchar_t*, const wchar_t*) override { return false; }

protected:
    static void Empty(wchar_t* buffer, int capacity) {
        if (buffer && capacity > 0) buffer[0] = L'\0';
    }
};

} // namespace orvelle::testkit

#pragma once
// Lights over fresh component instances of the host stand-in's model, and a
// GUI helper whose file lookup the test decides.

#include "IUIHelper.h"
#include "reference_data.h"

#include <ruby.h>

#include <map>
#include <string>

namespace light_test {

// Finds exactly the names it was told about.
class FoundFiles : public orvelle::iface::IUIHelper {
public:
    std::map<std::wstring, std::wstring> found;

    void Initialise(const wchar_t*, wchar_t* buffer, int capacity) override {
        if (buffer && capacity > 0) buffer[0] = L'\0';
    }
    void ScanLibraries(orvelle::iface::ILibrary*) override {}
    void ScanLibrary(orvelle::iface::ILibrary*, const wchar_t*) override {}
    bool LoadObjectDescription(const wchar_t*, const wchar_t*) override { return false; }
    int GetFileCount() override { return 0; }
    void GetFileName(int, wchar_t* buffer, int capacity) override { Initialise(nullptr, buffer, capacity); }
    void AddSearchPath(const wchar_t*) override {}
    bool FindFile(const wchar_t* name, const wchar_t*, wchar_t* buffer, int capacity, bool) override;
    bool CopyFile(const wchar_t*, const wchar_t*) override { return false; }
};

// A new definition "Light" with one instance placed by `transformation` (Ruby
// text), kept in $light_def and $light; answers the instance.
VALUE NewLightInstance(const std::string& transformation = "Geom::Transformation.new");

double EvalFloat(const std::string& ruby);
long EvalInt(const std::string& ruby);
std::string EvalText(const std::string& ruby);

std::wstring Wide(const std::string& text);
std::string FixturePath(const std::string& name);

} // namespace light_test

// Any "document.xml" of a material file, zipped as the modeller stores it and
// imported onto a model that has every material asked for: never a crash, the
// file counted at most once, and no attribute written without its dictionary
// name and key.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "IDictionary.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "RecordingContext.h"
#include "SkmImport.h"

#include <zip.h>

namespace {

using namespace orvelle::iface;

class CheckingDictionary : public IDictionary {
public:
    // Fails the run on a null or empty dictionary or key; both pointers are tested before they are
    // dereferenced.
    static void Check(const wchar_t* dictionary, const wchar_t* key) {
        if (!dictionary || !*dictionary || !key || !*key) fuzz_files::Fail("an attribute without dictionary or key");
    }
    void SetBool(const wchar_t* d, const wchar_t* k, bool) override { Check(d, k); }
    bool GetBool(const wchar_t*, const wchar_t*, bool*) override { return false; }
    void SetInt(const wchar_t* d, const wchar_t* k, int) override { Check(d, k); }
    bool GetInt(const wchar_t*, const wchar_t*, int*) override { return false; }
    void SetFloat(const wchar_t* d, const wchar_t* k, float) override { Check(d, k); }
    bool GetFloat(const wchar_t*, const wchar_t*, float*) override { return false; }
    void SetString(const wchar_t* d, const wchar_t* k, const std::wstring& value) override {
        Check(d, k);
        // A string write must also carry text, so an empty value is a finding too.
        if (value.empty()) fuzz_files::Fail("an empty string value written");
    }
    bool GetString(const wchar_t*, const wchar_t*, std::wstring*) override { return false; }
};

class AnyMaterial : public ITemplateMaterial {
public:
    // Writes only the terminator, and only when the buffer has room for it.
    void GetName(wchar_t* buffer, int length) override {
        if (length > 0) buffer[0] = L'\0';
    }
    bool IsDefault() override { return false; }
    void SetType(int) override {}
    int GetType() override { return 0; }
    void Reset() override {}
    IChannel* GetChannel(int) override { return nullptr; }
    float GetFloatParameter(int) override { return 0; }
    void SetFloatParameter(int, float) override {}
    bool GetBoolParameter(int) override { return false; }
    void SetBoolParameter(int, bool) override {}
    std::wstring GetStringParameter(int) override { return {}; }
    void CopyStringParameter(int, wchar_t*, int) override {}
    void SetStringParameter(int, const wchar_t*) override {}
    ILibrary* GetLibrary() override { return nullptr; }
    void SetLibraryMaterial(int, int) override {}
    // Both indices come back as -1, as in GetLibraryIndex below.
    void GetLibraryMaterial(int* library, int* material) override { *library = *material = -1; }
    bool GetMatChanged() override { return false; }
    void SetMatChanged(bool) override {}
    // Each call answers a fresh CheckingDictionary, so every attribute the import writes through
    // any material is checked.
    IDictionary* GetAttributeDictionary() override { return new CheckingDictionary; }
    std::wstring GetLibraryName() override { return {}; }
    std::wstring GetLibraryMaterialName() override { return {}; }
    // A material is the same only as the very same object, so two lookups of one name never
    // compare equal.
    bool IsSameMaterial(ITemplateMaterial* other) override { return other == this; }
    IChannel* CreateChannel(int) override { return nullptr; }
    void SetLibraryNames(std::wstring, std::wstring) override {}
    void GetLibraryIndex(int* library, int* material) override { *library = *material = -1; }
    void SetLibraryIndex(int, int) override {}
    bool IsInModel() override { return true; }
};

class AnyScene : public ISceneIterator {
public:
    bool SelectLight(ILight*) override { return false; }
    bool CollectLights() override { return false; }
    int GetLightCount() override { return 0; }
    ILight* GetLight(int) override { return nullptr; }
    void GetLightName(int, wchar_t*, int) override {}
    int GetLightInstanceCount(int) override { return 0; }
    bool EditMaterial(ITemplateMaterial*) override { return false; }
    int GetMaterialCount() override { return 0; }
    ITemplateMaterial* GetMaterial(int) override { return nullptr; }
    void GetMaterialName(int, wchar_t*, int) override {}
    bool IsMaterialConfigured(int) override { return false; }
    ITemplateMaterial* FindMaterial(const wchar_t* name) override {
        // A null or empty name is a finding; any other name gets a new AnyMaterial.
        if (!name || !*name) fuzz_files::Fail("a material looked up without a name");
        return new AnyMaterial;
    }
    int GetPageCount() override { return 0; }
    void GetPageName(int, wchar_t*, int) override {}
    int GetLayerCount() override { return 0; }
    void GetLayerName(int, wchar_t*, int) override {}
    bool GetLayerRendered(int) override { return false; }
    void SetLayerRendered(int, bool) override {}
    void ResetAllMaterials() override {}
    void SetAllUseWireframe(bool) override {}
};

// Recording context whose scene iterator is its own scene member, which lives exactly as long as
// the context.
class SceneContext : public orvelle::testkit::RecordingContext {
public:
    ISceneIterator* GetSceneIterator() override { return &scene; }
    AnyScene scene;
};

// Wraps the fuzzed bytes as the archive's single entry, document.xml, with method 0 and level 0,
// so the bytes are stored as they are.
void WriteSkm(const std::string& path, std::string_view document) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    // Without the archive the run could not test the import at all, so it stops here.
    if (!zip) fuzz_files::Fail("cannot write the material file");
    zip_fileinfo info{};
    zipOpenNewFileInZip(zip, "document.xml", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    zipWriteInFileInZip(zip, document.data(), static_cast<unsigned>(document.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    // Gives the archive's path under the skm folder; WriteSkm then creates the archive there with
    // the document.
    const std::string file = fuzz_files::Write("", "skm/fuzz.skm");
    WriteSkm(file, fuzz_files::Bytes(data, size));
    SceneContext context;
    const int count = ImportSkmFolder(wxString((fuzz_files::Folder() / "skm").string()), &context);
    // The folder holds this one archive, so the import may count it once or not at all; a negative
    // count or a count above one fails.
    if (count < 0 || count > 1) fuzz_files::Fail("one file counted other than once or never");
    return 0;
}

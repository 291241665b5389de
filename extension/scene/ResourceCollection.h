#pragma once
// The external files of the scene being built (texture images, IES profiles,
// environment images): their unique output names, the engine parameters that name
// them, and their copies beside a scene exported to a file. One per process.

#include "ExtensionTexts.h"
#include "RubyValueSet.h"
#include "reference_data.h"

#include <ruby.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SmartRubyPointer;

namespace orvelle {
namespace iface {
class IUIHelper;
}
namespace ruby {
class RubyDictionary;
}

class ResourceCollection : public reference_data {
public:
    // Made on first use.
    static ResourceCollection* Instance();
    // The collection when it has been made, else null (for the collector's marking).
    static ResourceCollection* Existing();

    ResourceCollection(const ResourceCollection&) = delete;
    ResourceCollection& operator=(const ResourceCollection&) = delete;
    ~ResourceCollection() override;

    // Empties the files, names and references; keeps the folder and the helper.
    void Clear();
    // Lends the GUI's helper (not counted) and adds the host's "Components" folder to
    // its search paths. Null forgets the helper.
    void SetUIHelper(iface::IUIHelper* helper);
    void SetTempFolder(const std::wstring& folder) { tempFolder_ = folder; }
    std::wstring GetTempFolder() const { return tempFolder_; }

    int IndexOf(const std::wstring& path) const;
    bool HasTexture(const std::wstring& path) const;
    bool HasOutputName(const std::wstring& name) const;
    // The index of the file; a new file gets an output name no other file has.
    int AddTexture(const std::wstring& path);
    void AddTextureReference(int index, const std::string& parameterPath);
    // As above; after relocation the boolean parameter at `switchPath` is set true.
    void AddTextureReference2(int index, const std::string& parameterPath, const std::string& switchPath);
    int GetListCount() const { return 0; }
    void IgnoreValues(float, float, float, float) {}

    // The file name given to `key`, made once per build: base.ext, base1.ext, ...
    std::wstring GetUniqueTextureName(const std::wstring& key, const std::wstring& baseName,
                                      const std::wstring& extension);
    // How many textures this build left out because the folder could not take them, and
    // why, as one error; none when none was.
    std::optional<iface::ExtensionText> LeftOutReport() const;
    // The material whose texture this build wrote to `path`; empty for any other file.
    std::wstring MaterialOf(const std::wstring& path) const;
    // Writes a host material's texture into the folder (once per build) and answers its path.
    std::wstring ExportMaterialTexture(VALUE material, VALUE texture, const std::wstring& folder);
    // Writes a host image's picture into the folder (once per build) and answers its path.
    std::wstring ExportTexture(VALUE image, const std::wstring& folder);
    // The texture of a host image, or of a face's material, written as above.
    void ExportTexture(std::wstring& out, VALUE entity, const std::wstring& folder);
    // The file found beside the model or in the search paths; the name unchanged
    // when it is found nowhere.
    std::wstring ResolveFile(const std::wstring& fileName, VALUE model);
    // Copies every file beside the scene file and points the engine parameters at the copies.
    // Answers the copies that could not be made; when there are any, no parameter changes.
    std::vector<std::wstring> CopyTextures(const std::wstring& sceneFile, iface::IUIHelper* helper);

    RubyValueSet* Values() const { return values_.get(); }
    const std::vector<std::wstring>& Sources() const { return sources_; }
    const std::vector<std::wstring>& OutputNames() const { return outputNames_; }

private:
    struct TextureReference {
        int index;
        std::string parameterPath;
        std::string switchPath;
    };

    ResourceCollection();
    static std::unique_ptr<ResourceCollection>& Slot();
    std::wstring WrittenPath(const std::wstring& folder, const std::wstring& name) const;
    bool IsWritableFolder(const std::wstring& folder, const std::wstring& what);
    // The host writer's answer for the material's texture written to `full`.
    VALUE WriteMaterialTexture(const SmartRubyPointer& material, const std::wstring& full);

    std::wstring tempFolder_;
    int leftOut_ = 0;
    iface::ExtensionText leftOutWhy_{iface::TextId::NoTemporaryFolder, {}};
    std::vector<std::wstring> sources_;
    std::vector<std::wstring> outputNames_;
    std::map<std::wstring, std::wstring> nameMap_;
    // Material name -> the picture file its texture was last written from.
    std::map<std::wstring, std::wstring> writtenFrom_;
    ruby::RubyDictionary* dictionary_;
    std::vector<TextureReference> references_;
    iface::IUIHelper* helper_ = nullptr;
    std::unique_ptr<RubyValueSet> values_;
};

} // namespace orvelle

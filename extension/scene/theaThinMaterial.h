#pragma once
// A snapshot of one material for one export: every value the engine material builder
// reads, copied once from the host material so that the upload reads no host values.

#include "RenderNumbers.h"
#include "theaMaterial.h"

#include <array>
#include <string>

namespace orvelle::thea {

class theaThinMaterial : public theaMaterial {
public:
    explicit theaThinMaterial(iface::ILibrary* library);

    // Reads every value through the source's own operations; a channel linked to the
    // host material takes the values its source resolves.
    void CopyFrom(theaMaterial* source);

    void GetName(wchar_t* buffer, int length) override;
    bool IsDefault() override { return isDefault_; }
    void SetType(int type) override { type_ = type; }
    int GetType() override { return type_; }
    void Reset() override {}
    float GetFloatParameter(int parameter) override;
    void SetFloatParameter(int parameter, float value) override;
    bool GetBoolParameter(int parameter) override;
    void SetBoolParameter(int parameter, bool value) override;
    std::wstring GetStringParameter(int parameter) override;
    void SetStringParameter(int parameter, const wchar_t* value) override;
    bool GetMatChanged() override { return matChanged_; }
    void SetMatChanged(bool changed) override { matChanged_ = changed; }
    iface::IDictionary* GetAttributeDictionary() override { return nullptr; }
    std::wstring GetLibraryName() override { return libraryName_; }
    std::wstring GetLibraryMaterialName() override { return libraryMaterialName_; }
    iface::IChannel* CreateChannel(int id) override;
    void SetLibraryNames(std::wstring library, std::wstring material) override;
    void GetLibraryIndex(int* library, int* material) override;
    void SetLibraryIndex(int library, int material) override;
    // A copy stands for no material of the model.
    bool IsInModel() override { return true; }

    void GetTextureSize(float* width, float* height) override;
    theaMaterial* CreateBlank() override;
    std::wstring ResolvePath(std::wstring file) override { return file; }

private:
    std::wstring name_;
    int type_ = 0;
    std::array<float, iface::MaterialParameterCount> floats_;
    std::array<bool, iface::MaterialParameterCount> flags_;
    std::array<std::wstring, iface::MaterialParameterCount> texts_;
    std::wstring libraryName_;
    std::wstring libraryMaterialName_;
    int libraryIndex_ = -1;
    int libraryMaterialIndex_ = -1;
    float textureWidth_ = 39.37f;
    float textureHeight_ = 39.37f;
    bool matChanged_ = false;
    bool isDefault_ = true;
};

} // namespace orvelle::thea

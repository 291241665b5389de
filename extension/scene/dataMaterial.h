#pragma once
// The operations every material implementation shares: the ten channels, the held
// engine material library with the link to one of its materials, and the modified
// flag that IApply answers.
// The GUI calls these through the interfaces: the two that reach the host or the
// library (SetLibraryMaterial, CopyStringParameter) run under FromGui; the others
// answer held fields and cannot fail.

#include "IApply.h"
#include "IChannel.h"
#include "ILibrary.h"
#include "ITemplateMaterial.h"

#include <string>
#include <vector>

namespace orvelle::data {

class dataMaterial : public iface::ITemplateMaterial, public iface::IApply {
public:
    dataMaterial() = default;
    ~dataMaterial() override;

    iface::IChannel* GetChannel(int id) override;
    iface::ILibrary* GetLibrary() override { return library_.get(); }
    void SetLibraryMaterial(int library, int material) override;
    void GetLibraryMaterial(int* library, int* material) override { GetLibraryIndex(library, material); }
    void CopyStringParameter(int parameter, wchar_t* buffer, int length) override;
    bool IsSameMaterial(iface::ITemplateMaterial* other) override { return other == this; }
    iface::IChannel* CreateChannel(int) override { return nullptr; }

    // Holds the library and links the material again by its stored library and
    // material names, so a reordered library list keeps the link. A name that is
    // missing from the list is logged and unlinks the material; the names stay.
    void AttachLibrary(iface::ILibrary* library);

protected:
    // Run by the implementation's constructor, once CreateChannel is its own.
    void CreateChannels();

    std::vector<reference_pointer<iface::IChannel>> channels_;
    reference_pointer<iface::ILibrary> library_;
    bool modified_ = false;

private:
    void Unlink(const std::wstring& message);
};

} // namespace orvelle::data

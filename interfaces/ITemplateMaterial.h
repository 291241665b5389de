#pragma once
#include "IPublicInterface.h"

#include <string>

namespace orvelle::iface {

class IChannel;
class IDictionary;
class ILibrary;

// A render material: its type, ten channels (0 to 9), nineteen numbered parameters
// (0 to 18) and an optional link to an engine library material. The objects that
// implement it carry IApply as their second base.
// Text is copied into the caller's buffer of the given length and always ends with
// a terminator. Channel and parameter numbers outside their range answer null,
// 0, false or empty text and write nothing.
// The slot order is shared by both libraries: append, never reorder.
class ITemplateMaterial : public IPublicInterface {
public:
    ~ITemplateMaterial() override = default;

    virtual void GetName(wchar_t* buffer, int length) = 0;
    // The object stands for the host's default (no) material.
    virtual bool IsDefault() = 0;
    virtual void SetType(int type) = 0;
    virtual int GetType() = 0;
    // Forgets every stored setting of the material and its channels.
    virtual void Reset() = 0;
    // Borrowed: no reference is added.
    virtual IChannel* GetChannel(int id) = 0;
    virtual float GetFloatParameter(int parameter) = 0;
    virtual void SetFloatParameter(int parameter, float value) = 0;
    virtual bool GetBoolParameter(int parameter) = 0;
    virtual void SetBoolParameter(int parameter, bool value) = 0;
    virtual std::wstring GetStringParameter(int parameter) = 0;
    virtual void CopyStringParameter(int parameter, wchar_t* buffer, int length) = 0;
    virtual void SetStringParameter(int parameter, const wchar_t* value) = 0;
    // Borrowed: no reference is added.
    virtual ILibrary* GetLibrary() = 0;
    virtual void SetLibraryMaterial(int library, int material) = 0;
    virtual void GetLibraryMaterial(int* library, int* material) = 0;
    virtual bool GetMatChanged() = 0;
    virtual void SetMatChanged(bool changed) = 0;
    // A new dictionary adapter (count 0) over the host material, or null.
    virtual IDictionary* GetAttributeDictionary() = 0;
    virtual std::wstring GetLibraryName() = 0;
    virtual std::wstring GetLibraryMaterialName() = 0;
    virtual bool IsSameMaterial(ITemplateMaterial* other) = 0;
    // A new channel of the implementation's kind (count 0), or null.
    virtual IChannel* CreateChannel(int id) = 0;
    virtual void SetLibraryNames(std::wstring library, std::wstring material) = 0;
    // Indices into the library list; -1 when absent.
    virtual void GetLibraryIndex(int* library, int* material) = 0;
    virtual void SetLibraryIndex(int library, int material) = 0;
    // The host material is still in the model: false once it is erased or its adding
    // undone, true again when that is redone. The default material always is.
    virtual bool IsInModel() = 0;
};

} // namespace orvelle::iface

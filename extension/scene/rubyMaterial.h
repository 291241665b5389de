#pragma once
// A render material kept in the attribute dictionaries of a host material: "KT_mat"
// for the type, parameters and library link, one "KT_Mat_c<id>" per stored channel,
// and "mat_changed" in "Orvelle". The adapter keeps nothing of its own beyond the
// modified flag and the library it was given, so any number of adapters over one
// host material see the same settings. Over nil it is the host's default material;
// over nil or a deleted material every read answers its default and nothing is written.
// Every ITemplateMaterial operation that reaches the host runs under FromGui (the
// library names through the guarded ReadText); IsDefault and IsSameMaterial compare
// held values and cannot fail. The builder's operations (GetTextureSize, CreateBlank,
// ResolvePath) are no GUI entries: their errors travel to the export that called them.

#include "ChannelOwner.h"
#include "Dictionary.h"
#include "Markable.h"
#include "SmartRubyPointer.h"
#include "theaMaterial.h"

#include <string>
#include <vector>

namespace orvelle::ruby {

class rubyChannel;

class rubyMaterial : public thea::theaMaterial, public Markable, public ChannelOwner {
public:
    // Count 0. The owner keeps the host material from the collector while the adapter lives.
    rubyMaterial(VALUE hostMaterial, iface::ILibrary* library, iface::IMarkList* owner);
    ~rubyMaterial() override;

    void GetName(wchar_t* buffer, int length) override;
    bool IsDefault() override { return NIL_P(host_.Value()); }
    void SetType(int type) override;
    int GetType() override;
    void Reset() override;
    float GetFloatParameter(int parameter) override;
    void SetFloatParameter(int parameter, float value) override;
    bool GetBoolParameter(int parameter) override;
    void SetBoolParameter(int parameter, bool value) override;
    std::wstring GetStringParameter(int parameter) override;
    void SetStringParameter(int parameter, const wchar_t* value) override;
    bool GetMatChanged() override;
    void SetMatChanged(bool changed) override;
    iface::IDictionary* GetAttributeDictionary() override;
    std::wstring GetLibraryName() override { return ReadText("lib"); }
    std::wstring GetLibraryMaterialName() override { return ReadText("lib_mat"); }
    bool IsSameMaterial(iface::ITemplateMaterial* other) override;
    iface::IChannel* CreateChannel(int id) override;
    void SetLibraryNames(std::wstring library, std::wstring material) override;
    void GetLibraryIndex(int* library, int* material) override;
    void SetLibraryIndex(int library, int material) override;
    bool IsInModel() override;

    void GetTextureSize(float* width, float* height) override;
    thea::theaMaterial* CreateBlank() override;
    // Any number of adapters over one host material are one material.
    data::MaterialKey Key() override { return {reinterpret_cast<const void*>(host_.Value()), true}; }
    std::wstring ResolvePath(std::wstring file) override;

    // Host side, for the channels.
    VALUE HostMaterial() const override { return host_.Value(); }
    bool IsLive() const override;
    const Dictionary& Settings() const override { return *settings_; }
    bool DeleteDictionary(const char* name) override;
    iface::IChannel* SketchupChannel() override;
    void FlagChanged() override { SetMatChanged(true); }

private:
    // The host material's name; "Default" without one.
    std::wstring Name() const;
    std::wstring ReadText(const char* key) const;
    // "lib_index" and "lib_mat_index" as stored, -1 for each absent or unreadable one.
    void StoredLibraryIndex(int& library, int& material) const;
    // A new channel over the host material (count 0); null when the host failed (told).
    rubyChannel* MakeChannel(int id);

    SmartRubyPointer host_;
    reference_pointer<Dictionary> settings_;
    // The material's own channels as the ones channels_ holds are: null where one failed.
    std::vector<rubyChannel*> ownChannels_;
};

} // namespace orvelle::ruby

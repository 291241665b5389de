#pragma once
// The channels of a host material adapter. A stored channel keeps its settings in
// the host material's "KT_Mat_c<id>"; a linked one answers with channel 8, which is
// the host material's own colour, alpha and texture, and its setters write channel 8
// after its own values, so that it answers what was written. A channel whose material
// adapter is gone answers as one over a missing material and writes nothing.
// Each IChannel operation that reaches the host runs under FromGui, and the id and the
// bit tests of the base answer through the guarded GetDataType.
// A texture has two answers on channel 8: GetTexture, what the editor shows, is the
// picture file the host material was given; GetTextureString, what the engine reads, is
// that picture as the model keeps it, written out into the temporary folder. A linked
// channel answers each with channel 8's.

#include "Markable.h"
#include "dataChannel.h"

#include <ruby.h>

#include <string>

namespace orvelle::ruby {

class ChannelOwner;

class rubyChannel : public data::dataChannel, public Markable {
public:
    // Count 0; `material` is not counted: the material holds its channels.
    rubyChannel(ChannelOwner* material, int id, iface::IMarkList* owner);

    static std::string DictionaryName(int id) { return "KT_Mat_c" + std::to_string(id); }

    int GetDataType() override;
    void SetDataType(int bits) override;
    void GetColor(float* red, float* green, float* blue) override;
    void SetColor(float red, float green, float blue) override;
    float GetAlpha() override;
    void SetAlpha(float alpha) override;
    void GetTexture(wchar_t* buffer, int length) override;
    void SetTexture(const wchar_t* path) override;
    std::wstring GetTextureString() override;

    virtual void DeleteAttributes();
    // The material adapter is going away.
    void Detach() { material_ = nullptr; }

protected:
    bool IsLive() const;
    // Channel 8 of the same material, or null once detached.
    iface::IChannel* HostChannel() const;
    // Channel 8 while this channel is linked to it, else null.
    iface::IChannel* LinkedHost() const;

    ChannelOwner* material_;

private:
    // The material is live and this channel has a dictionary: without one every stored
    // value is its default, which saves reading each key.
    bool HasStoredValues() const;
    int StoredDataType() const;
    // False when there is nothing to read (the outputs are left as they were).
    bool StoredColor(float& red, float& green, float& blue, float& alpha);
    // The older "color" text ("r|g|b|a"), read as the separate keys.
    static void ReadPackedColor(const std::string& packed, float& red, float& green, float& blue, float& alpha);
    bool HasPackedColor() const;
    void WriteColor(float red, float green, float blue, float alpha);
    std::wstring StoredTexture() const;

    std::string name_;
};

// Channel 8: the host material itself.
class rubySUChannel : public rubyChannel {
public:
    rubySUChannel(ChannelOwner* material, iface::IMarkList* owner);

    int GetDataType() override;
    void SetDataType(int bits) override;
    void GetColor(float* red, float* green, float* blue) override;
    void SetColor(float red, float green, float blue) override;
    float GetAlpha() override;
    void SetAlpha(float alpha) override;
    bool HasOwnValue() override { return false; }
    void GetTexture(wchar_t* buffer, int length) override;
    void SetTexture(const wchar_t* path) override;
    std::wstring GetTextureString() override;
    void DeleteAttributes() override {}

private:
    VALUE Texture() const; // nil when there is none; not held by a cell
    // The file the host material's texture was loaded from; empty without a texture.
    std::wstring PictureFile() const;
};

} // namespace orvelle::ruby

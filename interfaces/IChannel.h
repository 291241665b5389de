#pragma once
#include "IPublicInterface.h"

#include <string>

namespace orvelle::iface {

// One of the ten channels of a material: colour, alpha, texture file and the
// data-type bits (DataTextured, DataLinked to the host material's own channel,
// ChannelSketchup; RenderNumbers.h).
// A linked channel of a material kept in the host model answers its data type,
// colour, alpha and texture from channel 8, and writing its colour, alpha, texture
// or data type writes the same to channel 8 after its own value, so that it
// answers what was written. A data-type write that links or unlinks the channel
// changes only the channel itself.
// Text is copied into the caller's buffer of the given length and always ends
// with a terminator.
// The slot order is shared by both libraries: append, never reorder.
class IChannel : public IPublicInterface {
public:
    ~IChannel() override = default;

    virtual int GetChannelId() = 0;
    virtual int GetDataType() = 0;
    virtual void SetDataType(int bits) = 0;
    // Components 0 to 1; an output is left as it was when there is nothing to read.
    virtual void GetColor(float* red, float* green, float* blue) = 0;
    virtual void SetColor(float red, float green, float blue) = 0;
    virtual float GetAlpha() = 0;
    virtual void SetAlpha(float alpha) = 0;
    // The channel carries a value of its own that the editor shows as such.
    virtual bool HasOwnValue() = 0;
    virtual void GetTexture(wchar_t* buffer, int length) = 0;
    virtual void SetTexture(const wchar_t* path) = 0;
    virtual bool IsTextured() = 0;
    virtual bool IsLinked() = 0;
    // Colour, alpha, texture and data type, in that order.
    virtual void CopyTo(IChannel* target) = 0;
    virtual std::wstring GetTextureString() = 0;
};

} // namespace orvelle::iface

#pragma once
// What a channel uses of the material adapter that holds it: the host material and the settings stored there, whether
// it still lives, its channel 8, its modified flag and the removal of a channel's dictionary. The material hands itself
// to its channels as this, so that the channels build on nothing else of it.

#include <ruby.h>

class Dictionary;

namespace orvelle::iface {
class IChannel;
} // namespace orvelle::iface

namespace orvelle::ruby {

class ChannelOwner {
public:
    virtual VALUE HostMaterial() const = 0;
    // The host material is there and not deleted.
    virtual bool IsLive() const = 0;
    virtual const Dictionary& Settings() const = 0;
    // Removes one attribute dictionary of the host material; false when there was none.
    virtual bool DeleteDictionary(const char* name) = 0;
    // Channel 8, the host material's own colour, alpha and texture.
    virtual iface::IChannel* SketchupChannel() = 0;
    // A channel's value changed: the material is flagged as changed.
    virtual void FlagChanged() = 0;

protected:
    ~ChannelOwner() = default;
};

} // namespace orvelle::ruby

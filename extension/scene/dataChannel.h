#pragma once
// The operations every channel implementation shares: the id and what follows from
// the data-type bits. CopyTo runs under FromGui; the rest answer a field or through
// the implementation's own guarded GetDataType.

#include "IChannel.h"
#include "RenderNumbers.h"

namespace orvelle::data {

class dataChannel : public iface::IChannel {
public:
    explicit dataChannel(int id) : id_(id) {}

    int GetChannelId() override { return id_; }
    // Only diffuse, refraction, translucent and transmittance carry a value of their
    // own, and only while they do not follow the host material.
    bool HasOwnValue() override;
    bool IsTextured() override { return (GetDataType() & iface::DataTextured) != 0; }
    bool IsLinked() override { return (GetDataType() & iface::DataLinked) != 0; }
    void CopyTo(iface::IChannel* target) override;
    std::wstring GetTextureString() override { return {}; }

private:
    int id_;
};

} // namespace orvelle::data

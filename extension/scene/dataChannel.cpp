/*
 * Implements the channel operations shared by every implementation: HasOwnValue decides by channel
 * id and the linked bit, and CopyTo copies colour, alpha, texture and data type from this channel
 * to the target under FromGui.
 */
#include "dataChannel.h"

#include "GuiEntry.h"
#include "RenderNumbers.h"

namespace orvelle::data {

bool dataChannel::HasOwnValue() {
    switch (id_) {
    case iface::ChannelDiffuse:
    case iface::ChannelRefraction:
    case iface::ChannelTranslucent:
    case iface::ChannelTransmittance:
        return !IsLinked();
    default:
        return false;
    }
}

void dataChannel::CopyTo(iface::IChannel* target) {
    FromGui([&] {
        // A null target, or the channel itself, is left untouched.
        if (!target || target == this) return;
        // A source with no colour to give leaves the target's own colour in place.
        float red = 0, green = 0, blue = 0;
        target->GetColor(&red, &green, &blue);
        GetColor(&red, &green, &blue);
        target->SetColor(red, green, blue);
        target->SetAlpha(GetAlpha());
        target->SetTexture(GetTextureString().c_str());
        // The data type is copied last, after the colour, alpha and texture have been set.
        target->SetDataType(GetDataType());
    });
}

} // namespace orvelle::data

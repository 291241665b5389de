/*
 * Builds a channel whose three color components all start at the channel's default component, and
 * hands its stored values out; GetColor fills only the pointers that are not null.
 */
#include "theaThinChannel.h"

#include "MaterialContract.h"
#include "StringUtils.h"

namespace orvelle::thea {

theaThinChannel::theaThinChannel(int id)
    : dataChannel(id),
      color_{iface::ChannelDefaultComponent(id), iface::ChannelDefaultComponent(id),
             iface::ChannelDefaultComponent(id)} {}

void theaThinChannel::GetColor(float* red, float* green, float* blue) {
    if (red) *red = color_[0];
    if (green) *green = color_[1];
    if (blue) *blue = color_[2];
}

void theaThinChannel::GetTexture(wchar_t* buffer, int length) {
    CopyToWideBuffer(texture_, buffer, length);
}

} // namespace orvelle::thea

#include "EditorColours.h"

#include <cmath>

namespace {

unsigned char ByteOf(float channel) {
    const float scaled = channel * 255.0f;
    if (!std::isfinite(scaled)) return 0;
    // The low eight bits of the integer part, also for values far outside a byte.
    double low = std::fmod(std::trunc(static_cast<double>(scaled)), 256.0);
    if (low < 0) low += 256.0;
    return static_cast<unsigned char>(low);
}

} // namespace

wxColour ColourFromChannels(float red, float green, float blue) {
    return wxColour(ByteOf(red), ByteOf(green), ByteOf(blue), wxALPHA_OPAQUE);
}

void ChannelsFromColour(const wxColour& colour, float& red, float& green, float& blue) {
    red = colour.Red() / 255.0f;
    green = colour.Green() / 255.0f;
    blue = colour.Blue() / 255.0f;
}

#pragma once
// Colours cross between the model (a float from 0 to 1 a channel) and the colour
// pickers (a byte a channel). A channel outside 0..1 shows through the low eight
// bits of its truncated byte value, as the model's own readers would take it.

#include <wx/colour.h>

// Opaque; a channel that is not a finite number shows as 0.
wxColour ColourFromChannels(float red, float green, float blue);
// Each byte divided by 255.
void ChannelsFromColour(const wxColour& colour, float& red, float& green, float& blue);

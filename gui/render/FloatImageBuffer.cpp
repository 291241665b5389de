/*
 * Both conversions go through the subclass's ToneMapPadded: ToneMap with no row padding,
 * ConvertToImage from a ConvertThroughFrame callback that passes in the frame's padding.
 */
#include "FloatImageBuffer.h"

#include "ConversionFrame.h"

bool FloatImageBuffer::ToneMap(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings) {
    // A width of zero or less gives a row length of 0 rather than a wrapped size.
    return ToneMapPadded(pixels, output, settings, 0, width > 0 ? static_cast<std::size_t>(width) * 3 : 0);
}

bool FloatImageBuffer::ConvertToImage(wxImage& output, const float* pixels, const ToneMapSettings& settings,
                                      DisplayDownscale* kept) {
    return ConvertThroughFrame(
        output, width, height, superSamplingX, superSamplingY, pixels != nullptr,
        [&](std::uint8_t* target, std::size_t padding) {
            return ToneMapPadded(pixels, target, settings, padding, static_cast<std::size_t>(width) * 3);
        },
        kept);
}

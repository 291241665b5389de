#include "ConversionFrame.h"

#include "DisplayDownscale.h"

#include <wx/image.h>

#include <cstring>

int UsableSuperSampling(int factor) {
    return factor > 0 ? factor : 1;
}

namespace {

// An output of the display size that no one else holds is written over (the
// conversion writes every byte); any other is replaced by a new black one.
std::uint8_t* DisplayBytes(wxImage& output, int width, int height, bool reuse) {
    const wxObjectRefData* data = output.GetRefData();
    if (reuse && output.IsOk() && output.GetWidth() == width && output.GetHeight() == height && data &&
        data->GetRefCount() == 1 && !output.HasAlpha())
        return output.GetData();
    output = wxImage(width, height, true);
    return output.GetData();
}

bool Converted(wxImage& output, bool converted) {
    if (!converted && output.IsOk())
        std::memset(output.GetData(), 0, std::size_t(output.GetWidth()) * std::size_t(output.GetHeight()) * 3);
    return converted && output.IsOk();
}

} // namespace

bool ConvertThroughFrame(wxImage& output, int width, int height, int superSamplingX, int superSamplingY, bool hasData,
                         const ToneMapRows& toneMap, DisplayDownscale* kept) {
    const unsigned storedWidth = width > 0 ? static_cast<unsigned>(width) : 0;
    const unsigned storedHeight = height > 0 ? static_cast<unsigned>(height) : 0;
    const auto factorX = static_cast<unsigned>(UsableSuperSampling(superSamplingX));
    const auto factorY = static_cast<unsigned>(UsableSuperSampling(superSamplingY));
    const unsigned displayWidth = storedWidth / factorX;
    const unsigned displayHeight = storedHeight / factorY;

    // A zero display size is an invalid image, not an assertion of the toolkit.
    if (displayWidth == 0 || displayHeight == 0) {
        output = wxImage();
        return false;
    }
    std::uint8_t* data =
        DisplayBytes(output, static_cast<int>(displayWidth), static_cast<int>(displayHeight), kept != nullptr);
    if (!hasData || !data) return Converted(output, false);

    if (factorX == 1 && factorY == 1) return Converted(output, toneMap(data, 0));
    // Fresh full-size bytes are zero, as the tone map of an unknown filter leaves them.
    DisplayDownscale local;
    DisplayDownscale& downscale = kept ? *kept : local;
    if (!toneMap(downscale.FullSize(storedWidth, storedHeight), 0)) return Converted(output, false);
    downscale.Shrink(storedWidth, storedHeight, data, displayWidth, displayHeight);
    return Converted(output, true);
}

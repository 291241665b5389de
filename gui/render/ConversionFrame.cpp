#include "ConversionFrame.h"

#include "FreeImageModule.h"

#include <wx/image.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows, which wx takes for MSW.
#include <FreeImage.h>

#include <cstring>

int UsableSuperSampling(int factor) {
    return factor > 0 ? factor : 1;
}

namespace {

// Unloads a FreeImage bitmap when the scope ends.
struct BitmapHolder {
    FIBITMAP* bitmap;
    ~BitmapHolder() {
        if (bitmap) FreeImage_Unload(bitmap);
    }
};

bool ConvertSuperSampled(std::uint8_t* data, unsigned width, unsigned height, unsigned displayWidth,
                         unsigned displayHeight, const ToneMapRows& toneMap) {
    GetFreeImageModule();
    BitmapHolder full{FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24)};
    if (!full.bitmap) return false;
    // The bitmap only carries the bytes through the rescale; their order stays red, green, blue.
    const std::size_t rowBytes = std::size_t{width} * 3;
    const unsigned pitch = FreeImage_GetPitch(full.bitmap);
    if (!toneMap(FreeImage_GetBits(full.bitmap), pitch > rowBytes ? pitch - rowBytes : 0)) return false;

    BitmapHolder shown{FreeImage_Rescale(full.bitmap, static_cast<int>(displayWidth), static_cast<int>(displayHeight),
                                         FILTER_CATMULLROM)};
    if (!shown.bitmap) return false;
    FIBITMAP* source = shown.bitmap;
    const std::size_t displayRow = std::size_t{displayWidth} * 3;
    if (FreeImage_GetPitch(source) == displayRow)
        std::memcpy(data, FreeImage_GetBits(source), displayRow * displayHeight);
    else
        FreeImage_ConvertToRawBits(data, source, static_cast<int>(displayRow), 24, 0, 0, 0, FALSE);
    return true;
}

} // namespace

bool ConvertThroughFrame(wxImage& output, int width, int height, int superSamplingX, int superSamplingY, bool hasData,
                         const ToneMapRows& toneMap) {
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
    output = wxImage(static_cast<int>(displayWidth), static_cast<int>(displayHeight), true);
    if (!hasData) return false;
    std::uint8_t* data = output.GetData();
    if (!data) return false;

    if (factorX == 1 && factorY == 1) {
        if (!toneMap(data, 0)) return false;
    } else if (!ConvertSuperSampled(data, storedWidth, storedHeight, displayWidth, displayHeight, toneMap)) {
        return false;
    }
    return output.IsOk();
}

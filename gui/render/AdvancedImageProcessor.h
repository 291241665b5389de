#pragma once
#include "FloatImageBuffer.h"

#include <cstddef>
#include <cstdint>

namespace orvelle::iface {
class IRenderImage;
}
struct FIBITMAP;
class wxImage;
struct ToneMapSettings;

// The material preview's image buffer: lives for one refresh, copies the
// engine's pixels into a float bitmap and applies the tone-map filter alone,
// with the exact power function.
class AdvancedImageProcessor : public FloatImageBuffer {
public:
    explicit AdvancedImageProcessor(int renderKind);
    ~AdvancedImageProcessor() override;
    AdvancedImageProcessor(const AdvancedImageProcessor&) = delete;
    AdvancedImageProcessor& operator=(const AdvancedImageProcessor&) = delete;

    // Fill callback: copies the engine's pixels into the bitmap.
    static bool CopyPixels(orvelle::iface::RenderData* target, const float* rgb, int width, int height);
    // The float array of a bitmap of this size, reusing a bitmap of the same size.
    float* Allocate(int width, int height);

    bool UpdateFromRender(orvelle::iface::IRenderImage* source, wxImage& output, const ToneMapSettings& settings);
    bool ConvertToImage(wxImage& output, FIBITMAP* bitmap, const ToneMapSettings& settings);
    bool ToneMapPadded(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings, std::size_t padding,
                       std::size_t rowLength) override;

private:
    void DropBitmap();

    FIBITMAP* bitmap = nullptr;
};

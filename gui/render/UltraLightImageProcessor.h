#pragma once
#include "FloatImageBuffer.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvelle::iface {
class IRenderImage;
}
class wxImage;
struct ToneMapSettings;

// The render window's image buffer. It converts straight from the engine's
// pixel array (never copying it in memory), keeps a raw copy of the floats on
// disk while a render runs, and falls back to that copy once the engine no
// longer has a picture. The conversion applies the full effect chain.
class UltraLightImageProcessor : public FloatImageBuffer {
public:
    explicit UltraLightImageProcessor(int renderKind);
    ~UltraLightImageProcessor() override;
    UltraLightImageProcessor(const UltraLightImageProcessor&) = delete;
    UltraLightImageProcessor& operator=(const UltraLightImageProcessor&) = delete;

    // Fill callback: keeps the engine's pointer instead of copying.
    static bool TakePixels(orvelle::iface::RenderData* target, const float* rgb, int width, int height);

    // Converts the engine's current picture and rewrites the raw copy file.
    bool CaptureImage(orvelle::iface::IRenderImage* source, wxImage& output, const ToneMapSettings& settings);
    // Converts the engine's current picture, else the buffer's own floats, else
    // the raw copy file. Leaves the output untouched when there is none.
    bool GetImage(orvelle::iface::IRenderImage* source, wxImage& output, const ToneMapSettings& settings);
    // Writes the unscaled floats as EXR (extension "exr", any case) or HDR.
    bool SaveFloatImage(orvelle::iface::IRenderImage* source, const wxString& fileName);
    // Frees the own floats and forgets the engine's; the copy file stays.
    void FreeBuffer();

    bool ToneMapPadded(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings, std::size_t padding,
                       std::size_t rowLength) override;

private:
    bool CopyFromRender(orvelle::iface::IRenderImage* source, wxImage& output, const ToneMapSettings& settings,
                        bool keepCopy);
    void WriteCopy();
    bool ReloadCopy();
    std::size_t PixelCount() const;

    wxString copyPath;
    std::unique_ptr<float[]> ownPixels;
    const float* enginePixels = nullptr; // borrowed from the engine library
};

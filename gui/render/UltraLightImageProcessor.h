#pragma once
#include "DisplayDownscale.h"
#include "FloatImageBuffer.h"
#include "RawCopyWriter.h"

#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvelle::iface {
class IRenderImage;
}
struct ToneMapSettings;

// The render window's image buffer. It converts straight from the engine's
// pixel array, keeps a raw copy of the floats on disk while a render runs
// (written off the window's thread), and falls back to that copy once the
// engine no longer has a picture. The conversion applies the full effect
// chain. Two display images and the downscale's buffers are kept for the next
// picture of the same size: each conversion writes into one that nobody else
// holds, so that a view may keep the picture it was given, uncopied, while the
// next one is converted.
class UltraLightImageProcessor : public FloatImageBuffer {
public:
    explicit UltraLightImageProcessor(int renderKind);
    ~UltraLightImageProcessor() override;
    UltraLightImageProcessor(const UltraLightImageProcessor&) = delete;
    UltraLightImageProcessor& operator=(const UltraLightImageProcessor&) = delete;

    // Fill callback: keeps the engine's pointer instead of copying.
    static bool TakePixels(orvelle::iface::RenderData* target, const float* rgb, int width, int height);

    // Converts the engine's current picture and rewrites the raw copy file,
    // unless the copy before is still being written.
    bool CaptureImage(orvelle::iface::IRenderImage* source, wxImage& output, const ToneMapSettings& settings);
    // Converts the engine's current picture, else the buffer's own floats, else
    // the raw copy file. Leaves the output untouched when there is none.
    bool GetImage(orvelle::iface::IRenderImage* source, wxImage& output, const ToneMapSettings& settings);
    // Writes the unscaled floats as EXR (extension "exr", any case) or HDR, in
    // place of the file as a whole; the problem says why a save failed.
    bool SaveFloatImage(orvelle::iface::IRenderImage* source, const wxString& fileName, wxString& problem);
    bool SaveFloatImage(orvelle::iface::IRenderImage* source, const wxString& fileName);
    // Frees the own floats and forgets the engine's; the copy file stays.
    void FreeBuffer();
    // The floats of the picture converted last become the buffer's own (copied from the engine, else read from the
    // raw copy), which a conversion without a source then uses; false when there is none.
    bool KeepPicture(orvelle::iface::IRenderImage* source);
    // Waits until the last raw copy is in its file, so that the next capture
    // rewrites it.
    void WaitForCopy();

    bool ToneMapPadded(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings, std::size_t padding,
                       std::size_t rowLength) override;

private:
    bool CopyFromRender(orvelle::iface::IRenderImage* source, wxImage& output, const ToneMapSettings& settings,
                        bool keepCopy);
    DisplayDownscale* KeptFor(const ToneMapSettings& settings);
    float* ClaimCopy();
    void ReportFailedCopy();
    bool ReloadCopy();
    std::size_t PixelCount() const;
    // The kept display image the next conversion writes into.
    wxImage& NextShown();

    wxString copyPath;
    RawCopyWriter copyWriter;
    float* keepInto = nullptr; // where the conversion under way copies the floats it reads
    DisplayDownscale downscale;
    wxImage shown[2];
    int lastShown = 0;
    std::unique_ptr<float[]> ownPixels;
    const float* enginePixels = nullptr; // borrowed from the engine library
};

#include "UltraLightImageProcessor.h"

#include "ConversionFrame.h"
#include "FileReplacement.h"
#include "FreeImageModule.h"
#include "IRenderImage.h"
#include "RawCopyFolder.h"
#include "RenderNumbers.h"
#include "ToneMapSettings.h"
#include "WindowToneMap.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows, which wx takes for MSW.
#include <FreeImage.h>

#include <cstring>
#include <new>

namespace {

constexpr std::size_t kBytesPerPixel = 12;

} // namespace

UltraLightImageProcessor::UltraLightImageProcessor(int renderKind) : FloatImageBuffer(renderKind) {}

UltraLightImageProcessor::~UltraLightImageProcessor() = default;

std::size_t UltraLightImageProcessor::PixelCount() const {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

bool UltraLightImageProcessor::TakePixels(orvelle::iface::RenderData* target, const float* rgb, int width, int height) {
    auto* self = static_cast<UltraLightImageProcessor*>(target);
    self->ownPixels.reset();
    self->enginePixels = rgb;
    target->SetWidth(width);
    target->SetHeight(height);
    return rgb != nullptr;
}

bool UltraLightImageProcessor::CaptureImage(orvelle::iface::IRenderImage* source, wxImage& output,
                                            const ToneMapSettings& settings) {
    return CopyFromRender(source, output, settings, true);
}

bool UltraLightImageProcessor::GetImage(orvelle::iface::IRenderImage* source, wxImage& output,
                                        const ToneMapSettings& settings) {
    if (CopyFromRender(source, output, settings, false)) return true;
    if (!ownPixels && !ReloadCopy()) return false;
    wxImage& target = NextShown();
    const bool converted = ConvertToImage(target, ownPixels.get(), settings, KeptFor(settings));
    output = target;
    return converted;
}

void UltraLightImageProcessor::FreeBuffer() {
    ownPixels.reset();
    enginePixels = nullptr;
}

bool UltraLightImageProcessor::KeepPicture(orvelle::iface::IRenderImage* source) {
    if (ownPixels) return true;
    if (source && source->GetImage(&TakePixels, this) && enginePixels && PixelCount() > 0) {
        std::unique_ptr<float[]> block(new (std::nothrow) float[PixelCount() * 3]);
        if (block) {
            std::memcpy(block.get(), enginePixels, PixelCount() * kBytesPerPixel);
            ownPixels = std::move(block);
        }
    }
    enginePixels = nullptr;
    return ownPixels || ReloadCopy();
}

void UltraLightImageProcessor::WaitForCopy() {
    copyWriter.Written();
    ReportFailedCopy();
}

bool UltraLightImageProcessor::CopyFromRender(orvelle::iface::IRenderImage* source, wxImage& output,
                                              const ToneMapSettings& settings, bool keepCopy) {
    if (!source || !source->GetImage(&TakePixels, this)) {
        // The engine may have freed the picture it handed out before.
        enginePixels = nullptr;
        return false;
    }
    if (!enginePixels) return false;
    if (PixelCount() == 0) {
        enginePixels = nullptr;
        return false;
    }
    // The conversion copies each row's floats for the raw copy as it reads
    // them; the engine's array is only ours until this call returns, the
    // writer's copy is written afterwards.
    float* const keep = keepCopy ? ClaimCopy() : nullptr;
    keepInto = keep;
    wxImage& target = NextShown();
    const bool converted = ConvertToImage(target, enginePixels, settings, KeptFor(settings));
    keepInto = nullptr;
    if (keep) {
        // A filter the conversion does not know, or a conversion that stopped, kept no rows.
        if (!converted || !KeptFor(settings)) std::memcpy(keep, enginePixels, PixelCount() * kBytesPerPixel);
        copyWriter.Write();
    }
    output = target;
    return converted;
}

// The image converted last while nobody else holds it (its bytes still in the caches),
// else the other one: a view keeps the picture before until it takes this one. When
// both are held the conversion replaces the kept one with a new image.
wxImage& UltraLightImageProcessor::NextShown() {
    const auto free = [](const wxImage& image) {
        const wxObjectRefData* data = image.GetRefData();
        return !data || data->GetRefCount() == 1;
    };
    if (!free(shown[lastShown]) && free(shown[1 - lastShown])) lastShown = 1 - lastShown;
    return shown[lastShown];
}

// The conversion leaves the bytes of a filter it does not know as they were:
// kept bytes would show the picture before instead of black.
DisplayDownscale* UltraLightImageProcessor::KeptFor(const ToneMapSettings& settings) {
    return settings.filter >= orvelle::iface::FilterNone && settings.filter <= orvelle::iface::FilterLinear ? &downscale
                                                                                                            : nullptr;
}

float* UltraLightImageProcessor::ClaimCopy() {
    ReportFailedCopy();
    const wxFileName name(RawCopyFolder(), "tmp_rnder", "tmp");
    const wxString path = name.GetFullPath();
    {
        wxLogNull quiet; // one message of our own instead of the toolkit's
        if (!wxFileName::DirExists(name.GetPath()))
            wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    float* const keep = copyWriter.Claim(PixelCount() * 3, std::string(path.fn_str()));
    if (!keep) {
        ReportFailedCopy();
        return nullptr;
    }
    copyPath = path;
    return keep;
}

void UltraLightImageProcessor::ReportFailedCopy() {
    const std::string failed = copyWriter.TakeFailure();
    if (!failed.empty())
        wxLogWarning(_("Could not write the copy of the render image to \"%s\"."),
                     wxString(failed.c_str(), *wxConvFileName));
}

bool UltraLightImageProcessor::ReloadCopy() {
    WaitForCopy();
    const std::size_t bytes = PixelCount() * kBytesPerPixel;
    if (copyPath.empty() || bytes == 0 || !wxFileName::FileExists(copyPath)) return false;
    wxLogNull quiet;
    wxFile file(copyPath, wxFile::read);
    // A copy of another size belongs to another picture (or was cut short).
    if (!file.IsOpened() || file.Length() != static_cast<wxFileOffset>(bytes)) return false;
    std::unique_ptr<float[]> block(new (std::nothrow) float[PixelCount() * 3]);
    if (!block) return false;
    if (file.Read(block.get(), bytes) != static_cast<ssize_t>(bytes)) return false;
    ownPixels = std::move(block);
    return true;
}

bool UltraLightImageProcessor::SaveFloatImage(orvelle::iface::IRenderImage* source, const wxString& fileName) {
    wxString problem;
    return SaveFloatImage(source, fileName, problem);
}

namespace {

// The encoded file, written by our own checked write: the library's file
// writer neither replaces a file as a whole nor notices a short write.
bool WriteEncoded(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const wxString& fileName, wxString& problem) {
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    if (!memory) {
        problem = _("no memory to encode the picture");
        return false;
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    bool written = false;
    if (FreeImage_SaveToMemory(format, bitmap, memory, 0) && FreeImage_AcquireMemory(memory, &data, &size))
        written = FileReplacement::Write(fileName, data, size, problem);
    else
        problem = _("the picture could not be encoded");
    FreeImage_CloseMemory(memory);
    return written;
}

} // namespace

bool UltraLightImageProcessor::SaveFloatImage(orvelle::iface::IRenderImage* source, const wxString& fileName,
                                              wxString& problem) {
    const FREE_IMAGE_FORMAT format = wxFileName(fileName).GetExt().Lower() == "exr" ? FIF_EXR : FIF_HDR;
    const float* pixels = nullptr;
    if (source && source->GetImage(&TakePixels, this) && enginePixels && PixelCount() > 0) {
        pixels = enginePixels;
    } else {
        enginePixels = nullptr;
        pixels = PixelCount() > 0 ? ownPixels.get() : nullptr;
    }
    if (!pixels) {
        problem = _("there is no render image to save");
        return false;
    }

    GetFreeImageModule();
    FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGBF, width, height, 96);
    if (!bitmap || !FreeImage_GetBits(bitmap)) {
        if (bitmap) FreeImage_Unload(bitmap);
        problem = _("no memory for the picture");
        return false;
    }
    // FreeImage keeps the bottom row first: the top stored row goes last.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    for (int y = 0; y < height; ++y)
        std::memcpy(FreeImage_GetScanLine(bitmap, height - 1 - y), pixels + static_cast<std::size_t>(y) * width * 3,
                    rowBytes);
    const bool saved = WriteEncoded(format, bitmap, fileName, problem);
    FreeImage_Unload(bitmap);
    return saved;
}

bool UltraLightImageProcessor::ToneMapPadded(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings,
                                             std::size_t padding, std::size_t rowLength) {
    const std::size_t count = PixelCount();
    if (count == 0) return true;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    if (rowLength != w * 3) return false;
    WindowFrame frame{pixels, output, w, h, padding, intensityScale};
    frame.keep = keepInto;
    return ToneMapWindow(frame, settings);
}

// Any bytes as the render window's raw copy of a render's floats (tmp_rnder.tmp), read
// back once the engine's picture is gone and converted with the window's effects, whatever
// floats it holds. The first three bytes choose the picture's size and the tone mapping.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "IRenderImage.h"
#include "RawCopyFolder.h"
#include "RenderNumbers.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <vector>

namespace {

// A grey render of the size, as the engine hands it out.
class Render : public orvelle::iface::IRenderImage {
public:
    Render(int width, int height) : width_(width), height_(height), rgb_(std::size_t(width) * height * 3, 0.5f) {}
    bool GetImage(FillCallback callback, orvelle::iface::RenderData* target) override {
        return callback(target, rgb_.data(), width_, height_);
    }
    bool IsMainRender() override { return true; }

private:
    int width_, height_;
    std::vector<float> rgb_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The copy lies in the per-user data folder: this process's own.
    static const bool home = ::setenv("XDG_DATA_HOME", (fuzz_files::Folder() / "data").c_str(), 1) == 0;
    (void)home;
    fuzz_files::StartToolkit();
    if (size < 3) return 0;
    const int width = 1 + data[0] % 16, height = 1 + data[1] % 16;
    ToneMapSettings settings;
    settings.filter = data[2] % 3;
    settings.bloom = data[2] & 4;
    settings.kelvin = data[2] & 8;
    settings.vignette = data[2] & 16;

    UltraLightImageProcessor buffer(orvelle::iface::render_kind::kFinal);
    Render render(width, height);
    wxImage image;
    if (!buffer.CaptureImage(&render, image, settings)) fuzz_files::Fail("a grey render was not converted");
    // The engine's picture is gone and the copy on disk holds the bytes.
    fuzz_files::Write(fuzz_files::Bytes(data + 3, size - 3),
                      wxFileName(RawCopyFolder(), "tmp_rnder", "tmp").GetFullPath().ToStdString());
    buffer.FreeBuffer();
    wxImage reloaded;
    if (buffer.GetImage(nullptr, reloaded, settings) &&
        (reloaded.GetWidth() != width || reloaded.GetHeight() != height))
        fuzz_files::Fail("the copy was read back at another size");
    return 0;
}

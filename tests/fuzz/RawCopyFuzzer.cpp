// Any bytes as the render window's raw copy of a render's floats (tmp_rnder.tmp), read
// back once the engine's picture is gone and converted with the window's effects, whatever
// floats it holds. The first three bytes choose the picture's size and the tone mapping.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "RawCopyFolder.h"
#include "RecordingRenderImage.h"
#include "RenderNumbers.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <vector>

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
    // A grey render of the size, as the engine hands it out.
    orvelle::testkit::RecordingRenderImage render(orvelle::iface::render_kind::kFinal, width, height, {});
    render.SetPicture(width, height);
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

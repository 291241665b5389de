// Any bytes as a texture picture the engine decodes (the first byte picks the
// file name's extension): a picture with pixels that answers every lookup, or none.
#include "BitmapImage.h"
#include "FuzzFiles.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kExtensions[] = {".png", ".jpg", ".bmp", ".tga", ".tif", ".hdr", ".exr", ".gif"};
    const std::string name = std::string("texture") + kExtensions[data[0] % 8];
    const auto image = kt::BitmapImage::Load(fuzz_files::Write(fuzz_files::Bytes(data + 1, size - 1), name));
    if (!image) return 0;
    if (image->Width() <= 0 || image->Height() <= 0) fuzz_files::Fail("a picture without pixels was loaded");
    for (float u : {0.0f, 0.3f, 0.99f})
        for (float v : {0.0f, 0.5f, 1.0f}) {
            volatile float sink = image->Colour(u, v).x + image->Alpha(u, v);
            (void)sink;
        }
    return 0;
}

// Any previews file: only whole images that the file holds, each of the size
// its header gives, never a crash or a read past the data.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "PreviewsFile.h"

namespace {

std::uint32_t Word(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const wxString path = fuzz_files::Write(fuzz_files::Bytes(data, size), "lib/lib.previews");
    const std::vector<wxImage> images = ReadPreviewsFile(path);
    if (images.empty()) return 0;
    if (size < 16) fuzz_files::Fail("images from a file without sizes");
    const std::uint32_t width = Word(data + 8);
    const std::uint32_t height = Word(data + 12);
    if (images.size() > Word(data + 4)) fuzz_files::Fail("more images than the count");
    if (images.size() * std::uint64_t{width} * height * 4 > size - 16) fuzz_files::Fail("images past the data");
    for (const wxImage& image : images)
        if (static_cast<std::uint32_t>(image.GetWidth()) != width ||
            static_cast<std::uint32_t>(image.GetHeight()) != height)
            fuzz_files::Fail("an image of another size than the header's");
    return 0;
}

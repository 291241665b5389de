// Any bytes as the windows' .ico file, checked and decoded as the controller
// does for the window icon: refused, or a picture of at most 256 pixels a side.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const wxImage image = IconFile::Decode(fuzz_files::Bytes(data, size));
    if (!image.IsOk()) return 0;
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) fuzz_files::Fail("an icon without pixels was loaded");
    if (image.GetWidth() > 256 || image.GetHeight() > 256)
        fuzz_files::Fail("an icon larger than 256 pixels was loaded");
    return 0;
}

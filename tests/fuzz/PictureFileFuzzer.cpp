// Any bytes as the picture a projector light is given, checked and decoded as
// the light editor does to measure it: refused, or a picture of the size its
// header claims within the bounds. A toolkit assertion is a finding too: in the
// editor it stops everything on a dialog.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "PictureFile.h"

#include <wx/image.h>

namespace {

void FailOnAssertion(const wxString&, int, const wxString&, const wxString& condition, const wxString&) {
    std::fprintf(stderr, "toolkit assertion: %s\n", static_cast<const char*>(condition.utf8_str()));
    fuzz_files::Fail("the toolkit asserted while decoding a checked picture");
}

} // namespace

// The toolkit's GIF decoder drops the frame it was decoding when the frame's codes
// are damaged, without freeing it; nothing short of decoding the codes again
// before it finds those, so that one leak is the toolkit's and not reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:wxGIFDecoder::LoadGIF\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        fuzz_files::StartToolkit();
        wxInitAllImageHandlers();
        wxSetAssertHandler(FailOnAssertion);
        return true;
    }();
    (void)started;
    PictureFile::Header header;
    const std::string_view bytes = fuzz_files::Bytes(data, size);
    const bool sound = PictureFile::Problem(bytes, &header).empty();
    const wxImage image = PictureFile::Decode(bytes);
    if (!image.IsOk()) return 0;
    if (!sound) fuzz_files::Fail("a picture that failed the check was decoded");
    const auto pixels = static_cast<std::uint64_t>(image.GetWidth()) * static_cast<std::uint64_t>(image.GetHeight());
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) fuzz_files::Fail("a picture without pixels was decoded");
    if (pixels > PictureFile::kMaxPixels || pixels > size * PictureFile::kMaxPixelsPerByte)
        fuzz_files::Fail("a picture larger than its bounds was decoded");
    return 0;
}

// Any bytes as the windows' .ico file, decoded as the toolkit decodes it for
// the window icon: a picture with pixels, or none.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"

#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/mstream.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    static const bool handler = (wxImage::AddHandler(new wxICOHandler), true);
    (void)handler;
    wxMemoryInputStream in(data, size);
    wxImage image;
    if (image.LoadFile(in, wxBITMAP_TYPE_ICO) && (image.GetWidth() <= 0 || image.GetHeight() <= 0))
        fuzz_files::Fail("an icon without pixels was loaded");
    return 0;
}

// Any bytes as layouts.dat: read or refused, and what is read is written back
// and read again.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "LayoutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const wxString file = fuzz_files::Write(fuzz_files::Bytes(data, size), "layouts.dat");
    LayoutManager layouts;
    if (!layouts.Load(file)) return 0;
    const wxString again = wxString(fuzz_files::Folder().string()) + "/again.dat";
    if (!layouts.Save(again)) return 0;
    LayoutManager reread;
    if (!reread.Load(again)) fuzz_files::Fail("layouts written from a read file do not read back");
    if (reread.GetLayoutNames() != layouts.GetLayoutNames()) fuzz_files::Fail("layouts read back differ");
    return 0;
}

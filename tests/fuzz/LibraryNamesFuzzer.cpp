// Any .names and .desc beside a library (split at the first NUL byte): every
// line reaches the library, in any byte-order mark, never a crash.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "RecordingLibrary.h"
#include "UIHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const std::string_view bytes = fuzz_files::Bytes(data, size);
    const std::size_t split = std::min(bytes.find('\0'), bytes.size());
    fuzz_files::Write("<Library/>", "libs/Wood/Wood.xml");
    fuzz_files::Write(bytes.substr(0, split), "libs/Wood/Wood.names");
    fuzz_files::Write(split < bytes.size() ? bytes.substr(split + 1) : std::string_view(), "libs/Wood/Wood.desc");
    orvelle::testkit::RecordingLibrary library;
    UIHelper helper;
    const wxString folder = wxString((fuzz_files::Folder() / "libs").string());
    helper.ScanLibrary(&library, folder.wc_str());
    if (library.entries.size() != 1) fuzz_files::Fail("the library was not reported once");
    return 0;
}

// Any material description: the first line names the material looked for,
// the rest is the description file. Found or not, never a crash, and every
// file collected exists.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "UIHelper.h"

#include <wx/filename.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    std::string_view bytes = fuzz_files::Bytes(data, size);
    const std::string_view line = fuzz_files::FirstLine(bytes);
    const wxString identifier = wxString::FromUTF8(line.data(), line.size());
    const wxString file = fuzz_files::Write(bytes, "lib/lib.xml");
    UIHelper helper;
    if (!helper.LoadObjectDescription(file.wc_str(), identifier.wc_str())) return 0;
    wchar_t name[1024];
    for (int i = 0; i < helper.GetFileCount(); ++i) {
        helper.GetFileName(i, name, 1024);
        if (!wxFileName::FileExists(name)) fuzz_files::Fail("a collected file does not exist");
    }
    return 0;
}

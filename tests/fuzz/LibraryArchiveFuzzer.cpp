// Any archive installed as a library: whatever it holds, nothing appears
// outside the library's folder, the library's folder holds plain files only,
// and the file beside the target folder keeps its bytes.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "LibraryArchive.h"

#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const fs::path root = fuzz_files::Folder() / "install";
    // Emptied on every run, so leftovers from an earlier input can neither hide nor fake a
    // finding.
    fs::remove_all(root);
    fs::create_directories(root / "Materials");
    // Sits beside the target folder; its bytes must survive any archive.
    fuzz_files::Write("precious", "install/outside.txt");
    const std::string archive = fuzz_files::Write(fuzz_files::Bytes(data, size), "install/archives/Lib.zip");
    LibraryArchiveLimits limits;
    // Each run stays small: 1 MiB an entry, 4 MiB in all, 256 entries.
    limits.entryBytes = 1 << 20;
    limits.totalBytes = 4 << 20;
    limits.entries = 256;
    const wxString folder = ExtractLibraryArchive(wxString(archive), wxString((root / "Materials").string()), limits);

    // The target may hold only Lib, named after Lib.zip, and it must be a real directory.
    for (const auto& item : fs::directory_iterator(root / "Materials"))
        if (item.path().filename() != "Lib" || item.is_symlink() || !item.is_directory())
            fuzz_files::Fail("something other than the library's folder in the target folder");
    if (fs::exists(root / "Materials" / "Lib")) {
        // An empty answer means refusal, so a Lib folder that is left then is a finding.
        if (folder.empty()) fuzz_files::Fail("a refused archive left a library folder");
        for (const auto& item : fs::directory_iterator(root / "Materials" / "Lib"))
            if (item.is_symlink() || !item.is_regular_file()) fuzz_files::Fail("not a plain file in the library");
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(root)) ++entries;
    // The root must hold exactly Materials, archives and outside.txt.
    if (entries != 3) fuzz_files::Fail("something appeared beside the target folder");
    std::ifstream in(root / "outside.txt");
    std::string text;
    std::getline(in, text);
    if (text != "precious") fuzz_files::Fail("the file outside changed");
    return 0;
}

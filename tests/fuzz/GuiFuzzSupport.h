#pragma once
// The toolkit started once for the GUI library's readers, its log kept quiet:
// the readers' refusals are expected here.
#include <wx/init.h>
#include <wx/log.h>

namespace fuzz_files {

inline void StartToolkit() {
    static wxInitializer toolkit;
    static wxLogNull quiet;
}

} // namespace fuzz_files

// Any bytes as the engine's Kerkythea.ini: read or refused, never a crash.
#include "Engine.h"
#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kt::Engine::Instance().ReadInitFile(fuzz_files::Write(fuzz_files::Bytes(data, size), "Kerkythea.ini"));
    return 0;
}

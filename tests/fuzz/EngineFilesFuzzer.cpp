// Any bytes given to the engine stand-in's readers of outside files: scene
// files (plain and zipped), render-settings presets, material libraries, IES
// profiles and the symbol tables of libraries in the plug-in folder. The first
// byte picks the reader; each answers a result or a refusal, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "ElfSymbols.h"
#include "IesProfile.h"
#include "MaterialLibrary.h"
#include "SceneFile.h"

namespace {

std::string WriteTemporary(std::string_view bytes, const char* extension) {
    std::string path = "/tmp/kt_files_fuzz_" + std::to_string(::getpid()) + extension;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0:
        kt::SceneFile::Load(WriteTemporary(bytes, ".xml"));
        break;
    case 1:
        kt::SceneFile::Load(WriteTemporary(bytes, ".kzx"));
        break;
    case 2: {
        kt::Scene scene("fuzz");
        kt::SceneFile::LoadRenderSettings(scene, WriteTemporary(bytes, ".xml"));
        break;
    }
    case 3:
        kt::MaterialLibrary::Open(WriteTemporary(bytes, ".xml"));
        break;
    case 4:
        if (auto profile = kt::IesProfile::Load(WriteTemporary(bytes, ".ies"))) {
            volatile float sink = 0;
            for (float v = -30; v <= 210; v += 15)
                for (float h = -400; h <= 400; h += 45) sink = profile->Intensity(v, h);
            (void)sink;
        }
        break;
    default:
        if (auto symbols = kt::ElfSymbols::Parse(bytes)) symbols->Defines("GetNewObject");
        break;
    }
    return 0;
}

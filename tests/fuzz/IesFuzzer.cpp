// Any text handed to the IES reader: it answers a profile or null, and a
// profile answers every lookup without reading outside its tables.
#include "IES.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    IES* profile = IES::Read(in);
    if (!profile) return 0;
    profile->AddReference();
    volatile float sink = profile->GetAverageIntensity();
    for (float v = -30; v <= 210; v += 15)
        for (float h = -400; h <= 400; h += 45) sink = profile->GetIntensity(v, h);
    (void)sink;
    profile->ReleaseReference();
    return 0;
}

// A library with a DllMain that reports each call to the test process.
#include <dlfcn.h>

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int DllMain(void*, std::uint32_t reason, void*) {
    using Recorder = void (*)(std::uint32_t);
    if (auto record = reinterpret_cast<Recorder>(dlsym(RTLD_DEFAULT, "RecordDllMainCall"))) record(reason);
#ifdef REFUSE_ATTACH
    return reason == 1 ? 0 : 1;
#else
    return 1;
#endif
}

extern "C" __attribute__((visibility("default"))) int ProbeAnswer() {
    return 42;
}

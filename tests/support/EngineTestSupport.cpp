/*
 * Starts the engine once per process, using an initialisation file written into a temporary folder
 * made once. It reaches the engine's test controls by looking up exported functions by name in the
 * library the binding has already loaded. Every control wrapper goes through Control, which throws
 * when a named control is not exported.
 */
#include "EngineTestSupport.h"

#include "EngineLibrary.h"
#include "KerkytheaEchoTest.h"
#include "TemporaryFolder.h"
#include "Win32Library.h"

#include <fstream>
#include <stdexcept>

namespace orvelle::testkit {
using orvelle::testkit::TemporaryFolder;

namespace {

// The test controls are resolved from the library the binding loaded, so the
// test talks to the very engine instance the extension drives.
template <class Function>
Function Control(const char* name) {
    // The module is found by name among those already loaded and is not loaded here, so the engine
    // must have been started through the binding first.
    win32::HMODULE engine = win32::GetModuleHandleW(L"KerkytheaEcho.so");
    auto function = reinterpret_cast<Function>(win32::GetProcAddress(engine, name));
    if (!function) throw std::runtime_error(std::string("engine test control missing: ") + name);
    return function;
}

} // namespace

const std::string& InitFolder() {
    // These function-local statics make the folder on the first call only and keep it, and its
    // cached path, until the process ends.
    static const TemporaryFolder folder("ov_engine");
    static const std::string path = folder.Path().string();
    return path;
}

std::string WriteInitFile(const std::string& name, const std::string& text) {
    std::string path = InitFolder() + "/" + name;
    // The temporary stream writes and closes at the end of the statement, and a failed write is
    // not reported.
    std::ofstream(path) << text;
    return path;
}

bool StartEngine() {
    // The static runs InitEngine only on the first call. Later calls return that first result,
    // even false, without retrying.
    static const bool started = orvelle::thea::InitEngine(
        ORVELLE_PLUGIN_DIR, WriteInitFile("Kerkythea.ini", "[Engine]\nVersion=" + std::to_string(KSDK_VERSION) + "\n"));
    return started;
}

void StartLog() {
    Control<decltype(&KSDKTest_Reset)>("KSDKTest_Reset")();
    Control<decltype(&KSDKTest_SetLogging)>("KSDKTest_SetLogging")(true);
}

std::vector<std::string> LoggedCalls() {
    Control<decltype(&KSDKTest_SetLogging)>("KSDKTest_SetLogging")(false); // reading frees strings, which would log
    const int count = Control<decltype(&KSDKTest_GetCallCount)>("KSDKTest_GetCallCount")();
    auto get_call = Control<decltype(&KSDKTest_GetCall)>("KSDKTest_GetCall");
    std::vector<std::string> calls;
    // Each logged entry is converted with EngineString in index order, from 0 to the count read
    // above.
    for (int i = 0; i < count; ++i) calls.push_back(orvelle::thea::EngineString(get_call(i)));
    return calls;
}

void FailCall(const std::string& function, int nth) {
    Control<decltype(&KSDKTest_FailCall)>("KSDKTest_FailCall")(function.c_str(), nth);
}

void FailThreadStart(int nth) {
    Control<decltype(&KSDKTest_FailThreadStart)>("KSDKTest_FailThreadStart")(nth);
}

void SetNullIdentifiers(bool on) {
    Control<decltype(&KSDKTest_SetNullIdentifiers)>("KSDKTest_SetNullIdentifiers")(on);
}

} // namespace orvelle::testkit

#include "EngineLibrary.h"

#include "Win32Library.h"

#include <cstdio>

namespace orvelle::thea {
namespace {

// The Linux build of the engine library; the messages keep the names users know.
constexpr const char* kEngineLibraryName = "KerkytheaEcho.so";

EngineTable& Table() {
    static EngineTable table;
    return table;
}

bool table_filled = false;

// Resolves every name into `table`; stops at the first one missing.
bool Resolve(win32::HMODULE library, EngineTable& table) {
#define ORVELLE_ENGINE_RESOLVE(name)                                                                    \
    table.name = reinterpret_cast<decltype(table.name)>(win32::GetProcAddress(library, "KSDK_" #name)); \
    if (!table.name) return false;
    ORVELLE_ENGINE_FUNCTIONS(ORVELLE_ENGINE_RESOLVE)
#undef ORVELLE_ENGINE_RESOLVE
    return true;
}

// The engine refuses a token of another engine build, so a library that does
// not match the declarations compiled in here fails at start-up.
std::string StartupToken() {
    return KSDK_TOKEN_PREFIX + std::to_string(KSDK_VERSION);
}

// The library search folder points at the plug-in folder only while the
// engine loads and starts (it may load libraries of its own then).
struct SearchFolderScope {
    explicit SearchFolderScope(const std::string& folder) { win32::SetDllDirectoryA(folder.c_str()); }
    ~SearchFolderScope() { win32::SetDllDirectoryA(nullptr); }
    SearchFolderScope(const SearchFolderScope&) = delete;
    SearchFolderScope& operator=(const SearchFolderScope&) = delete;
};

void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

const EngineTable& Engine() {
    return Table();
}

namespace {
std::string& StartedFolder() {
    static std::string folder;
    return folder;
}
} // namespace

const std::string& EngineFolder() {
    return StartedFolder();
}

bool LoadEngineLibrary() {
    if (table_filled) return true;
    win32::HMODULE library = win32::LoadLibraryExA(kEngineLibraryName, nullptr, win32::LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) {
        Print("Error loading library \"TheaSDK.dll\" (error code: " + std::to_string(win32::GetLastError()) + ")\n");
        return false;
    }
    // Filled aside and published whole: a refused library leaves no half table behind.
    EngineTable resolved;
    if (!Resolve(library, resolved)) return false;
    Table() = resolved;
    table_filled = true;
    return true;
}

bool InitEngine(const std::string& folder, const std::string& ini_path) {
    SearchFolderScope search_folder(folder);
    if (!LoadEngineLibrary()) {
        Print("Error loading Thea SDK plugin dll!\n");
        return false;
    }
    if (!Engine().Init(ini_path.c_str(), StartupToken().c_str())) {
        Print("Kerkythea engine initialisation failed (initialisation file \"" + ini_path + "\")\n");
        return false;
    }
    StartedFolder() = folder;
    return true;
}

void SetEngineThreads(int thread_count) {
    Engine().SetDistributedRendering(thread_count, 0, 0, 0, 4);
}

std::string EngineString(char* engine_text) {
    if (!engine_text) return {};
    std::string copy(engine_text);
    Engine().Free(engine_text);
    return copy;
}

} // namespace orvelle::thea

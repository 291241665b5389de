#include "EngineLibrary.h"

#include "EngineFailures.h"
#include "Win32Library.h"

#include <cstdio>
#include <locale>
#include <sstream>
#include <type_traits>

namespace orvelle::thea {
namespace {

// The Linux build of the engine library; the messages keep the names users know.
constexpr const char* kEngineLibraryName = "KerkytheaEcho.so";

EngineTable& Table() {
    static EngineTable table;
    return table;
}

// The table handed out: the checked functions go through `Checked`, the rest straight
// to the library.
EngineTable& CheckedTable() {
    static EngineTable table;
    return table;
}

template <class T>
void PutArgument(std::ostream& out, const T& value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        out << '"' << (value ? value : "") << '"';
    else if constexpr (std::is_arithmetic_v<T>)
        out << value;
    else
        out << "...";
}

// "KSDK_AddModel(\"Oak Floor\")": the call as the engine's log would show it.
template <class... A>
std::string CallText(const char* name, const A&... arguments) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << name << '(';
    int i = 0;
    ((out << (i++ ? ", " : ""), PutArgument(out, arguments)), ...);
    out << ')';
    return out.str();
}

template <class R>
bool IsFailure(R answer) {
    if constexpr (std::is_same_v<R, bool>)
        return !answer;
    else if constexpr (std::is_pointer_v<R>)
        return answer == nullptr;
    else
        return answer < 0;
}

template <auto Slot, const char* Name>
struct Checked;

template <class R, class... A, R (*EngineTable::*Slot)(A...), const char* Name>
struct Checked<Slot, Name> {
    static R Call(A... arguments) {
        const R answer = (Table().*Slot)(arguments...);
        if (IsFailure(answer)) EngineFailures::Note(CallText(Name, arguments...));
        return answer;
    }
};

#define ORVELLE_ENGINE_NAME(name) constexpr char kName##name[] = "KSDK_" #name;
ORVELLE_ENGINE_CHECKED_FUNCTIONS(ORVELLE_ENGINE_NAME)
#undef ORVELLE_ENGINE_NAME

EngineTable MakeChecked(const EngineTable& raw) {
    EngineTable checked = raw;
#define ORVELLE_ENGINE_CHECK(name) checked.name = &Checked<&EngineTable::name, kName##name>::Call;
    ORVELLE_ENGINE_CHECKED_FUNCTIONS(ORVELLE_ENGINE_CHECK)
#undef ORVELLE_ENGINE_CHECK
    return checked;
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
    return CheckedTable();
}

const EngineTable& EngineUnchecked() {
    return Table();
}

bool EngineLoaded() {
    return Table().IsRendering != nullptr;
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
    CheckedTable() = MakeChecked(resolved);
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

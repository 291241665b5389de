/*
 * Emulates Windows library loading on top of dlopen. A process-wide registry, guarded by one
 * mutex, maps each dlopen handle to its resolved path, file name and load count. LoadLibraryExA
 * tries bare names in the directory set by SetDllDirectory first, counts repeat loads itself, and
 * runs the library's own DllMain on the first load. FreeLibrary runs DllMain for detach only when
 * the count reaches zero, then closes the library. Failures store a code and text in thread-local
 * state for GetLastError and GetLastErrorText, and the wide variants convert to UTF-8 and call the
 * narrow ones.
 */
#include "Win32Library.h"
#include "Win32Strings.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace win32 {
namespace {

// count is the number of loads not yet matched by FreeLibrary; the entry is erased when it reaches
// zero.
struct LoadedLibrary {
    void* handle = nullptr;
    std::string path;      // as dlopen resolved it
    std::string file_name; // without folder
    int count = 0;
};

struct Registry {
    std::mutex mutex;
    std::map<void*, LoadedLibrary> libraries; // keyed by dlopen handle
    std::string dll_directory;
};

Registry& registry() {
    static Registry* r = new Registry; // never destroyed: libraries may unload at exit
    return *r;
}

// Thread-local, so one thread's failure never overwrites another's; successful calls leave both
// values as they were.
thread_local DWORD last_error = 0;
thread_local std::string last_error_text;

void Fail(DWORD code, std::string text) {
    last_error = code;
    last_error_text = std::move(text);
}

std::string Narrow(const wchar_t* text) {
    return text ? WideCharToUtf8(text) : std::string();
}

std::string FileNameOf(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// DllMain of this very library, not one that a dependency happens to export.
DllMainProc OwnDllMain(void* handle, const std::string& path) {
    void* symbol = dlsym(handle, "DllMain");
    if (!symbol) return nullptr;
    Dl_info info{};
    if (!dladdr(symbol, &info) || !info.dli_fname) return nullptr;
    char* a = realpath(info.dli_fname, nullptr);
    char* b = realpath(path.c_str(), nullptr);
    bool same = a && b && std::string(a) == b;
    std::free(a);
    std::free(b);
    return same ? reinterpret_cast<DllMainProc>(symbol) : nullptr;
}

// The directory is copied under the lock so dlopen runs without holding the mutex. A bare name
// such as "a.dll" with directory "/opt/x" tries "/opt/x/a.dll" first, then "a.dll" through
// dlopen's own search; resolved holds the last name tried.
void* Open(const std::string& name, std::string& resolved) {
    std::string dir;
    {
        std::lock_guard lock(registry().mutex);
        dir = registry().dll_directory;
    }
    bool bare = name.find('/') == std::string::npos;
    if (bare && !dir.empty()) {
        resolved = dir + "/" + name;
        if (void* h = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
    resolved = name;
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

BOOL SetDllDirectoryA(const char* folder) {
    std::lock_guard lock(registry().mutex);
    registry().dll_directory = folder ? folder : "";
    return 1;
}

BOOL SetDllDirectoryW(const wchar_t* folder) {
    std::string narrow = Narrow(folder);
    return SetDllDirectoryA(folder ? narrow.c_str() : nullptr);
}

HMODULE LoadLibraryExA(const char* path, void*, DWORD) {
    if (!path || !*path) {
        Fail(ERROR_MOD_NOT_FOUND, "no library name given");
        return nullptr;
    }
    std::string resolved;
    void* handle = Open(path, resolved);
    if (!handle) {
        const char* why = dlerror();
        Fail(ERROR_MOD_NOT_FOUND, why ? why : "cannot load " + std::string(path));
        return nullptr;
    }
    {
        std::lock_guard lock(registry().mutex);
        auto& entry = registry().libraries[handle];
        // operator[] creates the entry with count 0, so the first load increments it to 1 and
        // fills it in; a repeat load gives back the extra reference dlopen took.
        if (entry.count++ > 0) {
            dlclose(handle); // dlopen counted it again; our count is the one that matters
            return handle;
        }
        entry.handle = handle;
        entry.path = resolved;
        entry.file_name = FileNameOf(resolved);
    }
    if (DllMainProc entry_point = OwnDllMain(handle, resolved)) {
        // A false answer removes the entry and closes the handle, so a failed load is never left
        // registered.
        if (!entry_point(handle, DLL_PROCESS_ATTACH, nullptr)) {
            {
                std::lock_guard lock(registry().mutex);
                registry().libraries.erase(handle);
            }
            dlclose(handle);
            Fail(ERROR_DLL_INIT_FAILED, "initialisation of " + resolved + " failed");
            return nullptr;
        }
    }
    return handle;
}

HMODULE LoadLibraryExW(const wchar_t* path, void* reserved, DWORD flags) {
    if (!path) return LoadLibraryExA(nullptr, reserved, flags);
    std::string narrow = Narrow(path);
    return LoadLibraryExA(narrow.c_str(), reserved, flags);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) {
        Fail(ERROR_INVALID_HANDLE, "no library or no name");
        return nullptr;
    }
    // Clears any stale dlerror state before the lookup; a symbol found with a null address is also
    // reported as not found.
    dlerror();
    void* symbol = dlsym(module, name);
    if (!symbol) Fail(ERROR_PROC_NOT_FOUND, std::string("no function named ") + name);
    return symbol;
}

HMODULE GetModuleHandleW(const wchar_t* file_name) {
    std::string wanted = FileNameOf(Narrow(file_name));
    std::lock_guard lock(registry().mutex);
    // Only file names are compared, so when two loaded libraries share a name, the one with the
    // lowest handle wins.
    for (auto& [handle, entry] : registry().libraries)
        if (entry.file_name == wanted) return handle;
    Fail(ERROR_MOD_NOT_FOUND, wanted + " is not loaded");
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    std::string path;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().libraries.find(module);
        if (it == registry().libraries.end()) {
            Fail(ERROR_INVALID_HANDLE, "library is not loaded");
            return 0;
        }
        // Earlier frees only decrement; the last one erases the entry under the lock, so DllMain
        // and dlclose run without the mutex held.
        if (--it->second.count > 0) return 1;
        path = it->second.path;
        registry().libraries.erase(it);
    }
    if (DllMainProc entry_point = OwnDllMain(module, path)) entry_point(module, DLL_PROCESS_DETACH, nullptr);
    dlclose(module);
    return 1;
}

DWORD GetLastError() {
    return last_error;
}
std::string GetLastErrorText() {
    return last_error_text;
}

// Blocks only the calling thread, for at least the given number of milliseconds.
void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace win32

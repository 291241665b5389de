#pragma once
// Library loading with the Windows calls' meaning, over dlopen/dlsym/dlclose.
// A library may export `DllMain`; it is called with DLL_PROCESS_ATTACH on the
// first load (a false answer fails the load) and DLL_PROCESS_DETACH before the
// last free.

#include <cstdint>
#include <string>

namespace win32 {

using HMODULE = void*;
using BOOL = int;
using DWORD = std::uint32_t;
using FARPROC = void*;

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;
constexpr DWORD ERROR_INVALID_HANDLE = 6;

// The signature a library's exported DllMain must have.
using DllMainProc = BOOL (*)(HMODULE instance, DWORD reason, void* reserved);

// The folder searched first for names without a folder; null or empty resets it.
BOOL SetDllDirectoryA(const char* folder);
BOOL SetDllDirectoryW(const wchar_t* folder);

// Loads by full path, or by bare name from the DLL directory and then the
// system's usual search. Loading a loaded library only counts it again.
HMODULE LoadLibraryExA(const char* path, void* reserved, DWORD flags);
HMODULE LoadLibraryExW(const wchar_t* path, void* reserved, DWORD flags);

FARPROC GetProcAddress(HMODULE module, const char* name);

// The loaded library whose file name (without folder) matches, or null.
HMODULE GetModuleHandleW(const wchar_t* file_name);

BOOL FreeLibrary(HMODULE module);

// The error code of the last failed call on this thread, and a readable text.
DWORD GetLastError();
std::string GetLastErrorText();

void Sleep(DWORD milliseconds);

} // namespace win32

// Marks a function as one of a library's entry points (everything else is hidden).
#define ORVELLE_EXPORT extern "C" __attribute__((visibility("default")))

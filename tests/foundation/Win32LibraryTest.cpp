/*
 * Exercises the win32 loading layer over shared objects: loading by path or by bare name through
 * the DLL directory, resolving symbols, and counting references so that each probe's attach and
 * detach run once. It also checks the error codes and texts for a refused, a missing or an
 * unresolved library. The probe libraries report each notification by calling RecordDllMainCall,
 * which appends the reason to calls. Tests that compare calls clear it before loading.
 */
#include "Win32Library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
// Reasons in the order they arrive; it outlives each test, so a test that compares it clears it
// first.
std::vector<std::uint32_t> calls;
}

// C linkage and default visibility keep this name unmangled and exported from the test executable,
// where the probes' notifications must reach it.
extern "C" __attribute__((visibility("default"))) void RecordDllMainCall(std::uint32_t reason) {
    calls.push_back(reason);
}

namespace {

// The probe libraries' folder, given to the build as a macro.
const std::string kProbes = PROBE_DIR;

TEST(Win32Library, LoadsResolvesAndRunsAttachAndDetachOnce) {
    calls.clear();
    win32::HMODULE first = win32::LoadLibraryExA((kProbes + "/loader_probe_accepting.so").c_str(), nullptr,
                                                 win32::LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(first, nullptr) << win32::GetLastErrorText();
    // A second load counts the library again without a second attach.
    win32::HMODULE second = win32::LoadLibraryExA((kProbes + "/loader_probe_accepting.so").c_str(), nullptr, 0);
    // The second load hands back the same handle, and calls still holds a single attach.
    EXPECT_EQ(first, second);
    EXPECT_EQ(calls, std::vector<std::uint32_t>{win32::DLL_PROCESS_ATTACH});

    // The generic pointer is cast to the probe's own signature before it is called.
    auto answer = reinterpret_cast<int (*)()>(win32::GetProcAddress(first, "ProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(win32::GetProcAddress(first, "NoSuchFunction"), nullptr);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_PROC_NOT_FOUND);

    // A file name alone is enough to find the loaded module.
    EXPECT_EQ(win32::GetModuleHandleW(L"loader_probe_accepting.so"), first);
    EXPECT_TRUE(win32::FreeLibrary(first));
    EXPECT_EQ(calls.size(), 1u) << "detach only when the last reference goes";
    // This release drops the count to zero, so detach runs and the name is no longer found.
    EXPECT_TRUE(win32::FreeLibrary(first));
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{win32::DLL_PROCESS_ATTACH, win32::DLL_PROCESS_DETACH}));
    EXPECT_EQ(win32::GetModuleHandleW(L"loader_probe_accepting.so"), nullptr);
    // A handle whose count is already zero cannot be released again.
    EXPECT_FALSE(win32::FreeLibrary(first));
}

TEST(Win32Library, RefusedAttachFailsTheLoad) {
    calls.clear();
    win32::HMODULE module = win32::LoadLibraryExA((kProbes + "/loader_probe_refusing.so").c_str(), nullptr, 0);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_DLL_INIT_FAILED);
    EXPECT_NE(win32::GetLastErrorText().find("loader_probe_refusing.so"), std::string::npos);
    // Attach was tried once, and no detach follows the refusal.
    EXPECT_EQ(calls, std::vector<std::uint32_t>{win32::DLL_PROCESS_ATTACH});
    EXPECT_EQ(win32::GetModuleHandleW(L"loader_probe_refusing.so"), nullptr);
}

TEST(Win32Library, BareNamesAreSearchedInTheDllDirectoryOnly) {
    // The narrow path is widened char by char, which carries ASCII paths over unchanged.
    win32::SetDllDirectoryW(std::wstring(kProbes.begin(), kProbes.end()).c_str());
    win32::HMODULE module = win32::LoadLibraryExW(L"loader_probe_accepting.so", nullptr, 0);
    // Cleared before the assertion, so a failure cannot leave the directory set for later tests.
    win32::SetDllDirectoryW(nullptr);
    ASSERT_NE(module, nullptr) << win32::GetLastErrorText();
    win32::FreeLibrary(module);
    // With the directory cleared, the same bare name no longer loads.
    EXPECT_EQ(win32::LoadLibraryExW(L"loader_probe_accepting.so", nullptr, 0), nullptr);
}

TEST(Win32Library, MissingLibraryGivesReadableError) {
    EXPECT_EQ(win32::LoadLibraryExA("/nonexistent/folder/none.so", nullptr, 0), nullptr);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_MOD_NOT_FOUND);
    EXPECT_NE(win32::GetLastErrorText().find("none.so"), std::string::npos);
}

} // namespace

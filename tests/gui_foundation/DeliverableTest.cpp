// The GUI deliverables loaded into a process as the extension loads them.
#include "GuiEntryPoints.h"
#include "Win32Library.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Folder holding the built deliverables, taken from the build's ORVELLE_PLUGIN_DIR definition.
const std::string kPluginDir = ORVELLE_PLUGIN_DIR;

// For example, "OrvelleWidgets" becomes the plug-in folder, a slash, then "OrvelleWidgets.so".
std::string DeliverablePath(const std::string& name) {
    return kPluginDir + "/" + name + ".so";
}

class GuiDeliverable : public testing::TestWithParam<std::string> {};

TEST_P(GuiDeliverable, LoadingStartsTheToolkitAndUnloadingStopsIt) {
    // No toolkit may be running before the load, so the checks that follow can only pass if this
    // load started it.
    ASSERT_EQ(wxTheApp, nullptr);
    win32::HMODULE library =
        win32::LoadLibraryExA(DeliverablePath(GetParam()).c_str(), nullptr, win32::LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(library, nullptr) << win32::GetLastErrorText();
    ASSERT_NE(wxTheApp, nullptr);
    EXPECT_EQ(wxTheApp->GetAppName(), "Orvelle");
    EXPECT_EQ(wxTheApp->GetVendorName(), "Orvelle Render LLC");
    EXPECT_TRUE(wxTheApp->IsGUI());
    EXPECT_NE(win32::GetProcAddress(library, "DllMain"), nullptr);
    // Unloading before any export was called only stops the toolkit.
    EXPECT_TRUE(win32::FreeLibrary(library));
    EXPECT_EQ(wxTheApp, nullptr);
}

// Compares the dynamic exports that nm reports with DllMain plus every name in kNames, so an extra
// export fails as surely as a missing one.
TEST_P(GuiDeliverable, ExportsExactlyItsEntryPoints) {
    std::set<std::string> entry_points = {"DllMain"};
    for (const auto& entry : orvelle::iface::gui_entry::kNames) entry_points.insert(entry.name);
    // Only symbols the library defines are listed, one per line, with the name first and the type
    // second.
    const std::string command = "nm -D --defined-only --format=posix " + DeliverablePath(GetParam());
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string name, type;
        fields >> name >> type;
        if (type != "A") exported.insert(name); // absolute symbols are the linker's own markers
    }
    // A failing nm exits non-zero, which stops an empty set from being taken as the export list.
    ASSERT_EQ(pclose(pipe), 0) << command;
    EXPECT_EQ(exported, entry_points);
}

// Each test above runs once for each of the two deliverables.
INSTANTIATE_TEST_SUITE_P(BothHosts, GuiDeliverable, testing::Values("OrvelleWidgets2014", "OrvelleWidgets"));

TEST(GuiDeliverableWithoutDisplay, LoadFailsWhenTheToolkitCannotStart) {
    // When the toolkit cannot start, the load must fail with the init-failure code and leave no
    // app behind.
    win32::HMODULE library = win32::LoadLibraryExA(DeliverablePath("OrvelleWidgets2014").c_str(), nullptr, 0);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(wxTheApp, nullptr);
}

} // namespace

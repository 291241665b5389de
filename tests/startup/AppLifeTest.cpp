// The application object's end: the GUI is closed on quit and again when the
// application goes, while its library is still loaded, and the library is freed last.
#include "EmbeddedRuby.h"

#include "GuiInterop.h"
#include "OrvelleApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const wchar_t* const kFileName = L"OrvelleWidgets2014.so";

// Whether the GUI library was loaded at each KillGui.
std::vector<bool> killsWithLibraryLoaded;

void RecordKill() {
    killsWithLibraryLoaded.push_back(win32::GetModuleHandleW(kFileName) != nullptr);
}

TEST(AppLife, QuitAndDestructionEachCloseTheGuiBeforeItsLibraryIsFreed) {
    killsWithLibraryLoaded.clear();
    auto* app = new orvelle::OrvelleApp;
    ASSERT_TRUE(app->GetGuiInterop()->Load(L"" STARTUP_FAKES_DIR "/nohelper"));
    app->GetGuiInterop()->KillGui = &RecordKill;
    EXPECT_TRUE(app->QuitGui());
    EXPECT_EQ(killsWithLibraryLoaded, std::vector<bool>{true});
    delete app;
    EXPECT_EQ(killsWithLibraryLoaded, (std::vector<bool>{true, true})) << "closed a second time, library still loaded";
    EXPECT_EQ(win32::GetModuleHandleW(kFileName), nullptr) << "then the library is freed";
}

TEST(AppLife, AnUnboundGuiIsNotClosed) {
    auto* app = new orvelle::OrvelleApp;
    EXPECT_TRUE(app->QuitGui());
    EXPECT_NO_THROW(delete app);
}

} // namespace

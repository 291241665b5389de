// The GUI binding against stand-in GUI libraries: what it binds, and that it gives
// back exactly the one load it made.
#include "GuiInterop.h"

#include <gtest/gtest.h>

namespace {

using orvelle::GuiInterop;

const std::wstring kFakes = L"" STARTUP_FAKES_DIR;
const wchar_t* const kFileName = L"OrvelleWidgets2014.so";

TEST(GuiInterop, BindsWhatTheLibraryHas) {
    struct Case {
        std::wstring folder;
        bool loads;
        bool complete;
        bool refreshes;
    } cases[] = {
        {kFakes + L"/none", false, false, false},
        {kFakes + L"/lacking", true, false, true},
        {kFakes + L"/nohelper", true, true, true},
        {kFakes + L"/norefresh", true, true, false}, // an optional entry point may be missing
    };
    for (const Case& c : cases) {
        reference_pointer<GuiInterop> gui(new GuiInterop(kFileName));
        EXPECT_FALSE(gui->IsComplete());
        EXPECT_EQ(gui->Load(c.folder), c.loads);
        EXPECT_EQ(gui->IsComplete(), c.complete);
        if (c.complete) {
            EXPECT_EQ(gui->GetUIHelperObject(), nullptr);
        }
        EXPECT_EQ(gui->RefreshDialogs != nullptr, c.refreshes);
    }
    EXPECT_EQ(win32::GetModuleHandleW(kFileName), nullptr) << "every binding gave its library back";
}

TEST(GuiInterop, FreesOnlyItsOwnLoad) {
    const std::string path = std::string(STARTUP_FAKES_DIR) + "/nohelper/OrvelleWidgets2014.so";
    {
        // Someone else's load of the same file is left alone by a binding that loaded nothing.
        win32::HMODULE other = win32::LoadLibraryExA(path.c_str(), nullptr, 0);
        ASSERT_NE(other, nullptr);
        { reference_pointer<GuiInterop> unbound(new GuiInterop(kFileName)); }
        EXPECT_NE(win32::GetModuleHandleW(kFileName), nullptr);
        reference_pointer<GuiInterop> gui(new GuiInterop(kFileName));
        ASSERT_TRUE(gui->Load(kFakes + L"/nohelper"));
        gui.Release();
        EXPECT_NE(win32::GetModuleHandleW(kFileName), nullptr) << "freed once, the other load remains";
        win32::FreeLibrary(other);
    }
    EXPECT_EQ(win32::GetModuleHandleW(kFileName), nullptr);
}

} // namespace

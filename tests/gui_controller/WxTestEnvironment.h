#pragma once
// Starts wxWidgets once for a test executable that builds GUI objects directly
// (the library's own entry point is not involved here).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

class WxTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Our own plain application object, so no creator registered by the
        // linked library code is used.
        wxApp::SetInstance(new wxApp);
        int argc = 0;
        ASSERT_TRUE(wxEntryStart(argc, static_cast<wxChar**>(nullptr)));
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override { wxEntryCleanup(); }
};

// Runs pending events and deferred deletions, as the host's loop would.
inline void PumpEvents() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

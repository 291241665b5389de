// The toolkit started once for a test program whose windows run inside the embedded
// interpreter, as the host starts it for the add-on: every image handler, log to stderr.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace testing_gui {

class ToolkitEnvironment : public testing::Environment {
public:
    void SetUp() override {
        wxApp::SetInstance(new wxApp);
        int argc = 0;
        ASSERT_TRUE(wxEntryStart(argc, static_cast<wxChar**>(nullptr)));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxInitAllImageHandlers();
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    void TearDown() override { wxEntryCleanup(); }
};

} // namespace testing_gui

// Starts wxWidgets and FreeImage once, with HOME and XDG_DATA_HOME in a fresh
// temporary folder, and keeps every log line instead of showing it.

#include "ManagerFixture.h"

#include "FreeImageModule.h"
#include "TemporaryFolder.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows.
#include <FreeImage.h>

#include <cstdlib>
#include <optional>

namespace {

// Function-local static, so TestFolder can hand out the path that SetUp stores, whatever order the
// translation units are initialised in.
std::string& Folder() {
    static std::string folder;
    return folder;
}

// Keeps each message of any level as a line in LogLines instead of showing it; tests clear that
// list and search it with Logged.
class RecordingLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { LogLines().push_back(text); }
};

class ManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // HOME and XDG_DATA_HOME are set before the toolkit starts, so whatever reads them
        // afterwards looks inside the temporary folder.
        folder.emplace("orvelle-rm");
        const std::string root = folder->Path().string();
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        Folder() = root;
        wxApp::SetInstance(new wxApp);
        int argc = 0;
        ASSERT_TRUE(wxEntryStart(argc, static_cast<wxChar**>(nullptr)));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxInitAllImageHandlers();
        GetFreeImageModule();
        FreeImage_Initialise(FALSE);
        // SetActiveTarget returns the target it replaces, which is deleted here.
        delete wxLog::SetActiveTarget(new RecordingLog);
        wxLog::DisableTimestamp();
    }
    void TearDown() override {
        // The toolkit is cleaned up before the folder it may have written into is removed.
        wxEntryCleanup();
        folder.reset();
    }

private:
    std::optional<test_support::TemporaryFolder> folder;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new ManagerEnvironment);

} // namespace

std::string TestFolder() {
    return Folder();
}

std::vector<wxString>& LogLines() {
    static std::vector<wxString> lines;
    return lines;
}

// A prefix match against every kept line, in the order they were logged.
bool Logged(const wxString& start) {
    for (const auto& line : LogLines())
        if (line.StartsWith(start)) return true;
    return false;
}

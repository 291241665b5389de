// Starts the toolkit once with HOME and XDG_DATA_HOME in a fresh temporary
// folder, gives the library its folders (the plug-in folder of the build, for
// the toolbar's pictures and the presets) and keeps every log line.

#include "WindowFixture.h"

#include "PathsManager.h"
#include "TemporaryFolder.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <optional>

namespace {

wxString& Folder() {
    static wxString folder;
    return folder;
}

class RecordingLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { LogLines().push_back(text); }
};

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder.emplace("orvelle-rw");
        const std::string root = folder->Path().string();
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        Folder() = root;
        wxApp::SetInstance(new wxApp);
        int argc = 0;
        ASSERT_TRUE(wxEntryStart(argc, static_cast<wxChar**>(nullptr)));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxInitAllImageHandlers();
        delete wxLog::SetActiveTarget(new RecordingLog);
        wxLog::DisableTimestamp();
        PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", Folder() + "/", Folder() + "/", Folder() + "/");
    }
    void TearDown() override {
        wxEntryCleanup();
        folder.reset();
    }

private:
    std::optional<test_support::TemporaryFolder> folder;
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

} // namespace

wxString TestFolder() {
    return Folder();
}

std::vector<wxString>& LogLines() {
    static std::vector<wxString> lines;
    return lines;
}

bool Logged(const wxString& start) {
    for (const wxString& line : LogLines())
        if (line.StartsWith(start)) return true;
    return false;
}

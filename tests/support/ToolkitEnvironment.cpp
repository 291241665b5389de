/*
 * Sets up the toolkit for a test program in a fixed order: the run's folder comes first, because
 * HOME and the paths manager read it through Folder(); then the toolkit, image handlers,
 * FreeImage, the log target and the paths manager follow. TearDown stops the toolkit before the
 * folder is removed.
 */
#include "ToolkitEnvironment.h"

#include "FreeImageModule.h"
#include "PathsManager.h"
#include "TemporaryFolder.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows.
#include <FreeImage.h>

#include <cstdlib>

namespace orvelle::testkit {

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// Keeps every message, whatever its level, in LogLines() instead of showing it.
class RecordingLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { LogLines().push_back(text); }
};

} // namespace

ToolkitEnvironment::ToolkitEnvironment(ToolkitSetup setup) : setup(std::move(setup)) {}

ToolkitEnvironment::~ToolkitEnvironment() = default;

void ToolkitEnvironment::SetUp() {
    if (!setup.folder.empty()) {
        folder = std::make_unique<orvelle::testkit::TemporaryFolder>(setup.folder);
        Folder() = folder->Path().string();
    }
    if (setup.home) {
        setenv("HOME", Folder().c_str(), 1);
        setenv("XDG_DATA_HOME", (Folder() + "/data").c_str(), 1);
    }
    // A failed start returns from SetUp here, so nothing that needs the toolkit runs.
    ASSERT_TRUE(StartToolkit());
    if (setup.imageHandlers) wxInitAllImageHandlers();
    if (setup.freeImage) {
        GetFreeImageModule();
        FreeImage_Initialise(FALSE);
    }
    // SetActiveTarget hands back the previous target, which is deleted here.
    if (setup.log == ToolkitSetup::Log::printed) delete wxLog::SetActiveTarget(new wxLogStderr);
    if (setup.log == ToolkitSetup::Log::recorded) {
        delete wxLog::SetActiveTarget(new RecordingLog);
        // Without timestamps, each kept line starts with the message itself, which Logged()
        // matches by prefix.
        wxLog::DisableTimestamp();
    }
    if (setup.paths) {
        const wxString user = wxString(Folder()) + "/";
        PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", user, user, user);
    }
}

void ToolkitEnvironment::TearDown() {
    StopToolkit();
    folder.reset();
}

bool StartToolkit() {
    // Setting the instance before wxEntryStart makes the toolkit use this plain application
    // object.
    wxApp::SetInstance(new wxApp);
    int argc = 0;
    return wxEntryStart(argc, static_cast<wxChar**>(nullptr)) && wxTheApp->CallOnInit();
}

void StopToolkit() {
    wxEntryCleanup();
}

std::string TestFolder() {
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

} // namespace orvelle::testkit

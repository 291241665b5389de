#pragma once
// The toolkit started for the light editor's tests: log messages on stderr (a
// log window would wait for a click), every image handler (pictures are
// measured and saved), the paths manager over the built plug-in folder (the
// buttons' pictures) and a fresh per-user folder.

#include "PathsManager.h"
#include "TemporaryFolder.h"
#include "WxTestEnvironment.h"

#include <wx/image.h>
#include <wx/log.h>

#include <memory>

class EditorEnvironment : public WxTestEnvironment {
public:
    void SetUp() override {
        WxTestEnvironment::SetUp();
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        folder = std::make_unique<test_support::TemporaryFolder>("ov_light_editor");
        const wxString user = wxString(folder->Path().string()) + "/";
        PathsManager::Create(ORVELLE_PLUGIN_DIR "/", user, user, user);
    }
    void TearDown() override {
        folder.reset();
        WxTestEnvironment::TearDown();
    }
    // A folder of the test's own for files it writes.
    wxString Folder() const { return wxString(folder->Path().string()); }

    std::unique_ptr<test_support::TemporaryFolder> folder;
};

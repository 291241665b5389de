// An installed library lives in the per-user data folder and is found again by
// the library scan of the next start.
#include "LibraryArchive.h"
#include "PathsManager.h"
#include "RecordingLibrary.h"
#include "FreshHome.h"
#include "UIHelper.h"
#include "ZipFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace orvelle::testkit;

// Runs one start of the plugin: Initialise gets the plugin folder and a 1024-character buffer,
// ScanLibraries reports into a RecordingLibrary, and the names come back in the order the scan
// reported them.
std::vector<std::wstring> Start(const fs::path& plugin) {
    UIHelper helper;
    wchar_t temp[1024];
    helper.Initialise(plugin.wstring().c_str(), temp, 1024);
    RecordingLibrary library;
    helper.ScanLibraries(&library);
    std::vector<std::wstring> names;
    for (const auto& entry : library.entries) names.push_back(entry.name);
    return names;
}

TEST(InstalledLibraries, AnInstalledLibraryIsScannedAgainAfterARestart) {
    FreshHome home;
    TempFolder plugin;
    TempFolder downloads;
    // With a fresh home nothing is installed yet, so the first scan finds no library.
    EXPECT_EQ(Start(plugin.path()), std::vector<std::wstring>{});

    const fs::path archive = downloads.path() / "Woods.zip";
    zip_fixtures::Write(archive, {zip_fixtures::File("Woods/Woods.xml", "<Library/>"),
                                  zip_fixtures::File("Woods/Woods.names", "Oak\nAsh\n")});
    const wxString installed =
        ExtractLibraryArchive(wxString(archive.string()), PathsManager::Get()->GetLibraryInstallDir());
    // The install folder is Materials under the per-user folder that FreshHome provides, and the
    // library is named by the archive up to its first dot.
    EXPECT_EQ(installed, wxString((home.UserFolder() / "Materials" / "Woods").string()));

    EXPECT_EQ(Start(plugin.path()), std::vector<std::wstring>{L"Woods"}) << "the start empties the temp folder only";
}

} // namespace

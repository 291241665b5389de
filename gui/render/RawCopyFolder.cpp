#include "RawCopyFolder.h"

#include "DataFolders.h"
#include "PathsManager.h"

wxString RawCopyFolder() {
    // Without a per-user folder the copy is not kept (its write fails and says
    // so); it never goes to the working folder.
    const PathsManager* paths = PathsManager::Get();
    if (paths && !paths->GetUserDataDir().empty()) return paths->GetUserDataDir();
    return DataFolders::UserDataFolder();
}

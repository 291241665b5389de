#include "RawCopyFolder.h"

#include "DataFolders.h"
#include "PathsManager.h"

wxString RawCopyFolder() {
    if (const PathsManager* paths = PathsManager::Get()) return paths->GetUserDataDir();
    return DataFolders::UserDataFolder();
}

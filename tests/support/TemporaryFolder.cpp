/*
 * Creates a uniquely named folder with mkdtemp and, on destruction, removes its whole tree while
 * ignoring every error.
 */
#include "TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace orvelle::testkit {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    // mkdtemp replaces the trailing XXXXXX in this buffer in place, so afterwards pattern holds
    // the name that was made.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // A test may take the write right of a folder inside away to make a write fail.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Rights are restored on each folder before the iterator's next step descends into it, so both
    // this walk and remove_all can enter it.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

} // namespace orvelle::testkit

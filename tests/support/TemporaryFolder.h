#pragma once
// A fresh folder of its own under the system's temporary folder (TMPDIR first),
// removed with everything in it when the object goes, so parallel test runs and
// earlier crashed runs never share or leave files.

#include <filesystem>
#include <string>

namespace orvelle::testkit {

class TemporaryFolder {
public:
    // The folder's name starts with `prefix`; throws std::runtime_error when it cannot be made.
    explicit TemporaryFolder(const std::string& prefix = "orvelle");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A name inside the folder; nothing is made.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace orvelle::testkit

// A file of the user replaced as a whole: the new bytes go to a temporary file
// beside it (unnamed while it is written where the file system allows, else a
// hidden name with the process id), are flushed and checked, and only then
// renamed over the earlier file. Until Commit succeeds the earlier file is
// untouched; a temporary file not committed is removed with the object.
#pragma once
#include <string>

namespace kt {

class ReplacedFile {
public:
    explicit ReplacedFile(const std::string& target);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // False (and Error tells why) when no temporary file could be made.
    bool Ok() const { return fd_ >= 0; }
    // Every byte, or false.
    bool Write(const char* data, std::size_t size);
    // A path that opens the temporary file, for writers that want a path.
    const std::string& WritePath() const { return writePath_; }
    // Flushes, closes and renames the file into place; false when any step failed.
    bool Commit();
    // The errno of the first step that failed, 0 when none did.
    int Error() const { return error_; }

private:
    bool Fail();

    std::string target_;
    std::string named_;
    std::string writePath_;
    int fd_ = -1;
    bool unnamed_ = false;
    bool created_ = false;
    int error_ = 0;
};

} // namespace kt

/*
 * Replaces a file as a whole through a temporary file in the target's folder. The constructor
 * deletes leftover hidden temporaries of dead processes, then opens an unnamed file, or else a
 * hidden one named after the target and the process id. Commit flushes it, names it if unnamed,
 * closes it and renames it over the target. The first errno is kept, and after it Write and Commit
 * refuse.
 */
#include "ReplacedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace kt {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

// A path ending in a slash gives an empty name, which the constructor refuses.
std::string NameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// True only for a positive id that kill with signal 0 reports as not existing; a process this one
// may not signal counts as alive, so its file stays.
bool ProcessGone(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return false;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The hidden files of earlier writes of this file whose process was killed.
void RemoveStale(const std::string& folder, const std::string& prefix) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name(entry->d_name);
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        // With target "a" the prefix is ".a.", so ".a.42.tmp" leaves "42", while ".a.b.42.tmp"
        // leaves "b.42", which is not all digits, so another target's temporary is kept.
        name.remove_prefix(prefix.size());
        name.remove_suffix(4);
        if (ProcessGone(name)) ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace

ReplacedFile::ReplacedFile(const std::string& target) : target_(target) {
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    if (name.empty()) {
        error_ = EISDIR;
        return;
    }
    std::string prefix(1, '.');
    // The target name is cut to its first 200 characters, which bounds the length of the hidden
    // name.
    prefix.append(name, 0, 200).push_back('.');
    RemoveStale(folder, prefix);
    named_ = folder == "/" ? std::string() : folder;
    named_.append("/").append(prefix).append(std::to_string(::getpid())).append(".tmp");
    // A kill while the file has no name leaves nothing behind.
    if (::access("/proc/self/fd", X_OK) == 0) fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        unnamed_ = true;
        writePath_ = "/proc/self/fd/" + std::to_string(fd_);
    } else {
        ::unlink(named_.c_str()); // left by a process that had this id before
        fd_ = ::open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        created_ = true;
        writePath_ = named_;
    }
    struct stat earlier {};
    // The replacement takes the permission bits of an existing regular target; otherwise it has
    // the 0666 given to open, less the umask.
    if (::stat(target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) ::fchmod(fd_, earlier.st_mode & 07777);
}

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_) ::unlink(named_.c_str());
}

bool ReplacedFile::Fail() {
    // Only the first failure is kept, and a zero errno becomes EIO, so Error never reads 0 after a
    // failure.
    if (error_ == 0) error_ = errno ? errno : EIO;
    return false;
}

bool ReplacedFile::Write(const char* data, std::size_t size) {
    if (fd_ < 0 || error_) return false;
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes would loop forever, so it is reported as a full disk.
            if (written == 0) errno = ENOSPC;
            return Fail();
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplacedFile::Commit() {
    if (fd_ < 0 || error_) return false;
    if (::fsync(fd_) != 0) return Fail();
    if (unnamed_) {
        ::unlink(named_.c_str()); // left by a process that had this id before
        // Gives the unnamed file the hidden name through its /proc path, since the rename below
        // needs a name.
        if (::linkat(AT_FDCWD, writePath_.c_str(), AT_FDCWD, named_.c_str(), AT_SYMLINK_FOLLOW) != 0) return Fail();
        created_ = true;
    }
    const int fd = fd_;
    // Cleared before close, so the destructor never closes the descriptor a second time, even when
    // close fails.
    fd_ = -1;
    if (::close(fd) != 0) return Fail();
    // The temporary sits in the target's folder, so the rename replaces the target in one step.
    if (::rename(named_.c_str(), target_.c_str()) != 0) return Fail();
    created_ = false;
    return true;
}

} // namespace kt

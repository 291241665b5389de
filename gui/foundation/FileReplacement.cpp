#include "FileReplacement.h"

#include <wx/log.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace FileReplacement {
namespace {

constexpr std::string_view kTemporarySuffix = ".orvelle-tmp";
constexpr std::string_view kStagingPrefix = ".installing-";
constexpr std::string_view kParkedPrefix = ".replaced-";
// Room for the decorations within the longest name a folder entry may have.
constexpr std::size_t kLongestKeptName = 200;

std::string Narrow(const wxString& text) {
    return std::string(text.fn_str());
}

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string NameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The process id the whole text spells, or 0.
pid_t ProcessNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return 0;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// The process id up to the first '-' of the text, or 0.
pid_t ProcessBeforeDash(std::string_view text) {
    const std::size_t dash = text.find('-');
    return dash == std::string_view::npos ? 0 : ProcessNumber(text.substr(0, dash));
}

bool ProcessRunning(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

std::string TemporaryEntry(const std::string& name, pid_t pid) {
    std::string entry(1, '.');
    entry.append(name, 0, kLongestKeptName).append(".").append(std::to_string(pid)).append(kTemporarySuffix);
    return entry;
}

// The writer of a temporary entry of ours, or 0 when the name is not one.
pid_t TemporaryOwner(std::string_view entry) {
    if (entry.size() <= kTemporarySuffix.size() + 2 || entry.front() != '.' || !entry.ends_with(kTemporarySuffix))
        return 0;
    entry.remove_suffix(kTemporarySuffix.size());
    const std::size_t dot = entry.find_last_of('.');
    if (dot == 0 || dot == std::string_view::npos) return 0;
    return ProcessNumber(entry.substr(dot + 1));
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    bool ok() const { return fd >= 0; }
    void Reset(int next) {
        Close();
        fd = next;
    }
    // Errors the file system keeps until the close are errors of the write.
    bool Close() {
        if (fd < 0) return true;
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

// The bytes on their way: an unnamed file of the target's folder when the
// file system makes one, else a hidden name; removed unless moved into place.
class Temporary {
public:
    Temporary(const std::string& folder, const std::string& name)
        : named(Join(folder, TemporaryEntry(name, ::getpid()))) {
        // The unnamed file is given a name through its descriptor's entry in /proc.
        if (::access("/proc/self/fd", X_OK) == 0)
            file.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file.ok()) return;
        unnamed = false;
        // A file of that name is left over from a process that had this id before.
        for (int attempt = 0; attempt < 2 && !file.ok(); ++attempt) {
            file.Reset(::open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (!file.ok() && errno == EEXIST) ::unlink(named.c_str());
        }
        created = file.ok();
    }
    ~Temporary() {
        file.Close();
        if (created) ::unlink(named.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool ok() const { return file.ok(); }
    int fd() const { return file.get(); }

    // Flushed, closed and renamed over the target; errno tells a failure.
    bool MoveTo(const std::string& target) {
        if (::fsync(file.get()) != 0) return false;
        if (unnamed) {
            const std::string self = "/proc/self/fd/" + std::to_string(file.get());
            // A name left by a process that had this id before is taken over.
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
                (errno != EEXIST || ::unlink(named.c_str()) != 0 ||
                 ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0))
                return false;
            created = true;
        }
        if (!file.Close()) return false;
        if (::rename(named.c_str(), target.c_str()) != 0) return false;
        created = false;
        return true;
    }

private:
    Descriptor file;
    std::string named;
    bool unnamed = true;
    bool created = false;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A replaced file keeps the permissions the user gave the earlier one.
void KeepMode(int fd, const std::string& target) {
    struct stat earlier {};
    if (::stat(target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) ::fchmod(fd, earlier.st_mode & 07777);
}

bool Failed(wxString& problem, int error) {
    problem = wxSysErrorMsgStr(error);
    return false;
}

// The name a temporary entry of ours was written for: ".<name>.<pid><suffix>".
std::string_view WrittenFor(std::string_view entry) {
    entry.remove_prefix(1);
    entry.remove_suffix(kTemporarySuffix.size());
    return entry.substr(0, entry.find_last_of('.'));
}

// Removes the temporary entries of dead writers whose file's name passes the test.
template <class Test>
void RemoveStaleIn(const std::string& folder, Test writtenFor) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName(entry->d_name);
        const pid_t owner = TemporaryOwner(entryName);
        if (owner > 0 && writtenFor(WrittenFor(entryName)) && !ProcessRunning(owner))
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

std::string KeptName(const std::string& name) {
    return name.substr(0, kLongestKeptName);
}

void RemoveStaleBeside(const std::string& folder, const std::string& name) {
    const std::string kept = KeptName(name);
    RemoveStaleIn(folder, [&](std::string_view written) { return written == kept; });
}

// The stem, four digits or more, then the extension, as numbered saves and frames are named.
bool NumberedFrom(std::string_view written, const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::string_view stem =
        dot == std::string::npos || dot == 0 ? std::string_view(name) : std::string_view(name).substr(0, dot);
    const std::string_view extension = std::string_view(name).substr(stem.size());
    if (!written.starts_with(stem) || !written.ends_with(extension)) return false;
    if (written.size() < stem.size() + extension.size() + 4) return false;
    const std::string_view number = written.substr(stem.size(), written.size() - stem.size() - extension.size());
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

// ".installing-<pid>-XXXXXX", or the id-less name of an earlier version.
bool IsStaleStaging(std::string_view entry) {
    if (!entry.starts_with(kStagingPrefix)) return false;
    entry.remove_prefix(kStagingPrefix.size());
    const pid_t owner = ProcessBeforeDash(entry);
    return owner == 0 ? entry.size() == 6 : !ProcessRunning(owner);
}

void RemoveTree(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored); // links inside are removed, never followed
}

// A library parked by an install that was killed before its replacement came
// in goes back; once replaced, the parked one goes.
void SettleParked(const std::string& folder, std::string_view entry) {
    std::string_view rest = entry.substr(kParkedPrefix.size());
    const pid_t owner = ProcessBeforeDash(rest);
    if (owner == 0 || ProcessRunning(owner)) return;
    const std::string library = Join(folder, std::string(rest.substr(rest.find('-') + 1)));
    const std::string parked = Join(folder, std::string(entry));
    struct stat existing {};
    if (::lstat(library.c_str(), &existing) == 0)
        RemoveTree(parked);
    else
        ::rename(parked.c_str(), library.c_str());
}

} // namespace

bool Write(const wxString& file, const void* data, std::size_t size, wxString& problem) {
    const std::string target = Narrow(file);
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    if (name.empty()) return Failed(problem, EISDIR);
    RemoveStaleBeside(folder, name);
    Temporary temporary(folder, name);
    if (!temporary.ok()) return Failed(problem, errno);
    KeepMode(temporary.fd(), target);
    if (!WriteAll(temporary.fd(), static_cast<const char*>(data), size)) return Failed(problem, errno);
    if (!temporary.MoveTo(target)) return Failed(problem, errno);
    return true;
}

wxString TemporaryName(const wxString& file) {
    const std::string target = Narrow(file);
    return wxString(Join(FolderOf(target), TemporaryEntry(NameOf(target), ::getpid())));
}

std::string StagingTemplate(const std::string& folder) {
    return Join(folder, std::string(kStagingPrefix) + std::to_string(::getpid()) + "-XXXXXX");
}

std::string ParkedName(const std::string& library) {
    return Join(FolderOf(library), std::string(kParkedPrefix) + std::to_string(::getpid()) + "-" + NameOf(library));
}

void RemoveLeftoversBeside(const wxString& file) {
    const std::string target = Narrow(file);
    const std::string name = NameOf(target);
    if (name.empty()) return;
    const std::string kept = KeptName(name);
    RemoveStaleIn(FolderOf(target),
                  [&](std::string_view written) { return written == kept || NumberedFrom(written, name); });
}

void RemoveLeftovers(const wxString& folder, const wxArrayString& storeNames) {
    const std::string path = Narrow(folder);
    DIR* listing = ::opendir(path.c_str());
    if (!listing) return;
    std::vector<std::string> kept;
    for (const wxString& store : storeNames) kept.push_back(KeptName(Narrow(store)));
    std::vector<std::string> trees, files, parked;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        const pid_t owner = TemporaryOwner(name);
        if (owner > 0 && std::find(kept.begin(), kept.end(), WrittenFor(name)) != kept.end() && !ProcessRunning(owner))
            files.emplace_back(name);
        else if (IsStaleStaging(name))
            trees.emplace_back(name);
        else if (name.starts_with(kParkedPrefix))
            parked.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : files) ::unlink(Join(path, name).c_str());
    for (const std::string& name : trees) RemoveTree(Join(path, name));
    for (const std::string& name : parked) SettleParked(path, name);
}

} // namespace FileReplacement

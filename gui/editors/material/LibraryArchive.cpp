#include "LibraryArchive.h"

#include "FileReplacement.h"
#include "ZipArchive.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    bool ok() const { return fd >= 0; }
    bool Close() {
        const int closing = fd;
        fd = -1;
        return closing < 0 || ::close(closing) == 0;
    }

private:
    int fd;
};

// The library as it will be: unpacked here, beside the installed one, and
// moved into its place in one step once the whole archive read cleanly.
// Whatever the folder holds when the object goes (a failed unpack, or the
// library it replaced) goes with it; a killed install leaves it to the next
// start (FileReplacement::RemoveLeftovers).
class StagingFolder {
public:
    explicit StagingFolder(const std::string& parent) : path(FileReplacement::StagingTemplate(parent)) {
        if (!::mkdtemp(path.data())) {
            path.clear();
            return;
        }
        descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A library folder gets the permissions any new folder of the user would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (descriptor >= 0) ::fchmod(descriptor, 0777 & ~mask);
    }
    ~StagingFolder() {
        if (descriptor >= 0) ::close(descriptor);
        if (path.empty()) return;
        OpenFolders(path);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored); // links inside are removed, never followed
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool ok() const { return descriptor >= 0; }
    int fd() const { return descriptor; }
    const std::string& Path() const { return path; }

private:
    // A folder closed to writing (the user's, carried with its permissions)
    // cannot be emptied: every folder below is opened to its owner first.
    static void OpenFolders(const std::string& root) {
        namespace fs = std::filesystem;
        std::error_code error;
        ::chmod(root.c_str(), 0700);
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error)) ::chmod(it->path().c_str(), 0700);
    }

    std::string path;
    int descriptor = -1;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Windows drops trailing dots and blanks from a file name, so a name made
// of nothing else ("...", " ") designates the folder itself, as "." does.
bool IsUsableName(std::string_view name) {
    return name.find_first_not_of(". ") != std::string_view::npos;
}

// The target folder is made when missing (one level); the library folder must
// be a folder of its own, never a link to somewhere else.
bool MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// One install's archive and, once it failed, why.
struct Attempt {
    wxString zipPath;
    wxString why;
};

bool Refuse(Attempt& attempt, const wxString& why) {
    attempt.why = why;
    wxLogMessage("The library %s was not installed: %s.", attempt.zipPath, why);
    return false;
}

wxString Failed(Attempt& attempt, const wxString& why) {
    Refuse(attempt, why);
    return {};
}

bool IsUnpacked(const ZipArchive::Entry& entry) {
    return !entry.folder && !entry.link && IsUsableName(ZipArchive::BaseName(entry.name));
}

// The sizes the directory claims, all of them, before anything is written: the
// reads never go past them, so the archive cannot fill the disk.
bool CheckSizes(ZipArchive& archive, const std::string& disk_folder, Attempt& attempt,
                const LibraryArchiveLimits& limits) {
    std::uint64_t total = 0;
    ZipArchive::Entry entry;
    for (bool more = archive.First(entry); more; more = archive.Next(entry)) {
        if (!IsUnpacked(entry)) continue;
        if (entry.size > limits.entryBytes || entry.size > limits.totalBytes - total)
            return Refuse(attempt, "it unpacks to more than the size allowed");
        total += entry.size;
    }
    if (archive.Damaged()) return Refuse(attempt, "its directory is damaged");
    struct statvfs disk {};
    if (::statvfs(disk_folder.c_str(), &disk) == 0 && total > std::uint64_t{disk.f_bavail} * disk.f_frsize)
        return Refuse(attempt, "the disk has no room for it");
    return true;
}

bool Unpack(ZipArchive& archive, StagingFolder& staging, Attempt& attempt, const LibraryArchiveLimits& limits) {
    ZipArchive::Entry entry;
    for (bool more = archive.First(entry); more; more = archive.Next(entry)) {
        if (!IsUnpacked(entry)) continue;
        const std::string name(ZipArchive::BaseName(entry.name));
        Descriptor out(
            ::openat(staging.fd(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out.ok()) return Refuse(attempt, "a file could not be written (" + wxSysErrorMsgStr(errno) + ")");
        int error = 0;
        const bool copied = archive.Read(limits.entryBytes, [&](const char* data, std::size_t size) {
            if (WriteAll(out.get(), data, size)) return true;
            error = errno;
            return false;
        });
        if (!copied && error)
            return Refuse(attempt,
                          wxString::FromUTF8(name) + " could not be written (" + wxSysErrorMsgStr(error) + ")");
        if (!copied) return Refuse(attempt, wxString("the entry ") + wxString::FromUTF8(entry.name) + " is damaged");
        // A file that cannot be closed was not written whole.
        if (!out.Close())
            return Refuse(attempt,
                          wxString::FromUTF8(name) + " could not be written (" + wxSysErrorMsgStr(errno) + ")");
    }
    if (archive.Damaged()) return Refuse(attempt, "its directory is damaged");
    return true;
}

// One of the installed library's own entries, never followed if a link, at
// the same place in the staging folder: a hard link where the file system
// allows (the installed library keeps every file until the swap), a copy
// otherwise. A folder is made, and answered to be filled in its turn.
// A folder is made open to its owner, so that it can be filled whatever its
// permissions; they are given to it once it is full (GiveModes).
bool CarryEntry(const std::filesystem::path& from, const std::filesystem::path& to, bool& folder,
                std::error_code& error) {
    namespace fs = std::filesystem;
    const fs::file_status status = fs::symlink_status(from, error);
    folder = fs::is_directory(status);
    if (error) return false;
    if (folder) {
        if (::mkdir(to.c_str(), 0700) == 0) return true;
        error.assign(errno, std::generic_category());
        return false;
    }
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return true;
    if (!fs::is_regular_file(status)) {
        error.assign(errno, std::generic_category());
        return false;
    }
    return fs::copy_file(from, to, error) && !error;
}

// A folder carried into the new library and the owner, group and permissions
// it had.
struct CarriedFolder {
    std::filesystem::path path;
    std::filesystem::path original;
    struct stat had;
};

// Deepest first, so that a folder closed to writing is closed after its
// contents went in. A folder made by an install run as another user (root)
// is that user's until it is given back: the owner and group first, since a
// change of owner may clear bits the permissions then set again. What failed
// is named in `failed`, and errno says why.
bool GiveOwnersAndModes(const std::vector<CarriedFolder>& folders, std::string& failed) {
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        struct stat made {};
        const bool owned =
            ::lstat(it->path.c_str(), &made) == 0 && made.st_uid == it->had.st_uid && made.st_gid == it->had.st_gid;
        if (!owned && ::lchown(it->path.c_str(), it->had.st_uid, it->had.st_gid) != 0) {
            failed = "the owner and group of " + it->original.string();
            return false;
        }
        if (::chmod(it->path.c_str(), it->had.st_mode & 07777) == 0) continue;
        failed = "the permissions of " + it->original.string();
        return false;
    }
    return true;
}

// The archive's files replace the library's files of their names; a folder of
// that name is the user's own, and is neither replaced nor merged: the
// install is refused before anything changed.
bool CheckNamesakes(const StagingFolder& staging, const std::string& library, Attempt& attempt) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(staging.Path(), error), end; !error && it != end; it.increment(error)) {
        struct stat existing {};
        const fs::path namesake = fs::path(library) / it->path().filename();
        if (::lstat(namesake.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
            return Refuse(attempt, "the library's folder " + wxString::FromUTF8(namesake.string()) +
                                       " has the name of one of the archive's files; move or rename it and install "
                                       "again");
    }
    if (error)
        return Refuse(attempt, "the unpacked files could not be listed (" + wxSysErrorMsgStr(error.value()) + ")");
    return true;
}

// A reinstall keeps what the user added to the library and the files the
// archive no longer holds: every entry of the installed library that the
// archive did not unpack goes into the staging folder before the swap, so
// that the swap brings it along and a kill before it changes nothing. The
// library folder and every folder in it keep the owner, group and permissions
// they had.
bool CarryOver(const StagingFolder& staging, const std::string& library, Attempt& attempt) {
    namespace fs = std::filesystem;
    struct stat existing {};
    if (::lstat(library.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) return true;
    if (!CheckNamesakes(staging, library, attempt)) return false;
    std::vector<fs::path> pending = {fs::path()}; // folders to carry, relative to the library
    // The library folder's own owner and permissions first, so that they are given last.
    std::vector<CarriedFolder> carried = {{staging.Path(), library, existing}};
    std::error_code error;
    while (!pending.empty()) {
        const fs::path folder = pending.back();
        pending.pop_back();
        const fs::path from = fs::path(library) / folder;
        for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
            const fs::path name = folder / it->path().filename();
            const fs::path to = fs::path(staging.Path()) / name;
            std::error_code absent;
            if (folder.empty() && fs::exists(fs::symlink_status(to, absent))) continue;
            bool isFolder = false;
            if (!CarryEntry(it->path(), to, isFolder, error)) break;
            if (!isFolder) continue;
            pending.push_back(name);
            struct stat own {};
            if (::lstat(it->path().c_str(), &own) != 0) error.assign(errno, std::generic_category());
            carried.push_back({to, it->path(), own});
        }
        if (error)
            return Refuse(attempt, wxString::FromUTF8(from.string()) + " could not be carried into the new library (" +
                                       wxSysErrorMsgStr(error.value()) + ")");
    }
    std::string failed;
    if (!GiveOwnersAndModes(carried, failed))
        return Refuse(attempt, wxString::FromUTF8(failed) + " could not be kept (" + wxSysErrorMsgStr(errno) + ")");
    return true;
}

// The unpacked library takes the installed one's place in one step; the one
// it replaced is left in the staging folder, to go with it. A file system that
// cannot swap two folders parks the installed one for the moment between two
// renames (a kill then is settled at the next start). A link or file of the
// library's name is never written through: it is refused.
bool TakePlaceOf(StagingFolder& staging, const std::string& library) {
    struct stat existing {};
    if (::lstat(library.c_str(), &existing) != 0)
        return errno == ENOENT && ::rename(staging.Path().c_str(), library.c_str()) == 0;
    if (!S_ISDIR(existing.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (::renameat2(AT_FDCWD, staging.Path().c_str(), AT_FDCWD, library.c_str(), RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    const std::string parked = FileReplacement::ParkedName(library);
    if (::rename(library.c_str(), parked.c_str()) != 0) return false;
    if (::rename(staging.Path().c_str(), library.c_str()) != 0) {
        const int error = errno;
        ::rename(parked.c_str(), library.c_str());
        errno = error;
        return false;
    }
    // The replaced library goes with the staging folder (failing that, at the next start).
    ::rename(parked.c_str(), staging.Path().c_str());
    return true;
}

} // namespace

wxString LibraryNameOfArchive(const wxString& zipPath) {
    return wxFileName(zipPath).GetFullName().BeforeFirst('.');
}

namespace {

wxString Install(Attempt& attempt, const wxString& targetFolder, const LibraryArchiveLimits& limits) {
    const wxString name = LibraryNameOfArchive(attempt.zipPath);
    if (!IsUsableName(name.utf8_string())) return Failed(attempt, "its file name gives no library name");
    ZipArchive archive(attempt.zipPath);
    if (!archive.IsOpen()) return Failed(attempt, "it is not a readable zip archive");
    if (archive.GetEntryCount() > limits.entries) return Failed(attempt, "it holds too many files");

    const std::string target(targetFolder.fn_str());
    // The disk is asked about where the target folder will be.
    const wxString existing = wxFileName::DirExists(targetFolder) ? targetFolder : wxFileName(targetFolder).GetPath();
    if (!CheckSizes(archive, std::string(existing.fn_str()), attempt, limits)) return {};
    if (!MakeFolder(target)) return Failed(attempt, "the folder " + targetFolder + " cannot be made");
    StagingFolder staging(target);
    if (!staging.ok()) return Failed(attempt, "no folder to unpack into (" + wxSysErrorMsgStr(errno) + ")");
    if (!Unpack(archive, staging, attempt, limits)) return {};

    const wxString folder = wxFileName(targetFolder, name).GetFullPath();
    if (!CarryOver(staging, std::string(folder.fn_str()), attempt)) return {};
    if (!TakePlaceOf(staging, std::string(folder.fn_str()))) {
        const wxString reason = wxSysErrorMsgStr(errno);
        return Failed(attempt, folder + " could not be replaced (" + reason + ")");
    }
    return folder;
}

} // namespace

wxString ExtractLibraryArchive(const wxString& zipPath, const wxString& targetFolder,
                               const LibraryArchiveLimits& limits, wxString* problem) {
    Attempt attempt{zipPath, {}};
    const wxString folder = Install(attempt, targetFolder, limits);
    if (problem) *problem = attempt.why;
    return folder;
}

/*
 * Installs a zip library in two passes over the archive's directory. The first adds up the sizes
 * its plain files claim, checking them against the limits and the free disk space. The second
 * writes each of those files, flattened to its base name, into a hidden staging folder inside the
 * target. Only after every entry was read are the files renamed into a folder named after the
 * archive. Any failure is logged with the archive's path and returns an empty string; the staging
 * folder's destructor then deletes what it still holds.
 */
#include "LibraryArchive.h"

#include "ZipArchive.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

namespace {

// Closes its descriptor when it goes, so each early return of the unpacking closes the file.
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

private:
    int fd;
};

// The unpacked files wait here until the whole archive has been read; whatever
// is left of them goes with the folder.
class StagingFolder {
public:
    // mkdtemp replaces the six X with a unique suffix and makes the folder; on failure the path is
    // emptied, so ok() is false and the destructor does nothing.
    explicit StagingFolder(const std::string& parent) : path(parent + "/.installing-XXXXXX") {
        if (!::mkdtemp(path.data())) {
            path.clear();
            return;
        }
        // Files are later made and moved through this descriptor, relative to the folder, never by
        // path.
        descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    ~StagingFolder() {
        if (path.empty()) return;
        // Only names still in the set are deleted: a file already moved into the library was
        // erased from the set, so it stays.
        for (const std::string& name : files) ::unlinkat(descriptor, name.c_str(), 0);
        if (descriptor >= 0) ::close(descriptor);
        ::rmdir(path.c_str());
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool ok() const { return descriptor >= 0; }
    int fd() const { return descriptor; }
    std::set<std::string> files;

private:
    std::string path;
    int descriptor = -1;
};

// Loops over partial writes; an interrupted write is retried, and a write of zero bytes counts as
// failure so the loop cannot spin.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool IsUsableName(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

// The target folder is made when missing (one level); the library folder must
// be a folder of its own, never a link to somewhere else.
bool MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// Logs the reason; returning false lets a check return it directly, and Failed turns it into the
// empty failure result.
bool Refuse(const wxString& zipPath, const wxString& why) {
    wxLogMessage("The library %s was not installed: %s.", zipPath, why);
    return false;
}

wxString Failed(const wxString& zipPath, const wxString& why) {
    Refuse(zipPath, why);
    return {};
}

bool IsUnpacked(const ZipArchive::Entry& entry) {
    return !entry.folder && !entry.link && IsUsableName(ZipArchive::BaseName(entry.name));
}

// The sizes the directory claims, all of them, before anything is written: the
// reads never go past them, so the archive cannot fill the disk.
bool CheckSizes(ZipArchive& archive, const std::string& disk_folder, const wxString& zipPath,
                const LibraryArchiveLimits& limits) {
    // Checking total + size could overflow; comparing with totalBytes - total cannot, since total
    // never exceeds totalBytes. With 100 allowed and 70 counted, an entry of 40 exceeds the 30
    // left and is refused.
    std::uint64_t total = 0;
    ZipArchive::Entry entry;
    for (bool more = archive.First(entry); more; more = archive.Next(entry)) {
        if (!IsUnpacked(entry)) continue;
        if (entry.size > limits.entryBytes || entry.size > limits.totalBytes - total)
            return Refuse(zipPath, "it unpacks to more than the size allowed");
        total += entry.size;
    }
    if (archive.Damaged()) return Refuse(zipPath, "its directory is damaged");
    // When the disk cannot be asked, the room check is skipped; otherwise the claimed total is
    // weighed against the blocks free to this user times their size.
    struct statvfs disk {};
    if (::statvfs(disk_folder.c_str(), &disk) == 0 && total > std::uint64_t{disk.f_bavail} * disk.f_frsize)
        return Refuse(zipPath, "the disk has no room for it");
    return true;
}

bool Unpack(ZipArchive& archive, StagingFolder& staging, const wxString& zipPath, const LibraryArchiveLimits& limits) {
    ZipArchive::Entry entry;
    for (bool more = archive.First(entry); more; more = archive.Next(entry)) {
        if (!IsUnpacked(entry)) continue;
        // Folders inside the archive are dropped: two entries with the same base name write one
        // file, and O_TRUNC lets the later one's contents win.
        const std::string name(ZipArchive::BaseName(entry.name));
        Descriptor out(
            ::openat(staging.fd(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out.ok()) return Refuse(zipPath, "a file could not be written");
        // Recorded before the copy, so a half-written file is still deleted with the staging
        // folder.
        staging.files.insert(name);
        const bool copied = archive.Read(
            limits.entryBytes, [&](const char* data, std::size_t size) { return WriteAll(out.get(), data, size); });
        if (!copied) return Refuse(zipPath, wxString("the entry ") + wxString::FromUTF8(entry.name) + " is damaged");
    }
    if (archive.Damaged()) return Refuse(zipPath, "its directory is damaged");
    return true;
}

} // namespace

wxString LibraryNameOfArchive(const wxString& zipPath) {
    // Everything before the first dot of the file name: "Trees.v2.zip" gives "Trees", while ".zip"
    // gives nothing and is refused.
    return wxFileName(zipPath).GetFullName().BeforeFirst('.');
}

wxString ExtractLibraryArchive(const wxString& zipPath, const wxString& targetFolder,
                               const LibraryArchiveLimits& limits) {
    const wxString name = LibraryNameOfArchive(zipPath);
    if (name.empty()) return Failed(zipPath, "its file name gives no library name");
    ZipArchive archive(zipPath);
    if (!archive.IsOpen()) return Failed(zipPath, "it is not a readable zip archive");
    if (archive.GetEntryCount() > limits.entries) return Failed(zipPath, "it holds too many files");

    const std::string target(targetFolder.fn_str());
    // The disk is asked about where the target folder will be.
    const wxString existing = wxFileName::DirExists(targetFolder) ? targetFolder : wxFileName(targetFolder).GetPath();
    if (!CheckSizes(archive, std::string(existing.fn_str()), zipPath, limits)) return {};
    if (!MakeFolder(target)) return Failed(zipPath, "the folder " + targetFolder + " cannot be made");
    // Staged inside the target folder, next to where the library folder will be made.
    StagingFolder staging(target);
    if (!staging.ok()) return Failed(zipPath, "no folder to unpack into");
    if (!Unpack(archive, staging, zipPath, limits)) return {};

    const wxString folder = wxFileName(targetFolder, name).GetFullPath();
    const std::string library(folder.fn_str());
    if (!MakeFolder(library)) return Failed(zipPath, "the folder " + folder + " cannot be made");
    // O_DIRECTORY and O_NOFOLLOW make this fail when the library name is a file or a link.
    Descriptor libraryFd(::open(library.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!libraryFd.ok()) return Failed(zipPath, folder + " is not a folder");
    // A rename replaces a link of that name rather than writing through it.
    for (auto file = staging.files.begin(); file != staging.files.end(); file = staging.files.erase(file))
        if (::renameat(staging.fd(), file->c_str(), libraryFd.get(), file->c_str()) != 0)
            return Failed(zipPath, "a file could not be moved into " + folder);
    // Reached only after every staged file was moved, so the staging folder's destructor finds
    // nothing left to delete.
    return folder;
}

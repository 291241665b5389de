#include "ZipArchive.h"

#include <unzip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;
// The directory's "made by" system that stores POSIX modes in the high bits.
constexpr unsigned kUnixHost = 3;
constexpr unsigned kDosFolderAttribute = 0x10;
constexpr unsigned long kEncryptedFlag = 1;

unzFile Handle(void* handle) {
    return static_cast<unzFile>(handle);
}

} // namespace

ZipArchive::ZipArchive(const wxString& path) {
    const wxScopedCharBuffer name = path.fn_str();
    handle = unzOpen64(name.data());
    if (!handle) return;
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(Handle(handle), &info) != UNZ_OK) {
        unzClose(Handle(handle));
        handle = nullptr;
        return;
    }
    entryCount = info.number_entry;
}

ZipArchive::~ZipArchive() {
    if (handle) unzClose(Handle(handle));
}

std::string_view ZipArchive::BaseName(std::string_view name) {
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool ZipArchive::First(Entry& entry) {
    if (!handle) return false;
    const int result = unzGoToFirstFile(Handle(handle));
    damaged = result != UNZ_OK && result != UNZ_END_OF_LIST_OF_FILE;
    return result == UNZ_OK && Describe(entry);
}

bool ZipArchive::Next(Entry& entry) {
    if (!handle) return false;
    const int result = unzGoToNextFile(Handle(handle));
    damaged = result != UNZ_OK && result != UNZ_END_OF_LIST_OF_FILE;
    return result == UNZ_OK && Describe(entry);
}

bool ZipArchive::Describe(Entry& entry) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(Handle(handle), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        damaged = true;
        return false;
    }
    // The name's length is a 16-bit field: the buffer is bounded by the format.
    std::vector<char> name(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(Handle(handle), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
        damaged = true;
        return false;
    }
    // A NUL inside a stored name would cut it short on disk: keep only what a
    // file system would see.
    entry.name.assign(name.data(), std::min<std::size_t>(info.size_filename, std::strlen(name.data())));
    const unsigned mode = (info.version >> 8) == kUnixHost ? static_cast<unsigned>(info.external_fa >> 16) : 0;
    entry.link = S_ISLNK(mode);
    entry.folder = S_ISDIR(mode) || (info.external_fa & kDosFolderAttribute) != 0 ||
                   (!entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\'));
    entry.encrypted = (info.flag & kEncryptedFlag) != 0;
    entry.size = info.uncompressed_size;
    return true;
}

bool ZipArchive::Read(std::uint64_t limit, const Sink& sink) {
    unz_file_info64 info{};
    if (!handle || unzGetCurrentFileInfo64(Handle(handle), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.uncompressed_size > limit || (info.flag & kEncryptedFlag) != 0) return false;
    if (unzOpenCurrentFile(Handle(handle)) != UNZ_OK) return false;
    std::vector<char> block(kBlock);
    std::uint64_t total = 0;
    bool good = true;
    for (;;) {
        const int read = unzReadCurrentFile(Handle(handle), block.data(), static_cast<unsigned>(block.size()));
        if (read == 0) break;
        total += read > 0 ? static_cast<std::uint64_t>(read) : 0;
        // The reader stops at the declared size; more would be a broken reader.
        if (read < 0 || total > info.uncompressed_size || !sink(block.data(), static_cast<std::size_t>(read))) {
            good = false;
            break;
        }
    }
    // The check sum is tested only when the data was read to its end.
    const int closed = unzCloseCurrentFile(Handle(handle));
    return good && closed == UNZ_OK && total == info.uncompressed_size;
}

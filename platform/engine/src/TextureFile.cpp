/*
 * Opens a texture's file read-only and answers reads bounded by the size measured at open. Read
 * fills a buffer with positioned reads. Cursor walks bytes forward through a block of up to 64 KiB
 * that it refills as it goes. Little and Big build integers from header bytes.
 */
#include "TextureFile.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

TextureFile::TextureFile(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Anything but a regular file, such as a directory or a pipe, is closed and counts as
    // unopened, so Size stays zero and every Read fails.
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) size_ = static_cast<std::uint64_t>(info.st_size);
}

TextureFile::~TextureFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool TextureFile::Read(std::uint64_t at, void* out, std::size_t count) const {
    if (!IsOpen() || !Holds(at, count)) return false;
    auto* bytes = static_cast<unsigned char*>(out);
    while (count > 0) {
        // pread may return fewer bytes than asked; the loop goes on from where it stopped, and a
        // zero or error return gives false.
        const ssize_t got = ::pread(fd_, bytes, count, static_cast<off_t>(at));
        if (got <= 0) return false;
        bytes += got, at += static_cast<std::uint64_t>(got), count -= static_cast<std::size_t>(got);
    }
    return true;
}

int TextureFile::Cursor::Next() {
    // A block is refilled only when at_ leaves it, for example after a Skip past its end; near the
    // file's end the block shrinks to the bytes left.
    if (at_ < blockAt_ || at_ >= blockAt_ + block_.size()) {
        constexpr std::uint64_t kBlock = 64 * 1024;
        if (at_ >= file_.Size()) return -1;
        block_.resize(static_cast<std::size_t>(std::min(kBlock, file_.Size() - at_)));
        if (!file_.Read(at_, block_.data(), block_.size())) {
            block_.clear();
            return -1;
        }
        blockAt_ = at_;
    }
    return block_[static_cast<std::size_t>(at_++ - blockAt_)];
}

bool TextureFile::Cursor::Skip(std::uint64_t count) {
    if (!file_.Holds(at_, count)) return false;
    at_ += count;
    return true;
}

std::uint32_t TextureFile::Little(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    // Example: bytes 0x34, 0x12 with count 2 give 0x1234; count must be at most 4 to keep every
    // byte.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

std::uint32_t TextureFile::Big(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

} // namespace kt

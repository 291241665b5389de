#include "RawCopyWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RawCopyWriter::~RawCopyWriter() {
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return stage != Stage::Writing; });
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
}

float* RawCopyWriter::Claim(std::size_t count, const std::string& file) {
    const std::lock_guard lock(mutex);
    if (stage != Stage::Idle) return nullptr;
    try {
        // Kept from one copy to the next: fresh pages for a 4K picture's 100 MB
        // would cost more than the copy.
        kept.resize(count);
        if (!thread.joinable()) thread = std::thread(&RawCopyWriter::Run, this);
    } catch (const std::exception&) {
        failed = file;
        return nullptr;
    }
    path = file;
    stage = Stage::Filling;
    return kept.data();
}

void RawCopyWriter::Write() {
    {
        const std::lock_guard lock(mutex);
        if (stage != Stage::Filling) return;
        stage = Stage::Writing;
    }
    changed.notify_all();
}

void RawCopyWriter::Written() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return stage != Stage::Writing; });
}

std::string RawCopyWriter::TakeFailure() {
    const std::lock_guard lock(mutex);
    std::string file;
    file.swap(failed);
    return file;
}

void RawCopyWriter::Run() {
    for (;;) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return stopping || stage == Stage::Writing; });
            if (stage != Stage::Writing) return;
        }
        // No flush to the disk: the copy is read back by this process, which
        // finds it in the system's cache.
        const bool written = WriteFile();
        {
            const std::lock_guard lock(mutex);
            if (!written) failed = path;
            stage = Stage::Idle;
        }
        changed.notify_all();
    }
}

// Written over the copy before in place, then cut to its length: the copy before is
// usually of the same size, and emptying the file first gave its pages back to the system
// only to take as many fresh ones again, which cost as much as the write itself and slowed
// the window's paint beside it. Only this process reads the copy, once the write is over.
bool RawCopyWriter::WriteFile() const {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* bytes = reinterpret_cast<const char*>(kept.data());
    const std::size_t total = kept.size() * sizeof(float);
    std::size_t left = total;
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // A longer copy before keeps its tail until cut; a file that is no regular file has none.
    struct stat file {};
    if (ok && ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size != static_cast<off_t>(total))
        ok = ::ftruncate(fd, static_cast<off_t>(total)) == 0;
    // A copy cut short is emptied, so that no one takes the rows before for this picture's.
    if (!ok) {
        const int emptied = ::ftruncate(fd, 0); // the failure is told either way
        static_cast<void>(emptied);
    }
    return ::close(fd) == 0 && ok;
}

#include "RawCopyWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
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
    bool ready = Reserve(count);
    try {
        if (ready && !thread.joinable()) thread = std::thread(&RawCopyWriter::Run, this);
    } catch (const std::exception&) {
        ready = false;
    }
    if (!ready) {
        failed = file;
        return nullptr;
    }
    keptCount = count;
    path = file;
    stage = Stage::Filling;
    return kept.get();
}

// Kept from one copy to the next: fresh pages for a 4K picture's 100 MB would cost more than
// the copy. In large pages where the system gives them on asking: each refresh streams the
// copy through all of its memory, and in small pages a 4K copy (25,000 of them) took about a
// tenth longer.
bool RawCopyWriter::Reserve(std::size_t count) {
    if (count <= keptCapacity) return true;
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    if (count > (SIZE_MAX - kLargePage) / sizeof(float)) return false;
    const std::size_t bytes = (count * sizeof(float) + kLargePage - 1) / kLargePage * kLargePage;
    // The smaller memory goes first: two pictures' copies at once could be more than there is.
    kept.reset();
    keptCapacity = 0;
    void* block = std::aligned_alloc(kLargePage, bytes);
    if (!block) return false;
#ifdef MADV_HUGEPAGE
    ::madvise(block, bytes, MADV_HUGEPAGE); // a wish: small pages where it is refused
#endif
    kept.reset(static_cast<float*>(block));
    keptCapacity = bytes / sizeof(float);
    return true;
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
    const char* bytes = reinterpret_cast<const char*>(kept.get());
    const std::size_t total = keptCount * sizeof(float);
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

#include "LargeBlocks.h"

#include <sys/mman.h>

#include <array>
#include <mutex>
#include <new>

namespace kt {

namespace {

constexpr std::size_t Window = std::size_t{2} << 20;

std::size_t InWindows(std::size_t bytes) {
    return (bytes + Window - 1) / Window * Window;
}

// Freed mappings waiting for the next block of their size (in whole windows). Made
// before any code runs and never torn down.
class KeptBlocks {
public:
    void* Take(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < count_; ++i) {
            if (entries_[i].bytes != bytes) continue;
            void* at = entries_[i].at;
            entries_[i] = entries_[--count_];
            kept_ -= bytes;
            return at;
        }
        return nullptr;
    }

    bool Keep(void* at, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        if (count_ == entries_.size() || kept_ + bytes > LargeBlocks::KeptAtMost) return false;
        entries_[count_++] = {at, bytes};
        kept_ += bytes;
        return true;
    }

    std::size_t Bytes() {
        std::lock_guard lock(mutex_);
        return kept_;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < count_; ++i) munmap(entries_[i].at, entries_[i].bytes);
        count_ = 0, kept_ = 0;
    }

private:
    struct Entry {
        void* at;
        std::size_t bytes;
    };
    std::mutex mutex_;
    std::array<Entry, 64> entries_{};
    std::size_t count_ = 0, kept_ = 0;
};

constinit KeptBlocks g_kept;

} // namespace

void* LargeBlocks::Allocate(std::size_t bytes) {
    if (bytes < From) return ::operator new(bytes ? bytes : 1);
    const std::size_t size = InWindows(bytes);
    if (void* kept = g_kept.Take(size)) return kept;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
    // A list is filled whole as soon as it is made: its pages in one call rather than a
    // fault each. A system that cannot leaves them to the writes.
    madvise(mapped, size, MADV_POPULATE_WRITE);
#endif
    return mapped;
}

void LargeBlocks::Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes < From) {
        ::operator delete(block);
        return;
    }
    const std::size_t size = InWindows(bytes);
    if (!g_kept.Keep(block, size)) munmap(block, size);
}

std::size_t LargeBlocks::KeptBytes() noexcept {
    return g_kept.Bytes();
}

void LargeBlocks::GiveBackKept() noexcept {
    g_kept.Clear();
}

} // namespace kt

#include "MeshList.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace orvelle::data {

namespace {

constexpr std::size_t Window = std::size_t{2} << 20;

std::size_t InWindows(std::size_t bytes) {
    return (bytes + Window - 1) / Window * Window;
}

bool IsMapped(std::size_t capacity) {
    return capacity >= MeshListStorage::MappedFrom;
}

// A mapping's size: half as large again as what it holds, or what is asked for, in
// whole pages. Rounding to whole windows would hold up to 2 MB more in every list.
std::size_t MappingBytes(std::size_t used, std::size_t needed) {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = std::max({needed, used + used / 2, MeshListStorage::MappedFrom});
    return (bytes + page - 1) / page * page;
}

// Pages asked for in one call rather than one fault each. A system that cannot
// (before Linux 5.14) leaves them to be faulted in as they are written.
void Populate(void* block, std::size_t from, std::size_t to) {
#ifdef MADV_POPULATE_WRITE
    if (to > from) madvise(static_cast<char*>(block) + from, to - from, MADV_POPULATE_WRITE);
#else
    (void)block, (void)from, (void)to;
#endif
}

// Mappings that lists gave back, waiting for the next lists that need as much. Made
// before any code runs and never torn down, so a list given back at any time finds it.
class KeptMappings {
public:
    // The smallest kept mapping of at least `bytes`, taken out; none (no items) when
    // every kept one is smaller or more than a window larger, so that a list never
    // holds much more room than it would have mapped itself.
    MeshListStorage::Block Take(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        MeshListStorage::Block* best = nullptr;
        for (std::size_t i = 0; i < count_; ++i) {
            MeshListStorage::Block& entry = entries_[i];
            if (entry.capacity >= bytes && entry.capacity <= bytes + Window &&
                (!best || entry.capacity < best->capacity))
                best = &entry;
        }
        if (!best) return {};
        const MeshListStorage::Block taken = *best;
        *best = entries_[--count_];
        bytes_ -= taken.capacity;
        return taken;
    }

    // False when keeping the mapping would pass the bound: the caller gives it back.
    bool Keep(const MeshListStorage::Block& block) {
        {
            std::lock_guard lock(mutex_);
            if (count_ == entries_.size() || bytes_ + block.capacity > MeshListStorage::KeptAtMost) return false;
            entries_[count_++] = block;
            bytes_ += block.capacity;
        }
#ifdef MADV_FREE
        // The pages stay in place until the system runs short; writing them again then
        // costs nothing, and a page it took comes back zeroed at the next write.
        madvise(block.items, block.capacity, MADV_FREE);
#endif
        return true;
    }

    std::size_t Bytes() const noexcept {
        return bytes_.load(std::memory_order_relaxed);
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < count_; ++i) munmap(entries_[i].items, entries_[i].capacity);
        count_ = 0, bytes_ = 0;
    }

private:
    std::mutex mutex_;
    std::array<MeshListStorage::Block, 16> entries_{};
    std::size_t count_ = 0;
    // Read without the lock: a program counting its memory asks from inside its mapping calls.
    std::atomic<std::size_t> bytes_ = 0;
};

constinit KeptMappings g_kept;

// The block's items moved into a kept mapping of at least `bytes`; false when none fits.
bool MoveToKept(MeshListStorage::Block& block, std::size_t used, std::size_t bytes) {
    const MeshListStorage::Block kept = g_kept.Take(bytes);
    if (!kept.items) return false;
    if (used) std::memcpy(kept.items, block.items, used);
    MeshListStorage::Release(block);
    block = kept;
    return true;
}

// The block grown to hold `needed` bytes, its first `used` kept.
void Grow(MeshListStorage::Block& block, std::size_t used, std::size_t needed) {
    if (IsMapped(block.capacity)) {
        const std::size_t bytes = MappingBytes(used, needed);
        if (MoveToKept(block, used, bytes)) return;
        // The mapping moves where the system finds room; its pages go with it.
        void* moved = mremap(block.items, block.capacity, bytes, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        block.items = moved, block.capacity = bytes;
        return;
    }
    const std::size_t doubled = std::max(needed, 2 * used);
    if (doubled < MeshListStorage::MappedFrom) {
        void* grown = ::operator new(doubled);
        if (used) std::memcpy(grown, block.items, used);
        MeshListStorage::Release(block);
        block.items = grown, block.capacity = doubled, block.ready = doubled;
        return;
    }
    const std::size_t bytes = MappingBytes(used, needed);
    if (MoveToKept(block, used, bytes)) return;
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const std::size_t ready = std::min(bytes, InWindows(needed));
    Populate(mapped, 0, ready);
    if (used) std::memcpy(mapped, block.items, used);
    MeshListStorage::Release(block);
    block.items = mapped, block.capacity = bytes, block.ready = ready;
}

} // namespace

void MeshListStorage::MakeReady(Block& block, std::size_t used, std::size_t needed) {
    if (needed > block.capacity) Grow(block, used, needed);
    if (needed <= block.ready) return;
    const std::size_t ready = std::min(block.capacity, InWindows(needed));
    Populate(block.items, block.ready, ready);
    block.ready = ready;
}

void MeshListStorage::Trim(Block& block, std::size_t used) noexcept {
    if (!IsMapped(block.capacity)) return;
    const std::size_t bytes = MappingBytes(0, used);
    // Shrinking a mapping where it stands cannot fail for want of room.
    if (bytes >= block.capacity || mremap(block.items, block.capacity, bytes, 0) == MAP_FAILED) return;
    block.capacity = bytes;
    block.ready = std::min(block.ready, bytes);
}

void MeshListStorage::Release(Block& block) noexcept {
    if (block.items) {
        if (IsMapped(block.capacity)) {
            if (!g_kept.Keep(block)) munmap(block.items, block.capacity);
        } else
            ::operator delete(block.items);
    }
    block = {};
}

std::size_t MeshListStorage::KeptBytes() noexcept {
    return g_kept.Bytes();
}

void MeshListStorage::GiveBackKept() noexcept {
    g_kept.Clear();
}

} // namespace orvelle::data

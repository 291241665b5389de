#include "MeshList.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace orvelle::data {

namespace {

constexpr std::size_t Window = std::size_t{2} << 20;

std::size_t InWindows(std::size_t bytes) {
    return (bytes + Window - 1) / Window * Window;
}

std::size_t InPages(std::size_t bytes) {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Pages asked for at a time ahead of the items: a list holds at most this much of them
// unwritten, and a million-triangle model's lists ask a few hundred times.
constexpr std::size_t Step = std::size_t{128} << 10;

std::size_t InSteps(std::size_t bytes) {
    return (bytes + Step - 1) / Step * Step;
}

bool IsMapped(std::size_t capacity) {
    return capacity >= MeshListStorage::MappedFrom;
}

// A mapping's size: half as large again as what it holds, or what is asked for, in
// whole windows, so that the system can back it with large pages throughout.
std::size_t MappingBytes(std::size_t used, std::size_t needed) {
    return InWindows(std::max({needed, used + used / 2, MeshListStorage::MappedFrom}));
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

// A mapping of `bytes` that starts on a window's boundary, or null. Pages move between
// such mappings a window (one page table) at a time, and on the virtual machines this
// runs on only pages moved that way stay as cheap to write as before the move: a page
// moved by itself is then as costly to write as a fresh one. Large pages were tried for
// these mappings (the interpreter turns them off for its process; Linux 6.18 lets a
// process take them where it asks): the first large build of a session took four times
// as long on the machines measured, whose large pages come fresh from the system beneath.
void* MapAligned(std::size_t bytes) noexcept {
    void* mapped = mmap(nullptr, bytes + Window, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    char* const at = static_cast<char*>(mapped);
    const std::size_t head = (Window - reinterpret_cast<std::uintptr_t>(at) % Window) % Window;
    if (head) munmap(at, head);
    munmap(at + head + bytes, Window - head);
    return at + head;
}

void* MapFresh(std::size_t bytes) {
    void* mapped = MapAligned(bytes);
    if (!mapped) throw std::bad_alloc();
    return mapped;
}

// Moves the pages of [from, from + bytes) to [to, to + bytes), which replaces what was
// mapped there. The system moves pages within one mapping at a time, and a list's room
// may be made of the pieces of several (pages taken from kept ones), so a range that
// spans more than one is moved in halves, whole windows while it has them. False when a
// move failed.
bool MoveRange(char* from, char* to, std::size_t bytes) {
    if (mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED) return true;
    if (bytes <= InPages(1)) return false;
    const std::size_t half = bytes >= 2 * Window ? bytes / 2 / Window * Window : InPages(bytes / 2);
    return MoveRange(from, to, half) && MoveRange(from + half, to + half, bytes - half);
}

// Pages that lists gave back, waiting for the next lists. A list takes them by moving
// them to where it grows (the system moves pages without copying them), whatever the
// sizes of the lists that gave them back. They are kept and taken in whole windows on
// windows' boundaries, so that they stay as cheap to write as they were (MapAligned).
// Made before any code runs and never torn down, so a list given back at any time finds it.
class KeptPages {
public:
    // Kept windows moved to [to, to + bytes), `to` on a window's boundary; answers how
    // many bytes from `to` on they fill: the whole windows of `bytes`, unless too few
    // were kept.
    std::size_t MoveInto(char* to, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        const std::size_t target = std::min(bytes, bytes_.load(std::memory_order_relaxed)) / Window * Window;
        std::size_t filled = 0;
        while (filled < target && count_ > 0) {
            Piece& piece = pieces_[count_ - 1];
            const std::size_t n = std::min(target - filled, piece.bytes);
            if (!MoveRange(piece.at, to + filled, n)) {
                // Some of its pages may have moved: the piece goes.
                munmap(piece.at, piece.bytes);
                bytes_ -= piece.bytes;
                --count_;
                break;
            }
            piece.at += n, piece.bytes -= n;
            bytes_ -= n;
            if (piece.bytes == 0) --count_;
            filled += n;
        }
        return filled;
    }

    // Whole windows from a window's boundary. False when keeping them would pass the
    // bound: the caller gives them back. They are not offered to the system (MADV_FREE):
    // on the machines measured, a page it was offered costs as much to write again as a
    // fresh one, whether it took it or not.
    bool Keep(char* at, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        if (count_ == pieces_.size() || bytes_ + bytes > MeshListStorage::KeptAtMost) return false;
        pieces_[count_++] = {at, bytes};
        bytes_ += bytes;
        return true;
    }

    std::size_t Bytes() const noexcept { return bytes_.load(std::memory_order_relaxed); }

    void Clear() {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < count_; ++i) munmap(pieces_[i].at, pieces_[i].bytes);
        count_ = 0, bytes_ = 0;
    }

private:
    struct Piece {
        char* at;
        std::size_t bytes;
    };
    std::mutex mutex_;
    std::array<Piece, 128> pieces_{};
    std::size_t count_ = 0;
    // Read without the lock: a program counting its memory asks from inside its mapping calls.
    std::atomic<std::size_t> bytes_ = 0;
};

constinit KeptPages g_kept;

// [at, at + bytes), whole windows from a window's boundary all of whose pages are
// there, kept for later lists or given back.
void KeepPart(char* at, std::size_t bytes) {
    if (bytes == 0) return;
    void* part = MapAligned(bytes);
    if (!part) return;
    if (!MoveRange(at, static_cast<char*>(part), bytes) || !g_kept.Keep(static_cast<char*>(part), bytes))
        munmap(part, bytes);
}

// The block grown to hold `needed` bytes, its first `used` kept.
void Grow(MeshListStorage::Block& block, std::size_t used, std::size_t needed) {
    if (IsMapped(block.capacity)) {
        const std::size_t bytes = MappingBytes(used, needed);
        // The pages move to the start of a new mapping, which the system places on a
        // large page's boundary so that its room can take large pages too.
        void* moved = MapFresh(bytes);
        if (!MoveRange(static_cast<char*>(block.items), static_cast<char*>(moved), block.capacity)) {
            munmap(moved, bytes);
            throw std::bad_alloc();
        }
        block.items = moved, block.capacity = bytes;
        return;
    }
    const std::size_t doubled = std::max(needed, 2 * used);
    if (doubled <= MeshListStorage::HeapUpTo) {
        void* grown = ::operator new(doubled);
        if (used) std::memcpy(grown, block.items, used);
        MeshListStorage::Release(block);
        block.items = grown, block.capacity = doubled, block.ready = doubled;
        return;
    }
    const std::size_t bytes = MappingBytes(used, needed);
    void* mapped = MapFresh(bytes);
    // Before the copy: kept pages replace what is there.
    const std::size_t ready = g_kept.MoveInto(static_cast<char*>(mapped), InWindows(needed));
    if (used) std::memcpy(mapped, block.items, used);
    MeshListStorage::Release(block);
    block.items = mapped, block.capacity = bytes, block.ready = ready;
}

} // namespace

void MeshListStorage::MakeReady(Block& block, std::size_t used, std::size_t needed) {
    if (needed > block.capacity) Grow(block, used, needed);
    if (needed <= block.ready) return;
    // Kept pages first, a window at a time from a window's boundary: a list that started
    // on fresh pages goes on with them up to the next boundary.
    if (IsMapped(block.capacity) && block.ready % Window == 0)
        block.ready += g_kept.MoveInto(static_cast<char*>(block.items) + block.ready,
                                       std::min(block.capacity, InWindows(needed)) - block.ready);
    if (needed <= block.ready) return;
    const std::size_t ready = std::min(block.capacity, InSteps(needed));
    Populate(block.items, block.ready, ready);
    block.ready = ready;
}

void MeshListStorage::Trim(Block& block, std::size_t used) noexcept {
    if (!IsMapped(block.capacity)) return;
    const std::size_t bytes = InPages(std::max(used, MappedFrom));
    if (bytes >= block.capacity) return;
    char* const items = static_cast<char*>(block.items);
    // The room's whole windows of pages serve the next lists; the rest of it goes.
    const std::size_t kept = InWindows(bytes);
    if (block.ready > kept) KeepPart(items + kept, (block.ready - kept) / Window * Window);
    munmap(items + bytes, block.capacity - bytes);
    block.capacity = bytes;
    block.ready = std::min(block.ready, bytes);
}

void MeshListStorage::Release(Block& block) noexcept {
    if (!block.items || !IsMapped(block.capacity)) return GiveBack(block);
    char* const items = static_cast<char*>(block.items);
    const std::size_t kept = block.ready / Window * Window;
    if (block.capacity > kept) munmap(items + kept, block.capacity - kept);
    if (kept && !g_kept.Keep(items, kept)) munmap(items, kept);
    block = {};
}

void MeshListStorage::GiveBack(Block& block) noexcept {
    if (block.items) {
        if (IsMapped(block.capacity))
            munmap(block.items, block.capacity);
        else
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

#include "MeshList.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

// The block grown to hold `needed` bytes, its first `used` kept.
void Grow(MeshListStorage::Block& block, std::size_t used, std::size_t needed) {
    if (IsMapped(block.capacity)) {
        // The mapping moves where the system finds room; its pages go with it.
        const std::size_t bytes = MappingBytes(used, needed);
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
        if (IsMapped(block.capacity))
            munmap(block.items, block.capacity);
        else
            ::operator delete(block.items);
    }
    block = {};
}

} // namespace orvelle::data

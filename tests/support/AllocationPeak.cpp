/*
 * Replaces the C allocation functions with ones that call glibc's __libc_ entry points. While a
 * thread has armed a tally, they record each block that thread takes, by address and size, in a
 * hash table in its own anonymous mapping, so recording allocates nothing. PeakAllocation maps the
 * table, arms it around one call, then unmaps it and answers the most bytes held at once by blocks
 * taken during the call. Under sanitizers, which bring their own allocator, only a pass-through
 * PeakAllocation that answers nullopt is built.
 */
#include "AllocationPeak.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVELLE_COUNTED_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORVELLE_COUNTED_ALLOCATOR 0
#else
#define ORVELLE_COUNTED_ALLOCATOR 1
#endif
#else
#define ORVELLE_COUNTED_ALLOCATOR 1
#endif

#if ORVELLE_COUNTED_ALLOCATOR

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

// The blocks the measured call holds, by address: open addressing in pages of
// its own, so that keeping them allocates nothing.
struct Slot {
    std::uintptr_t block;
    std::size_t size;
};
// 4,194,304 slots of 16 bytes make a 64 MiB mapping, and MAP_NORESERVE lets untouched pages cost
// nothing.
constexpr int kSlotBits = 22;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
// Addresses 0 and 1 mark never-used and freed slots. A freed slot stays kGone rather than kEmpty
// so that probes for blocks placed past it keep going.
constexpr std::uintptr_t kEmpty = 0, kGone = 1;

struct Tally {
    Slot* slots = nullptr;
    std::size_t used = 0; // slots ever filled, gone ones too
    long long held = 0;
    long long peak = 0;
    bool overflowed = false;
};

// Only the measuring thread's tally is armed, so other threads pay one test.
thread_local Tally* armed = nullptr;

// Drops the low four bits, multiplies by a fixed constant and keeps the top kSlotBits bits of the
// 64-bit product, so the home slot is always below kSlots.
std::size_t Home(std::uintptr_t block) {
    return static_cast<std::size_t>(((block >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

void Took(void* block, std::size_t size) {
    Tally* tally = armed;
    if (!tally || !block) return;
    const auto key = reinterpret_cast<std::uintptr_t>(block);
    std::size_t at = Home(key);
    // A block another thread freed is still here under its address.
    while (tally->slots[at].block != kEmpty && tally->slots[at].block != key) at = (at + 1) & (kSlots - 1);
    if (tally->slots[at].block == key) {
        tally->held -= static_cast<long long>(tally->slots[at].size);
    } else if (++tally->used > kSlots / 2) {
        tally->overflowed = true;
        return;
    }
    tally->slots[at] = {key, size};
    tally->held += static_cast<long long>(size);
    if (tally->held > tally->peak) tally->peak = tally->held;
}

void Gave(void* block) {
    Tally* tally = armed;
    if (!tally || !block) return;
    const auto key = reinterpret_cast<std::uintptr_t>(block);
    for (std::size_t at = Home(key); tally->slots[at].block != kEmpty; at = (at + 1) & (kSlots - 1))
        if (tally->slots[at].block == key) {
            tally->held -= static_cast<long long>(tally->slots[at].size);
            tally->slots[at].block = kGone;
            return;
        }
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    void* block = __libc_malloc(size);
    Took(block, size);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    void* block = __libc_calloc(count, size);
    Took(block, count * size);
    return block;
}

void* realloc(void* block, std::size_t size) noexcept {
    void* moved = __libc_realloc(block, size);
    // The old block is given back when a new block came back or when size is 0. A failed realloc
    // with a nonzero size leaves the old block held.
    if (moved || size == 0) Gave(block);
    Took(moved, size);
    return moved;
}

void free(void* block) noexcept {
    Gave(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    Took(block, size);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // The bit test is zero only for powers of two: 24 & 23 is 16, so an alignment of 24 is
    // refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22; // EINVAL
    void* block = memalign(alignment, size);
    if (!block && size != 0) return 12; // ENOMEM
    *out = block;
    return 0;
}

} // extern "C"

namespace orvelle::testkit {

std::optional<std::size_t> PeakAllocation(const std::function<void()>& call) {
    void* pages = mmap(nullptr, kSlots * sizeof(Slot), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) return std::nullopt;
    Tally tally;
    tally.slots = static_cast<Slot*>(pages);
    armed = &tally;
    call();
    armed = nullptr;
    munmap(pages, kSlots * sizeof(Slot));
    if (tally.overflowed) return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(tally.peak);
}

} // namespace orvelle::testkit

#else

namespace orvelle::testkit {

std::optional<std::size_t> PeakAllocation(const std::function<void()>& call) {
    call();
    return std::nullopt;
}

} // namespace orvelle::testkit

#endif

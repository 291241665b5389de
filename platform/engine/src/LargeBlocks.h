// Storage for the lists of a scene's meshes. A model of a million triangles hands the
// engine lists of tens of megabytes, and on the machines this runs on the first write
// into fresh memory costs far more than the copy that fills it. So a large list is a
// mapping of its own, filled with its pages in one call, and a list freed (its scene
// replaced by the next render's) is kept, up to a bound, for the next list of its size:
// a model is usually rendered again at about the same size. Kept blocks are not offered
// to the system (MADV_FREE): on the machines measured, a page offered costs as much to
// write again as a fresh one, whether the system took it or not. They are given back
// once no build will come for them (GiveBackKept).
#pragma once
#include <cstddef>

namespace kt {

class LargeBlocks {
public:
    // Blocks from this many bytes on are mappings; smaller ones come from the heap.
    static constexpr std::size_t From = std::size_t{2} << 20;
    // Kept blocks come to at most this many bytes, about the meshes of a model of two
    // million triangles.
    static constexpr std::size_t KeptAtMost = std::size_t{256} << 20;

    // Throws std::bad_alloc when there is no memory.
    static void* Allocate(std::size_t bytes);
    // `bytes` as given to Allocate.
    static void Free(void* block, std::size_t bytes) noexcept;

    // The bytes of the blocks kept for the next lists.
    static std::size_t KeptBytes() noexcept;
    // Every kept block given back to the system.
    static void GiveBackKept() noexcept;
};

// Gives std::vector its storage through LargeBlocks and leaves the elements a resize adds
// unset: a list set whole is then written once, by the copy that fills it, instead of
// being cleared first.
template <class T>
struct ListAllocator {
    using value_type = T;
    ListAllocator() = default;
    template <class U>
    ListAllocator(const ListAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(LargeBlocks::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { LargeBlocks::Free(p, n * sizeof(T)); }

    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }

    template <class U>
    bool operator==(const ListAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace kt

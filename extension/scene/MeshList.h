#pragma once
// A list of plain numbers (coordinates, indices, marks) that a mesh bucket grows item by
// item to millions of items while the walk runs.
//
// At a million triangles a build's time goes mostly to the first touch of fresh memory,
// which the system makes costly, not to writing it. A vector that doubles copies its
// contents into fresh memory at every step, touching about twice the list's final size.
// Past a couple of megabytes this list instead owns a mapping of its own and grows by
// moving that mapping: nothing is copied and each page is touched once. A list starts
// on the C++ heap and grows there as a vector does only while it is small (up to
// HeapUpTo, about the largest list of a model of ten thousand triangles): past it, it
// moves into a mapping of its own, so that a list of a large model copies a megabyte on
// its way rather than four into fresh memory. Not sooner: every change to a mapping
// makes the system stop the process's other threads' cores to forget its old pages,
// which on a busy machine costs more than copying a small list. A mapping's pages are
// asked for a step at a time (128 KB), just ahead of the items written into them.
//
// The pages of a mapping freed are kept, up to a bound, for the lists that grow after it
// (moved to where they grow, not copied) instead of touching fresh ones: the room a list
// did not use serves the lists the walk fills next. Kept pages stay the process's until a
// list takes them or GiveBackKept. A list whose items the engine has copied gives its
// pages back to the system instead (GiveBack): kept, they would stay resident beside the
// engine's copy, the user's memory holding the scene twice for a build that may not come.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace orvelle::data {

// The blocks behind MeshList, in bytes.
class MeshListStorage {
public:
    // A mapping holds at least this many bytes (its room, not its pages): a capacity from
    // it on is a mapping's.
    static constexpr std::size_t MappedFrom = std::size_t{2} << 20;
    // A list grows on the heap up to this many bytes; past them it moves into a mapping.
    static constexpr std::size_t HeapUpTo = std::size_t{512} << 10;

    struct Block {
        void* items = nullptr;
        std::size_t capacity = 0;
        std::size_t ready = 0; // bytes that may be written without asking for room
    };

    // Makes the first `needed` bytes ready, keeping the first `used`. A heap block grows
    // to twice its size as a vector's storage does, up to HeapUpTo; a mapping by half, as
    // moving it copies nothing. Throws std::bad_alloc when no memory is left, the block as it was.
    static void MakeReady(Block& block, std::size_t used, std::size_t needed);
    // A mapping cut down to the whole pages that hold its first `used` bytes; a heap
    // block stays as it is.
    static void Trim(Block& block, std::size_t used) noexcept;
    // Its whole windows of pages kept for later lists, the rest given back.
    static void Release(Block& block) noexcept;
    // Every page given back to the system, none kept.
    static void GiveBack(Block& block) noexcept;

    // Kept pages come to at most this many bytes, about the lists of a model of two
    // million triangles; pages past it are given back at once.
    static constexpr std::size_t KeptAtMost = std::size_t{256} << 20;
    // The bytes of the pages kept for the next lists.
    static std::size_t KeptBytes() noexcept;
    // Every kept page given back to the system.
    static void GiveBackKept() noexcept;
};

template <class T>
class MeshList {
    static_assert(std::is_trivially_copyable_v<T>, "a mesh list holds plain numbers");

public:
    MeshList() = default;
    MeshList(const MeshList&) = delete;
    MeshList& operator=(const MeshList&) = delete;
    MeshList(MeshList&& other) noexcept { Take(other); }
    MeshList& operator=(MeshList&& other) noexcept {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~MeshList() { Free(); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return block_.capacity / sizeof(T); }
    bool empty() const { return size_ == 0; }
    T* data() { return Items(); }
    const T* data() const { return Items(); }
    const T* begin() const { return Items(); }
    const T* end() const { return Items() + size_; }
    const T& operator[](std::size_t i) const { return Items()[i]; }

    // `count` more items at the end, not yet written; where they start.
    T* Extend(std::size_t count) {
        MakeRoom(count);
        T* at = Items() + size_;
        size_ += count;
        return at;
    }
    // Empty, keeping its storage for what is added next.
    void clear() { size_ = 0; }

    void push_back(T value) {
        MakeRoom(1);
        Items()[size_++] = value;
    }
    void Append3(T a, T b, T c) {
        MakeRoom(3);
        T* at = Items() + size_;
        at[0] = a, at[1] = b, at[2] = c;
        size_ += 3;
    }
    void Append2(T a, T b) {
        MakeRoom(2);
        T* at = Items() + size_;
        at[0] = a, at[1] = b;
        size_ += 2;
    }

    // The room a mapped list grew into and did not use, given back; nothing moves.
    void GiveBackRoom() noexcept { MeshListStorage::Trim(block_, size_ * sizeof(T)); }

    // Empty, its pages kept for the lists that grow next.
    void Free() noexcept {
        MeshListStorage::Release(block_);
        size_ = 0;
    }
    // Empty, its pages given back to the system: for a list whose items live on elsewhere.
    void GiveBack() noexcept {
        MeshListStorage::GiveBack(block_);
        size_ = 0;
    }

private:
    T* Items() const { return static_cast<T*>(block_.items); }

    void MakeRoom(std::size_t more) {
        if (block_.ready / sizeof(T) - size_ >= more) return;
        MeshListStorage::MakeReady(block_, size_ * sizeof(T), (size_ + more) * sizeof(T));
    }

    void Take(MeshList& other) noexcept {
        block_ = std::exchange(other.block_, {});
        size_ = std::exchange(other.size_, 0);
    }

    MeshListStorage::Block block_;
    std::size_t size_ = 0;
};

} // namespace orvelle::data

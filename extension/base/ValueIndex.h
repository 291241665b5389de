#pragma once
// Ruby values numbered 0, 1, 2, ... in the order they are first met, by identity; the
// numbers index a caller's own list of what it keeps per value (a walk's visits of each
// collection). The values sit in one open table, probed slot after slot and grown to
// twice its size at half full, so a look-up reads one or two neighbouring slots however
// many values are numbered. A node-based map of a hundred thousand values (a model of
// that many groups) costs each look-up, a hit too, two or three cache misses: its
// bucket, the node before the one sought, the node itself.
//
// The caller keeps each value alive (and where it is) for as long as it is numbered.

#include <ruby.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class ValueIndex {
public:
    struct Entry {
        std::size_t number;
        bool first; // met for the first time: the number is new
    };

    // The value's number, given it when first met. Never Qundef: it marks empty slots.
    Entry Insert(VALUE value);
    std::size_t Size() const { return size_; }

private:
    struct Slot {
        VALUE value;
        std::size_t number;
    };

    std::size_t Home(VALUE value) const {
        // Heap values are 8-aligned addresses: the multiplier spreads the bits above.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(value) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow();

    std::vector<Slot> slots_; // empty slots hold Qundef
    std::size_t size_ = 0;
    int shift_ = 64;
};

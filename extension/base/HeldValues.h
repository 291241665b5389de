#pragma once
// Ruby values held for as long as one piece of work runs (a scene walk holds every
// collection and definition it meets), side by side in one list that the owner marks at
// every collection. A value costs one word here; in a value cell of its own it costs a
// holder, a cell and a node of the ordered set every collection walks, blocks scattered
// over the heap, which a walk of a hundred thousand groups pays for in cache misses.

#include "IMark.h"
#include "IMarkList.h"

#include <ruby.h>

#include <cstddef>
#include <vector>

class HeldValues : public orvelle::iface::IMark {
public:
    explicit HeldValues(orvelle::iface::IMarkList* owner);
    HeldValues(const HeldValues&) = delete;
    HeldValues& operator=(const HeldValues&) = delete;
    ~HeldValues() override;

    // Held until this list goes; an immediate needs no holding.
    void Hold(VALUE value) {
        if (!RB_SPECIAL_CONST_P(value)) values_.push_back(value);
    }
    std::size_t Count() const { return values_.size(); }

    // Marks (and so pins against compaction) every value held: a caller may key its
    // tables by a held value's address.
    void Mark() override;

private:
    orvelle::iface::IMarkList* owner_;
    std::vector<VALUE> values_;
};

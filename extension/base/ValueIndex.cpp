/*
 * Inserts by linear probing from the hashed home slot and grows before any insertion that would
 * fill more than half the table.
 */
#include "ValueIndex.h"

#include <utility>

ValueIndex::Entry ValueIndex::Insert(VALUE value) {
    // An empty table grows to 16 slots. 16 slots hold at most 8 values, so a ninth value doubles
    // the table to 32.
    if (2 * (size_ + 1) > slots_.size()) Grow();
    const std::size_t last = slots_.size() - 1;
    for (std::size_t at = Home(value);; at = (at + 1) & last) {
        Slot& slot = slots_[at];
        if (slot.value == value) return {slot.number, false};
        if (slot.value == Qundef) {
            slot = {value, size_};
            return {size_++, true};
        }
    }
}

void ValueIndex::Grow() {
    const std::size_t count = slots_.empty() ? 16 : 2 * slots_.size();
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(count, Slot{Qundef, 0}));
    shift_ = 64;
    // The shift becomes 64 minus log2 of the slot count (60 for 16), so Home keeps the top bits
    // and lands in the table.
    for (std::size_t n = count; n > 1; n /= 2) --shift_;
    const std::size_t last = count - 1;
    for (const Slot& slot : old) {
        if (slot.value == Qundef) continue;
        std::size_t at = Home(slot.value);
        while (slots_[at].value != Qundef) at = (at + 1) & last;
        slots_[at] = slot;
    }
}

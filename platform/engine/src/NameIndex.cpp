/*
 * Maps each name to the first index that held it, using an open-addressed table of hashes beside a
 * list of the names. Add grows the table before it could pass half full, which keeps SlotOf's
 * probe ending on an empty slot. Find and Unused both read through SlotOf, and Clear empties
 * everything, including the remembered numbers.
 */
#include "NameIndex.h"

#include <functional>

namespace kt {

namespace {

std::uint64_t HashOf(const std::string& name) {
    return std::hash<std::string>()(name);
}

} // namespace

std::size_t NameIndex::SlotOf(const std::string& name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (slots_[i].named >= 0 && (slots_[i].hash != hash || names_[slots_[i].named].name != name)) i = (i + 1) & mask;
    return i;
}

void NameIndex::Grow() {
    std::vector<Slot> old = std::move(slots_);
    // For example, the 33rd name in a 64-slot table needs 66 > 64, so the table grows to 128
    // slots.
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.named < 0) continue;
        std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
        while (slots_[i].named >= 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

int NameIndex::Find(const std::string& name) const {
    if (slots_.empty()) return -1;
    const Slot& slot = slots_[SlotOf(name, HashOf(name))];
    return slot.named < 0 ? -1 : names_[slot.named].index;
}

void NameIndex::Add(const std::string& name, int index) {
    if (2 * (names_.size() + 1) > slots_.size()) Grow();
    const std::uint64_t hash = HashOf(name);
    Slot& slot = slots_[SlotOf(name, hash)];
    // Adding a name again keeps the first index and ignores the later one.
    if (slot.named >= 0) return; // an earlier object holds the name
    names_.push_back({name, index});
    slot = {hash, static_cast<std::int32_t>(names_.size() - 1)};
}

void NameIndex::Clear() {
    names_.clear();
    slots_.clear();
    nextNumber_.clear();
}

std::string NameIndex::Unused(const std::string& name) {
    if (Find(name) < 0) return name;
    int& next = nextNumber_.try_emplace(name, 2).first->second;
    while (Find(name + std::to_string(next)) >= 0) ++next;
    return name + std::to_string(next);
}

} // namespace kt

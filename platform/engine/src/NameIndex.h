// The first index of each name in a list of named scene objects, and how far the
// numbered copies of a name run: finding an object, or a name no object holds, costs
// the same however many objects the scene holds or share one name.
//
// A scene of a hundred thousand models is looked up a few times for each model added.
// The index is a flat table of the names' hashes beside the names in the order they
// came, so a look touches one slot and, on a matching hash, one name, and growing the
// table moves the slots without reading a name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kt {

class NameIndex {
public:
    // The first index holding the name, -1 when none does.
    int Find(const std::string& name) const;
    // An object named `name` was appended at `index`.
    void Add(const std::string& name, int index);
    // Forgets every name, before the list is indexed again in order.
    void Clear();
    // The name when no object holds it, else the name followed by the first number
    // from 2 that makes one no object holds.
    std::string Unused(const std::string& name);

private:
    struct Named {
        std::string name;
        int index;
    };
    struct Slot {
        std::uint64_t hash = 0;
        std::int32_t named = -1; // into names_, -1 for an empty slot
    };

    // The slot holding the name, or the empty slot where it would go.
    std::size_t SlotOf(const std::string& name, std::uint64_t hash) const;
    void Grow();

    std::vector<Named> names_; // the first holder of each name, in the order added
    std::vector<Slot> slots_;  // open addressing, at most half full
    // Numbers below these are taken for the name; names are only added between clears.
    std::unordered_map<std::string, int> nextNumber_;
};

} // namespace kt

// The first index of each name in a list of named scene objects, and how far the
// numbered copies of a name run: finding an object, or a name no object holds, costs
// the same however many objects the scene holds or share one name.
#pragma once
#include <string>
#include <unordered_map>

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
    std::unordered_map<std::string, int> first_;
    // Numbers below these are taken for the name; names are only added between clears.
    std::unordered_map<std::string, int> nextNumber_;
};

} // namespace kt

#include "NameIndex.h"

namespace kt {

int NameIndex::Find(const std::string& name) const {
    const auto found = first_.find(name);
    return found == first_.end() ? -1 : found->second;
}

void NameIndex::Add(const std::string& name, int index) {
    first_.emplace(name, index);
}

void NameIndex::Clear() {
    first_.clear();
    nextNumber_.clear();
}

std::string NameIndex::Unused(const std::string& name) {
    if (Find(name) < 0) return name;
    int& next = nextNumber_.try_emplace(name, 2).first->second;
    while (Find(name + std::to_string(next)) >= 0) ++next;
    return name + std::to_string(next);
}

} // namespace kt

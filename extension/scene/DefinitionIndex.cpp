#include "DefinitionIndex.h"

#include <algorithm>

namespace orvelle::thea {

DefinitionIndex::DefinitionIndex(std::span<const std::optional<std::int32_t>> ids) {
    entries_.reserve(ids.size());
    for (std::size_t position = 0; position < ids.size(); ++position)
        if (const auto& id = ids[position]) entries_.push_back({*id, position});
    const auto before = [](const Entry& a, const Entry& b) {
        return a.id != b.id ? a.id < b.id : a.position < b.position;
    };
    // A build lists its definitions in the host's order, which is mostly the order of
    // their ids already.
    if (!std::is_sorted(entries_.begin(), entries_.end(), before)) std::sort(entries_.begin(), entries_.end(), before);
    // A damaged model may give two definitions one id: the first listed is the one placed.
    entries_.erase(
        std::unique(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.id == b.id; }),
        entries_.end());
}

std::size_t DefinitionIndex::PositionOf(std::int32_t id) const {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), id,
                                        [](const Entry& entry, std::int32_t value) { return entry.id < value; });
    return found != entries_.end() && found->id == id ? found->position : kNone;
}

} // namespace orvelle::thea

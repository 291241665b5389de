#pragma once
// The definitions of one build found by their host ids: one sorted array made once a
// walk, where a table of nodes cost an allocation (and later a free) a definition. It
// knows the definitions by their ids and positions alone, so the definitions' model,
// which walks through it, is not needed to build it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvelle::thea {

class DefinitionIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The ids of a build's definitions in the order they are listed; a definition without one is not found.
    explicit DefinitionIndex(std::span<const std::optional<std::int32_t>> ids);

    // The position in the list of the first definition with that id, or kNone.
    std::size_t PositionOf(std::int32_t id) const;

private:
    struct Entry {
        std::int32_t id;
        std::size_t position;
    };
    std::vector<Entry> entries_; // by id, then by position
};

} // namespace orvelle::thea

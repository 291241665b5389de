#pragma once
// The definitions of one build found by their host ids: one sorted array made once a
// walk, where a table of nodes cost an allocation (and later a free) a definition.

#include "theaDefModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvelle::thea {

class DefinitionIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit DefinitionIndex(const DefinitionModels& definitions);

    // The position in the list of the first definition with that id, or kNone.
    std::size_t PositionOf(std::int32_t id) const;
    theaDefModel* Find(std::int32_t id) const;

private:
    struct Entry {
        std::int32_t id;
        std::size_t position;
    };
    const DefinitionModels& definitions_;
    std::vector<Entry> entries_; // by id, then by position
};

} // namespace orvelle::thea

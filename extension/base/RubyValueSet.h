#pragma once
// The value cells of one holder of Ruby values. A cell is a separately allocated word
// holding one Ruby value; the holder's owner marks every cell of the set during each
// garbage collection, so a value is kept alive exactly while a cell holds it.

#include <ruby.h>

#include <cstddef>
#include <set>

class RubyValueSet {
public:
    RubyValueSet() = default;
    RubyValueSet(const RubyValueSet&) = delete;
    RubyValueSet& operator=(const RubyValueSet&) = delete;

    std::size_t CellCount() const { return cells_.size(); }

private:
    friend VALUE* AcquireRubyCell(RubyValueSet* set);
    friend void ReleaseRubyCell(RubyValueSet* set, VALUE* cell);
    friend void MarkRubyCells(const RubyValueSet* set);

    std::set<VALUE*> cells_; // ordered by address
};

// A new cell holding false, inserted into the set.
VALUE* AcquireRubyCell(RubyValueSet* set);
// Removes the cell from the set when it is there and frees it in any case.
void ReleaseRubyCell(RubyValueSet* set, VALUE* cell);
// Marks (and so pins against compaction) every cell's value that lives on the heap.
void MarkRubyCells(const RubyValueSet* set);

#include "RubyValueSet.h"

VALUE* AcquireRubyCell(RubyValueSet* set) {
    auto cell = new VALUE(Qfalse);
    try {
        set->cells_.insert(cell);
    } catch (...) {
        delete cell;
        throw;
    }
    return cell;
}

void ReleaseRubyCell(RubyValueSet* set, VALUE* cell) {
    if (set) set->cells_.erase(cell);
    delete cell;
}

void MarkRubyCells(const RubyValueSet* set) {
    for (VALUE* cell : set->cells_) {
        // Immediates (false, true, nil, Fixnums, flonums, static symbols) need no marking.
        // Dynamic symbols live on the heap and are marked like any other object.
        // rb_gc_mark pins the object, so compaction never moves a value under a cell.
        if (!RB_SPECIAL_CONST_P(*cell)) rb_gc_mark(*cell);
    }
}

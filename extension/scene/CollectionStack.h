#pragma once
// The walkers' skeleton: entity collections walked one inside the other, the collections
// being walked kept on the heap, not as calls. Groups may nest as deep as the model makes
// them, far deeper than the machine stack would hold as recursion.
//
// A collection already being walked is not entered again: a component that places
// itself (directly or through others) would otherwise be walked without end; its inner
// placement is skipped instead.

#include "GuiEntry.h"

#include <ruby.h>

#include <deque>
#include <unordered_set>
#include <utility>

namespace orvelle::ruby::walk {

// `Frame` is what a walker keeps of one collection being walked.
template <class Frame>
class CollectionStack {
public:
    CollectionStack() : held_(rb_ary_new()) { rb_gc_register_address(&held_); }
    ~CollectionStack() { rb_gc_unregister_address(&held_); }
    CollectionStack(const CollectionStack&) = delete;
    CollectionStack& operator=(const CollectionStack&) = delete;

    // Starts walking the collection in a frame made of `arguments`, on top of the
    // others; null, and nothing started, when it is being walked already.
    template <class... Arguments>
    Frame* Enter(VALUE collection, Arguments&&... arguments) {
        if (!path_.insert(collection).second) {
            ReportLogLine("A component places itself; the inner placement is skipped.");
            return nullptr;
        }
        return &entries_.emplace_back(collection, RARRAY_LEN(held_), std::forward<Arguments>(arguments)...).frame;
    }

    // Walks until every collection entered is left: the walker's `bool Advance(Frame&)`
    // takes the top frame's next element (which may enter a collection above it) and
    // answers false once there is none; its `void Leave(Frame&)` then sees the frame
    // before it goes.
    template <class Walker>
    void Run(Walker& walker) {
        while (!entries_.empty()) {
            Frame& top = entries_.back().frame;
            if (walker.Advance(top)) continue;
            walker.Leave(top);
            Pop();
        }
    }

    // Holds a host value for as long as the top frame is walked; where it is held.
    long Hold(VALUE value) {
        rb_ary_push(held_, value);
        return RARRAY_LEN(held_) - 1;
    }
    // A value held, read from where it is held: that stays right should the collector
    // move it.
    VALUE Held(long at) const { return RARRAY_AREF(held_, at); }

    // The top frame, or null when none is walked.
    Frame* Top() { return entries_.empty() ? nullptr : &entries_.back().frame; }
    // The frame below the top one, or null.
    Frame* BelowTop() { return entries_.size() < 2 ? nullptr : &entries_[entries_.size() - 2].frame; }

private:
    struct Entry {
        template <class... Arguments>
        Entry(VALUE collection, long held, Arguments&&... arguments)
            : collection(collection), held(held), frame(std::forward<Arguments>(arguments)...) {}
        VALUE collection;
        long held; // the values held below this frame's
        Frame frame;
    };

    void Pop() {
        const Entry& entry = entries_.back();
        path_.erase(entry.collection);
        while (RARRAY_LEN(held_) > entry.held) rb_ary_pop(held_);
        entries_.pop_back();
    }

    std::unordered_set<VALUE> path_; // the collections being walked
    std::deque<Entry> entries_;      // the same, outermost first
    VALUE held_;
};

} // namespace orvelle::ruby::walk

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

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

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
        if (Walked(collection)) {
            ReportLogLine("A component places itself; the inner placement is skipped.");
            return nullptr;
        }
        if (depth_ >= kNear) deep_.insert(collection);
        if (depth_ == entries_.size()) entries_.push_back(std::make_unique<std::optional<Entry>>());
        std::optional<Entry>& entry = *entries_[depth_++];
        entry.emplace(collection, RARRAY_LEN(held_), std::forward<Arguments>(arguments)...);
        return &entry->frame;
    }

    // Walks until every collection entered is left: the walker's `bool Advance(Frame&)`
    // takes the top frame's next element (which may enter a collection above it) and
    // answers false once there is none; its `void Leave(Frame&)` then sees the frame
    // before it goes.
    template <class Walker>
    void Run(Walker& walker) {
        while (depth_ > 0) {
            Frame& top = At(depth_ - 1).frame;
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
    Frame* Top() { return depth_ == 0 ? nullptr : &At(depth_ - 1).frame; }
    // The frame below the top one, or null.
    Frame* BelowTop() { return depth_ < 2 ? nullptr : &At(depth_ - 2).frame; }

private:
    struct Entry {
        template <class... Arguments>
        Entry(VALUE collection, long held, Arguments&&... arguments)
            : collection(collection), held(held), frame(std::forward<Arguments>(arguments)...) {}
        VALUE collection;
        long held; // the values held below this frame's
        Frame frame;
    };

    // The collections of the frames this deep and deeper are looked up in a table; those
    // of the frames above them, as a model's few levels of groups and components, by a
    // look at each, which costs less than a table's entry made and taken back per frame.
    static constexpr std::size_t kNear = 16;

    Entry& At(std::size_t depth) { return **entries_[depth]; }

    bool Walked(VALUE collection) {
        for (std::size_t d = 0; d < depth_ && d < kNear; ++d)
            if (At(d).collection == collection) return true;
        return depth_ > kNear && deep_.count(collection) > 0;
    }

    void Pop() {
        std::optional<Entry>& entry = *entries_[--depth_];
        if (depth_ >= kNear) deep_.erase(entry->collection);
        while (RARRAY_LEN(held_) > entry->held) rb_ary_pop(held_);
        entry.reset();
    }

    std::unordered_set<VALUE> deep_; // the collections being walked from kNear deep on
    // The frames being walked, outermost first, the first `depth_` of them in use; each
    // where it was made for as long as it is walked, its room kept for the next frame that
    // deep.
    std::vector<std::unique_ptr<std::optional<Entry>>> entries_;
    std::size_t depth_ = 0;
    VALUE held_;
};

} // namespace orvelle::ruby::walk

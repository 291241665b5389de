#pragma once
// The holders registered with an owner, in registration order. A large build registers
// a few holders per component definition and lets each go in turn: adding or removing
// one takes a look into a flat table and touches no other holder, and every collection
// walks the holders in one array rather than along a chain of separately allocated nodes.

#include "IMark.h"

#include <cstddef>
#include <vector>

class MarkRegistry {
public:
    // Appends the holder, also when it is registered already.
    void Add(orvelle::iface::IMark* mark);
    // Removes the holder's earliest entry; the others keep their order. A holder not
    // registered leaves the registry as it was.
    void Remove(orvelle::iface::IMark* mark);
    // Marks every registered holder in registration order.
    void MarkEach() const;
    std::size_t Size() const { return live_; }

private:
    struct Slot {
        orvelle::iface::IMark* mark = nullptr;
        std::size_t place = 0; // in order_
    };

    std::size_t Home(const orvelle::iface::IMark* mark) const;
    void Insert(orvelle::iface::IMark* mark, std::size_t place);
    void Erase(std::size_t slot);
    // Sizes the table for `count` entries and enters every live holder again; with
    // `compact`, order_ loses its gaps first.
    void Rebuild(std::size_t count, bool compact);

    std::vector<orvelle::iface::IMark*> order_; // null where a holder left
    std::vector<Slot> slots_;                   // open addressing, at most half full
    std::size_t live_ = 0;
    unsigned bits_ = 0;
};

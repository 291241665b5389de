#include "MarkRegistry.h"

#include <cstdint>

using orvelle::iface::IMark;

namespace {

constexpr unsigned kFirstBits = 6;
// Gaps are closed once they outnumber the holders, so order_ stays within twice them.
constexpr std::size_t kGapsKeptAtMost = 64;

} // namespace

std::size_t MarkRegistry::Home(const IMark* mark) const {
    // Holders are at least 16-byte aligned; the multiplication spreads the other bits.
    const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(mark) >> 4);
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

void MarkRegistry::Insert(IMark* mark, std::size_t place) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(mark);
    while (slots_[i].mark) i = (i + 1) & mask;
    slots_[i] = {mark, place};
}

void MarkRegistry::Rebuild(std::size_t count, bool compact) {
    if (compact) {
        std::size_t kept = 0;
        for (IMark* mark : order_)
            if (mark) order_[kept++] = mark;
        order_.resize(kept);
    }
    bits_ = kFirstBits;
    while ((std::size_t{1} << bits_) < 2 * count) ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    for (std::size_t place = 0; place < order_.size(); ++place)
        if (order_[place]) Insert(order_[place], place);
}

void MarkRegistry::Add(IMark* mark) {
    if (!mark) return;
    if (2 * (live_ + 1) > slots_.size()) Rebuild(slots_.empty() ? 1 : slots_.size(), false); // doubles
    order_.push_back(mark);
    Insert(mark, order_.size() - 1);
    ++live_;
}

// Backward-shift deletion: the entries after the slot that would no longer be found
// from their home move up, so a look ends at the first empty slot as before.
void MarkRegistry::Erase(std::size_t slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & mask; slots_[next].mark; next = (next + 1) & mask) {
        const std::size_t home = Home(slots_[next].mark);
        const bool between = hole <= next ? hole < home && home <= next : hole < home || home <= next;
        if (between) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole] = Slot{};
}

void MarkRegistry::Remove(IMark* mark) {
    if (!mark || slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t found = slots_.size();
    for (std::size_t i = Home(mark); slots_[i].mark; i = (i + 1) & mask)
        if (slots_[i].mark == mark && (found == slots_.size() || slots_[i].place < slots_[found].place)) found = i;
    if (found == slots_.size()) return;
    order_[slots_[found].place] = nullptr;
    Erase(found);
    --live_;
    while (!order_.empty() && !order_.back()) order_.pop_back();
    const std::size_t gaps = order_.size() - live_;
    if (gaps > kGapsKeptAtMost && gaps > live_) Rebuild(live_, true);
}

void MarkRegistry::MarkEach() const {
    for (IMark* mark : order_)
        if (mark) mark->Mark();
}

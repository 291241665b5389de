// The holders an owner marks: registration order survives removals from anywhere, the
// registry's growth and the closing of the gaps removals leave.
#include "MarkRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Records the order it was marked in.
struct Holder : orvelle::iface::IMark {
    Holder(std::vector<int>& log, int id) : log(log), id(id) {}
    void Mark() override { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

struct Registry : testing::Test {
    std::vector<int> Marked() {
        log.clear();
        registry.MarkEach();
        return log;
    }
    std::vector<int> log;
    MarkRegistry registry;
};

// Thousands of holders, two of every three removed from the front, the back and the
// middle, then as many added again: the survivors and the newcomers are marked in the
// order they came, after each step.
TEST_F(Registry, KeepsRegistrationOrderThroughRemovalsAndGrowth) {
    constexpr int kCount = 3000;
    std::vector<std::unique_ptr<Holder>> holders;
    for (int id = 0; id < 2 * kCount; ++id) holders.push_back(std::make_unique<Holder>(log, id));
    std::vector<int> expected;
    for (int id = 0; id < kCount; ++id) {
        registry.Add(holders[id].get());
        expected.push_back(id);
    }
    EXPECT_EQ(Marked(), expected);
    // Front to back for the ones left by 1, back to front for the ones left by 2.
    for (int id = 0; id < kCount; ++id)
        if (id % 3 == 1) registry.Remove(holders[id].get());
    for (int id = kCount - 1; id >= 0; --id)
        if (id % 3 == 2) registry.Remove(holders[id].get());
    std::erase_if(expected, [](int id) { return id % 3 != 0; });
    EXPECT_EQ(registry.Size(), expected.size());
    EXPECT_EQ(Marked(), expected);
    for (int id = kCount; id < 2 * kCount; ++id) {
        registry.Add(holders[id].get());
        expected.push_back(id);
    }
    EXPECT_EQ(Marked(), expected);
    for (int id : expected) registry.Remove(holders[id].get());
    EXPECT_EQ(registry.Size(), 0u);
    EXPECT_EQ(Marked(), std::vector<int>{});
}

// A holder registered twice leaves by its earlier entry first; one never registered,
// or already gone, changes nothing.
TEST_F(Registry, RemovesTheEarliestEntryAndIgnoresStrangers) {
    Holder a(log, 1), b(log, 2), stranger(log, 9);
    registry.Add(&a);
    registry.Add(&b);
    registry.Add(&a);
    registry.Remove(&stranger);
    EXPECT_EQ(Marked(), (std::vector<int>{1, 2, 1}));
    registry.Remove(&a);
    EXPECT_EQ(Marked(), (std::vector<int>{2, 1}));
    registry.Remove(&a);
    registry.Remove(&a);
    EXPECT_EQ(Marked(), (std::vector<int>{2}));
    EXPECT_EQ(registry.Size(), 1u);
}

} // namespace

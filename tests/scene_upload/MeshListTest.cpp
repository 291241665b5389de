#include "MeshList.h"
#include "dataModelMat.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <utility>
#include <vector>

using orvelle::data::MeshList;
using orvelle::data::MeshListStorage;

namespace {

// Items enough to cross from the heap into a mapping and to move that mapping several
// times over.
constexpr std::size_t ManyBytes = 9 * MeshListStorage::MappedFrom + 12345;

template <class T>
T Pattern(std::size_t i) {
    return static_cast<T>(i % 251 + i / 7);
}

// Every item where it was written, whatever the list's growth moved.
template <class T>
::testing::AssertionResult HoldsPattern(const MeshList<T>& list, std::size_t count) {
    if (list.size() != count) return ::testing::AssertionFailure() << "size " << list.size() << " not " << count;
    for (std::size_t i = 0; i < count; ++i)
        if (list[i] != Pattern<T>(i)) return ::testing::AssertionFailure() << "item " << i << " changed";
    return ::testing::AssertionSuccess();
}

TEST(MeshList, ItemsSurviveEveryGrowthAndTheListFreesAndGrowsAgain) {
    MeshList<std::uint8_t> marks;
    MeshList<float> points;
    MeshList<std::int32_t> corners;
    MeshList<double> read; // written in place, a face's room at a time
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < ManyBytes; ++i) marks.push_back(Pattern<std::uint8_t>(i));
        for (std::size_t i = 0; i + 3 <= ManyBytes / sizeof(float); i += 3)
            points.Append3(Pattern<float>(i), Pattern<float>(i + 1), Pattern<float>(i + 2));
        for (std::size_t i = 0; i + 2 <= ManyBytes / sizeof(std::int32_t); i += 2)
            corners.Append2(Pattern<std::int32_t>(i), Pattern<std::int32_t>(i + 1));
        EXPECT_TRUE(HoldsPattern(marks, ManyBytes)) << "round " << round;
        EXPECT_TRUE(HoldsPattern(points, ManyBytes / sizeof(float) / 3 * 3)) << "round " << round;
        EXPECT_TRUE(HoldsPattern(corners, ManyBytes / sizeof(std::int32_t) / 2 * 2)) << "round " << round;
        const std::size_t doubles = ManyBytes / sizeof(double) / 7 * 7;
        for (std::size_t i = 0; i < doubles; i += 7) {
            double* at = read.Extend(7);
            for (std::size_t k = 0; k < 7; ++k) at[k] = Pattern<double>(i + k);
        }
        EXPECT_TRUE(HoldsPattern(read, doubles)) << "round " << round;
        const std::size_t room = read.capacity();
        read.clear();
        EXPECT_EQ(read.capacity(), room) << "a cleared list keeps its room for what comes next";
        *read.Extend(1) = Pattern<double>(0);
        EXPECT_TRUE(HoldsPattern(read, 1));
        marks.Free(), points.Free(), corners.Free(), read.Free();
        EXPECT_EQ(marks.size() + marks.capacity() + points.capacity() + corners.capacity(), 0u);
        EXPECT_EQ(points.begin(), points.end());
    }
}

TEST(MeshList, AMovedListTakesTheItemsAndLeavesNothingBehind) {
    for (std::size_t count : {std::size_t{5}, ManyBytes}) {
        MeshList<std::uint8_t> from, to;
        for (std::size_t i = 0; i < count; ++i) from.push_back(Pattern<std::uint8_t>(i));
        to.push_back(1);
        to = std::move(from);
        EXPECT_TRUE(HoldsPattern(to, count)) << count;
        EXPECT_EQ(from.size() + from.capacity(), 0u) << count;
        MeshList<std::uint8_t> built(std::move(to));
        EXPECT_TRUE(HoldsPattern(built, count)) << count;
        EXPECT_EQ(to.capacity(), 0u) << count;
    }
}

// A large model's list copies its items only while it is small: past HeapUpTo it moves
// into a mapping, whose growth moves pages, so its first megabytes are not copied again
// into fresh memory at every doubling (at a million triangles those copies were a
// twentieth of the build). A list of a small model stays on the heap.
TEST(MeshList, AListLeavesTheHeapOnceItPassesASmallModelsSize) {
    MeshList<std::uint8_t> list;
    while (list.size() < MeshListStorage::HeapUpTo) list.push_back(Pattern<std::uint8_t>(list.size()));
    EXPECT_LT(list.capacity(), MeshListStorage::MappedFrom) << "a small model's list stays on the heap";
    list.push_back(Pattern<std::uint8_t>(list.size()));
    EXPECT_GE(list.capacity(), MeshListStorage::MappedFrom) << "past the heap's share the list is a mapping";
    const std::size_t items = 3 * MeshListStorage::MappedFrom;
    while (list.size() < items) list.push_back(Pattern<std::uint8_t>(list.size()));
    EXPECT_TRUE(HoldsPattern(list, items));
}

// A bucket holds no more room than a doubling list would below a couple of megabytes,
// and past them at most half its size and one window more while it grows (a list that
// doubles there holds up to twice its size, at a million triangles a hundred megabytes
// unused), and its pages alone once it is complete.
TEST(MeshList, ABucketsListsHoldLittleMoreThanTheirItems) {
    orvelle::data::dataModelMat bucket;
    const std::size_t window = MeshListStorage::MappedFrom / sizeof(float);
    std::size_t worstHeap = 0, worstMapped = 0;
    for (std::int32_t i = 0; i < 1'500'000; ++i) {
        bucket.AddVertex(1, 2, 3);
        const std::size_t size = bucket.Vertices().size(), capacity = bucket.Vertices().capacity();
        if (capacity < window)
            worstHeap = std::max(worstHeap, capacity * 100 / size);
        else
            worstMapped = std::max(worstMapped, (capacity - window) * 100 / size);
    }
    EXPECT_LE(worstHeap, 200u) << "per cent of the items held below the mapping";
    EXPECT_LE(worstMapped, 150u) << "per cent of the items held past one window";

    // Complete, the bucket keeps only the pages its items fill.
    for (std::int32_t i = 0; i < 1000; ++i) bucket.AddTriangle(i, i, i);
    const std::size_t heapRoom = bucket.Triangles().capacity();
    bucket.GiveBackRoom();
    const auto& vertices = bucket.Vertices();
    EXPECT_LT((vertices.capacity() - vertices.size()) * sizeof(float), std::size_t{4096});
    EXPECT_EQ(vertices.size(), 4'500'000u);
    EXPECT_EQ(vertices[0], 1.f);
    EXPECT_EQ(vertices[4'499'999], 3.f);
    EXPECT_EQ(bucket.Triangles().capacity(), heapRoom) << "a heap list stays as a vector would";
    bucket.AddVertex(4, 5, 6);
    EXPECT_EQ(vertices[4'500'002], 6.f) << "a trimmed list grows again";
}

// Whether [at, at + bytes) is still mapped in this process.
bool Mapped(const void* at, std::size_t bytes) {
    std::vector<unsigned char> pages(bytes / 4096 + 2);
    const auto page = reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t{4095};
    return mincore(reinterpret_cast<void*>(page), bytes, pages.data()) == 0 || errno != ENOMEM;
}

long FaultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Fills a list a face's worth of items at a time up to `bytes`; answers the page faults
// taken past the heap.
long FacesFaultsToFill(MeshList<std::uint8_t>& list, std::size_t bytes) {
    constexpr std::size_t face = 4096 + 17;
    while (list.size() < MeshListStorage::MappedFrom / 2) list.push_back(Pattern<std::uint8_t>(list.size()));
    const long before = FaultsSoFar();
    while (list.size() < bytes) {
        const std::size_t at = list.size();
        std::uint8_t* items = list.Extend(face);
        for (std::size_t k = 0; k < face; ++k) items[k] = Pattern<std::uint8_t>(at + k);
    }
    return FaultsSoFar() - before;
}

// A model built again lists about as much as the last time: its lists then take the
// pages the last build's lists gave back, whatever sizes those lists had, instead of
// fresh ones; a million-triangle model's lists (tens of megabytes) among them.
TEST(MeshList, GivenBackPagesServeTheNextListsUpToABound) {
    for (const std::size_t bytes : {3 * MeshListStorage::MappedFrom, std::size_t{48} << 20}) {
        MeshListStorage::GiveBackKept();
        long faults[3] = {};
        std::size_t taken[3] = {};
        for (int round = 0; round < 3; ++round) {
            const std::size_t keptBefore = MeshListStorage::KeptBytes();
            // Two lists that share the pages of the two before.
            MeshList<std::uint8_t> list, other;
            faults[round] = FacesFaultsToFill(list, bytes / 2) + FacesFaultsToFill(other, bytes - bytes / 2);
            taken[round] = keptBefore - MeshListStorage::KeptBytes();
            // Pages move between lists a whole window on a window's boundary at a time: a
            // page moved by itself is as costly to write again as a fresh one.
            EXPECT_EQ(taken[round] % MeshListStorage::MappedFrom, 0u) << bytes;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % MeshListStorage::MappedFrom, 0u) << bytes;
            EXPECT_TRUE(HoldsPattern(list, list.size()));
            EXPECT_TRUE(HoldsPattern(other, other.size()));
            list.GiveBackRoom(), other.GiveBackRoom();
        }
        // Each list starts on the heap and lists its first 2 MB there.
        const std::size_t mapped = bytes - 2 * MeshListStorage::MappedFrom;
        EXPECT_EQ(taken[0], 0u) << bytes;
        EXPECT_GE(taken[1], mapped) << bytes << ": bytes of kept pages the second build's lists took";
        EXPECT_GE(taken[2], mapped) << bytes;
        EXPECT_LE(faults[2], faults[0]) << bytes << ": first build " << faults[0] << ", second " << faults[1];
        EXPECT_GE(MeshListStorage::KeptBytes(), mapped) << bytes;
        EXPECT_EQ(MeshListStorage::KeptBytes() % MeshListStorage::MappedFrom, 0u) << bytes;
    }

    // Past the bound the pages go back to the system, as does everything kept on demand.
    const std::size_t kept = MeshListStorage::KeptBytes();
    constexpr std::size_t past = MeshListStorage::KeptAtMost + MeshListStorage::MappedFrom;
    MeshList<std::uint8_t> huge;
    std::memset(huge.Extend(past), 7, past);
    const std::uint8_t* hugeItems = huge.data();
    EXPECT_LE(MeshListStorage::KeptBytes(), kept);
    huge.Free();
    EXPECT_LE(MeshListStorage::KeptBytes(), kept);
    EXPECT_FALSE(Mapped(hugeItems, past));
    MeshListStorage::GiveBackKept();
    EXPECT_EQ(MeshListStorage::KeptBytes(), 0u);
}

// A list the engine holds a copy of gives its pages back to the system; a list freed keeps
// them for the lists that grow after it.
TEST(MeshList, AListGivenBackKeepsNoneOfItsPagesAndAFreedOneKeepsThem) {
    for (const bool givenBack : {true, false}) {
        MeshListStorage::GiveBackKept();
        MeshList<std::uint8_t> list;
        std::memset(list.Extend(ManyBytes), 7, ManyBytes);
        const std::uint8_t* items = list.data();
        givenBack ? list.GiveBack() : list.Free();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(MeshListStorage::KeptBytes() > 0, !givenBack) << "given back " << givenBack;
        EXPECT_EQ(Mapped(items, ManyBytes - MeshListStorage::MappedFrom), !givenBack) << "given back " << givenBack;
    }
    MeshListStorage::GiveBackKept();
}

} // namespace

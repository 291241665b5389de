#include "MeshList.h"
#include "dataModelMat.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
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

// Fills a list with `bytes` of items; answers the page faults taken past the heap (a
// checked build's allocator hands out fresh heap memory every time).
long MappedFaultsToFill(MeshList<std::uint8_t>& list, std::size_t bytes) {
    std::size_t i = 0;
    for (; i < MeshListStorage::MappedFrom / 2; ++i) list.push_back(Pattern<std::uint8_t>(i));
    const long before = FaultsSoFar();
    for (; i < bytes; ++i) list.push_back(Pattern<std::uint8_t>(i));
    return FaultsSoFar() - before;
}

// A model built again lists about as much as the last time: once the sizes its lists
// pass through have been given back, its lists write those pages instead of fresh ones.
TEST(MeshList, GivenBackMappingsServeTheNextListsOfTheirSizeUpToABound) {
    MeshListStorage::GiveBackKept();
    constexpr std::size_t bytes = 3 * MeshListStorage::MappedFrom;
    constexpr long pages = bytes / 4096;
    long faults[3] = {};
    const std::uint8_t* items = nullptr;
    for (long& roundFaults : faults) {
        MeshList<std::uint8_t> list;
        roundFaults = MappedFaultsToFill(list, bytes);
        EXPECT_TRUE(HoldsPattern(list, bytes));
        list.GiveBackRoom();
        items = list.data();
    }
    EXPECT_GE(faults[0], pages / 2);
    EXPECT_LT(faults[2], pages / 8) << "first build " << faults[0] << ", second " << faults[1];
    EXPECT_GE(MeshListStorage::KeptBytes(), bytes);
    EXPECT_TRUE(Mapped(items, bytes)) << "a given-back mapping is kept";

    // Past the bound the mapping goes back to the system, as does everything kept on demand.
    MeshList<std::uint8_t> huge;
    MappedFaultsToFill(huge, MeshListStorage::KeptAtMost);
    const std::uint8_t* hugeItems = huge.data();
    const std::size_t kept = MeshListStorage::KeptBytes();
    huge.Free();
    EXPECT_EQ(MeshListStorage::KeptBytes(), kept);
    EXPECT_FALSE(Mapped(hugeItems, MeshListStorage::KeptAtMost));
    MeshListStorage::GiveBackKept();
    EXPECT_EQ(MeshListStorage::KeptBytes(), 0u);
    EXPECT_FALSE(Mapped(items, bytes));
}

} // namespace

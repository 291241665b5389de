// The rows of a picture spread over threads: every row once, worker numbers
// within the count and never on two threads at once, also for calls made
// from inside a worker and from two threads at the same time.

#include "RowBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Counts each row's visits and checks the worker numbers while running.
struct Tally {
    // Sizes visits to the row count and inUse to the worker count, so a worker number at or past
    // the count is caught by the ASSERT_LT in Visit; every counter starts at zero and every flag
    // at false.
    explicit Tally(std::size_t rows, std::size_t workers) : visits(rows), inUse(workers) {}

    // Called once per band. If exchange(true) returns true, another thread still holds the same
    // worker number. The yield keeps the flag set a little longer, so two threads sharing a number
    // are more likely to overlap and be caught. A failed ASSERT_LT leaves only Visit, not the
    // test.
    void Visit(std::size_t worker, std::size_t first, std::size_t end) {
        ASSERT_LT(worker, inUse.size());
        EXPECT_EQ(inUse[worker].exchange(true), false) << "worker " << worker << " on two threads";
        // Counts the half-open range [first, end); a row that lies in two bands ends at 2, and a
        // row in no band stays at 0.
        for (std::size_t row = first; row < end; ++row) visits[row].fetch_add(1);
        std::this_thread::yield();
        inUse[worker].store(false);
    }

    // Holds only if each row was counted exactly once; with zero rows it is true.
    bool EveryRowOnce() const {
        for (const auto& v : visits)
            if (v.load() != 1) return false;
        return true;
    }

    std::vector<std::atomic<int>> visits;
    std::vector<std::atomic<bool>> inUse;
};

TEST(RowBands, EveryRowOnceOnWorkersWithinTheCount) {
    // Covers more workers than rows (8, 1), a count that doesn't divide evenly (3, 7), many
    // workers (64, 200) and zero rows (4, 0).
    const struct { std::size_t workers, rows; } cases[] = {{1, 10}, {8, 1}, {3, 7}, {8, 1000}, {64, 200}, {4, 0}};
    for (const auto& c : cases) {
        // Whether two threads overlap depends on scheduling, so each case runs 20 times.
        for (int repeat = 0; repeat < 20; ++repeat) {
            Tally tally(c.rows, c.workers);
            ForEachRowBand(c.workers, c.rows,
                           [&](std::size_t w, std::size_t f, std::size_t e) { tally.Visit(w, f, e); });
            EXPECT_TRUE(tally.EveryRowOnce()) << c.workers << " workers, " << c.rows << " rows";
        }
    }
}

TEST(RowBands, CallsFromInsideAWorkerAndFromTwoThreadsFinish) {
    Tally outer(64, 4);
    std::mutex innerLock;
    std::vector<int> innerRows(64 * 16);
    // Each outer worker starts inner calls of its own. After the outer call returns, each of the
    // 64 x 16 cells must hold exactly 1, so every inner call has finished and covered its 16 rows
    // once.
    ForEachRowBand(4, 64, [&](std::size_t w, std::size_t first, std::size_t end) {
        outer.Visit(w, first, end);
        for (std::size_t row = first; row < end; ++row)
            ForEachRowBand(4, 16, [&](std::size_t, std::size_t f, std::size_t e) {
                // The lock serialises the increments made by inner workers on different threads.
                const std::lock_guard lock(innerLock);
                for (std::size_t r = f; r < e; ++r) ++innerRows[row * 16 + r];
            });
    });
    EXPECT_TRUE(outer.EveryRowOnce());
    EXPECT_EQ(std::count(innerRows.begin(), innerRows.end(), 1), 64 * 16);

    // A second thread runs ten calls while the main thread runs its own ten, each with its own
    // Tally, so the two callers must not share worker numbers.
    std::thread other([&] {
        for (int i = 0; i < 10; ++i) {
            Tally t(500, 8);
            ForEachRowBand(8, 500, [&](std::size_t w, std::size_t f, std::size_t e) { t.Visit(w, f, e); });
            EXPECT_TRUE(t.EveryRowOnce());
        }
    });
    for (int i = 0; i < 10; ++i) {
        Tally t(500, 8);
        ForEachRowBand(8, 500, [&](std::size_t w, std::size_t f, std::size_t e) { t.Visit(w, f, e); });
        EXPECT_TRUE(t.EveryRowOnce());
    }
    // Joined before the test ends; destroying a joinable std::thread calls std::terminate.
    other.join();
}

} // namespace

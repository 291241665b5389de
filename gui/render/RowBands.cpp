#include "RowBands.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this many pixels a thread, a thread's start costs a good part of its work.
constexpr std::size_t kPixelsPerBand = 1 << 16;
// Runs of rows a worker takes in turn: enough that a stalled thread holds little.
constexpr std::size_t kRunsPerWorker = 8;

} // namespace

std::size_t RowBandCount(std::size_t rows, std::size_t rowPixels) {
    const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    const std::size_t pixels = rows * rowPixels;
    return std::max<std::size_t>(std::min({cores, rows, pixels / kPixelsPerBand}), 1);
}

void ForEachRowBand(std::size_t workers, std::size_t rows,
                    const std::function<void(std::size_t worker, std::size_t first, std::size_t end)>& work) {
    workers = std::max<std::size_t>(std::min(workers, rows), 1);
    const std::size_t run = std::max<std::size_t>(rows / (workers * kRunsPerWorker), 1);
    std::atomic<std::size_t> next{0};
    auto take = [&](std::size_t worker) {
        for (std::size_t first; (first = next.fetch_add(run, std::memory_order_relaxed)) < rows;)
            work(worker, first, std::min(rows, first + run));
    };
    std::vector<std::jthread> helpers;
    helpers.reserve(workers);
    for (std::size_t worker = 1; worker < workers; ++worker) {
        try {
            helpers.emplace_back(take, worker);
        } catch (const std::system_error&) {
            break; // the threads already started and this one share the rows
        }
    }
    take(0);
    // the helpers join as they go out of scope
}

#include "RowBands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this many pixels a thread, a thread's start costs a good part of its work.
constexpr std::size_t kPixelsPerBand = 1 << 16;
// Runs of rows a worker takes in turn: enough that a stalled thread holds little.
constexpr std::size_t kRunsPerWorker = 8;

using Work = std::function<void(std::size_t worker, std::size_t first, std::size_t end)>;

// One call's rows. Shared with the helpers, which may look at it after the
// call has returned; `work` is only called for a run taken before all rows
// were done, and the call waits for those.
struct Job {
    Job(const Work& work, std::size_t rows, std::size_t run, std::size_t workers)
        : work(work), rows(rows), run(run), workers(workers) {}

    const Work& work;
    const std::size_t rows, run, workers;
    std::atomic<std::size_t> next{0}, done{0};
    std::atomic<std::size_t> joined{1}; // worker numbers handed out; the caller is 0
};

void Take(Job& job, std::size_t worker) {
    if (worker >= job.workers) return;
    for (std::size_t first; (first = job.next.fetch_add(job.run, std::memory_order_relaxed)) < job.rows;) {
        const std::size_t end = std::min(job.rows, first + job.run);
        job.work(worker, first, end);
        if (job.done.fetch_add(end - first, std::memory_order_release) + (end - first) == job.rows)
            job.done.notify_all();
    }
}

// Helper threads kept from one picture to the next: a window refreshing its
// picture would otherwise start and join a thread a core each time, and the
// call would wait for every one of them to be scheduled even when the others
// had done all rows. A caller waits only for the rows.
class Helpers {
public:
    static Helpers& Instance() {
        static Helpers helpers;
        return helpers;
    }

    ~Helpers() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
    }

    // Runs the job with up to its workers - 1 helpers; false (running nothing)
    // when another call holds the helpers, as a call from inside a worker does.
    bool Run(const std::shared_ptr<Job>& job) {
        const std::unique_lock own(busy, std::try_to_lock);
        if (!own.owns_lock()) return false;
        StartUpTo(job->workers - 1);
        {
            const std::lock_guard lock(mutex);
            current = job;
            ++generation;
        }
        wake.notify_all();
        Take(*job, 0);
        for (std::size_t done; (done = job->done.load(std::memory_order_acquire)) < job->rows;)
            job->done.wait(done, std::memory_order_acquire);
        const std::lock_guard lock(mutex);
        current.reset();
        return true;
    }

private:
    void StartUpTo(std::size_t count) {
        while (threads.size() < count) {
            try {
                threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                return; // the threads already started share the rows
            }
        }
    }

    void Serve() {
        std::uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || generation != seen; });
                if (stopping) return;
                seen = generation;
                job = current;
            }
            if (job) Take(*job, job->joined.fetch_add(1, std::memory_order_relaxed));
        }
    }

    std::mutex busy; // held by the call using the helpers
    std::mutex mutex;
    std::condition_variable wake;
    std::shared_ptr<Job> current;
    std::uint64_t generation = 0;
    bool stopping = false;
    std::vector<std::jthread> threads; // last: joined before the rest goes
};

} // namespace

std::size_t RowBandCount(std::size_t rows, std::size_t rowPixels) {
    // Asked once: the library reads it from a file on every call, which costs
    // a small picture's conversion several microseconds.
    static const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    const std::size_t pixels = rows * rowPixels;
    return std::max<std::size_t>(std::min({cores, rows, pixels / kPixelsPerBand}), 1);
}

void ForEachRowBand(std::size_t workers, std::size_t rows, const Work& work) {
    if (rows == 0) return;
    workers = std::max<std::size_t>(std::min(workers, rows), 1);
    const std::size_t run = std::max<std::size_t>(rows / (workers * kRunsPerWorker), 1);
    const auto job = std::make_shared<Job>(work, rows, run, workers);
    if (workers > 1 && Helpers::Instance().Run(job)) return;
    Take(*job, 0);
}

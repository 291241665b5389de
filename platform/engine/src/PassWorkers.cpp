/*
 * Keeps a fixed set of threads that each run every task handed to Run exactly once. Run publishes
 * the task, counts every thread as busy and bumps a generation, all under the mutex. Each thread
 * wakes on a new generation, runs the task outside the lock and counts itself done, keeping the
 * first exception for Run to rethrow.
 */
#include "PassWorkers.h"

#include <utility>

namespace kt {

PassWorkers::PassWorkers(int count, const Start& start) {
    threads_.reserve(static_cast<std::size_t>(count));
    try {
        for (int worker = 0; worker < count; ++worker) threads_.push_back(start([this, worker] { Serve(worker); }));
    } catch (...) {
        // Threads already started must be joined before rethrowing, or their std::thread
        // destructors would terminate the process.
        StopAll();
        throw;
    }
}

PassWorkers::~PassWorkers() {
    StopAll();
}

void PassWorkers::StopAll() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    start_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}

void PassWorkers::Run(const Task& task) {
    std::unique_lock lock(mutex_);
    task_ = &task;
    busy_ = static_cast<int>(threads_.size());
    ++generation_;
    start_.notify_all();
    // With no threads, busy_ is already 0 and Run returns at once.
    done_.wait(lock, [this] { return busy_ == 0; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void PassWorkers::Serve(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        const Task* task;
        {
            std::unique_lock lock(mutex_);
            // quit_ is checked first, so a stop wins over a task the thread has not yet seen.
            start_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            task = task_;
        }
        std::exception_ptr failure;
        try {
            (*task)(worker);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        // Only the first failure is kept; later ones are dropped.
        if (failure && !failure_) failure_ = failure;
        if (--busy_ == 0) done_.notify_one();
    }
}

} // namespace kt

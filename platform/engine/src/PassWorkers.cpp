#include "PassWorkers.h"

#include <utility>

namespace kt {

PassWorkers::PassWorkers(int count, Work work, const Start& start) : work_(std::move(work)) {
    threads_.reserve(static_cast<std::size_t>(count));
    try {
        for (int worker = 0; worker < count; ++worker) threads_.push_back(start([this, worker] { Serve(worker); }));
    } catch (...) {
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

void PassWorkers::Run(int pass) {
    std::unique_lock lock(mutex_);
    pass_ = pass;
    busy_ = static_cast<int>(threads_.size());
    ++generation_;
    start_.notify_all();
    done_.wait(lock, [this] { return busy_ == 0; });
}

void PassWorkers::Serve(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        int pass;
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            pass = pass_;
        }
        work_(worker, pass);
        std::lock_guard lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

} // namespace kt

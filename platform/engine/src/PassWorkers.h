// The render's worker threads, started once for the whole render and handed
// one task after another: the build of the scene's hierarchies, then the
// passes. Starting and joining a thread a core for every pass made each pass
// wait until every new thread had been scheduled, and on a busy machine that
// wait is as long as a pass of a small picture.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kt {

class PassWorkers {
public:
    using Task = std::function<void(int worker)>;
    // Starts a thread that runs the body it is given (it may throw).
    using Start = std::function<std::thread(std::function<void()> body)>;

    // Starts count threads; when one cannot be started, those already started
    // are stopped and joined, and the exception goes on.
    PassWorkers(int count, const Start& start);
    ~PassWorkers();
    PassWorkers(const PassWorkers&) = delete;
    PassWorkers& operator=(const PassWorkers&) = delete;

    int Count() const { return static_cast<int>(threads_.size()); }
    // Runs task(worker) once on every thread; returns when all are done. What a
    // task threw is thrown here (the first, when several did).
    void Run(const Task& task);

private:
    void Serve(int worker);
    void StopAll();

    std::mutex mutex_;
    std::condition_variable start_, done_;
    std::uint64_t generation_ = 0; // one more for every task handed out
    const Task* task_ = nullptr;
    std::exception_ptr failure_;
    int busy_ = 0;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

} // namespace kt

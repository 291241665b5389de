// The render's worker threads, started once for the whole render and handed
// one pass after another. Starting and joining a thread a core for every pass
// made each pass wait until every new thread had been scheduled, and on a busy
// machine that wait is as long as a pass of a small picture.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kt {

class PassWorkers {
public:
    using Work = std::function<void(int worker, int pass)>;
    // Starts a thread that runs the body it is given (it may throw).
    using Start = std::function<std::thread(std::function<void()> body)>;

    // Starts count threads; when one cannot be started, those already started
    // are stopped and joined, and the exception goes on.
    PassWorkers(int count, Work work, const Start& start);
    ~PassWorkers();
    PassWorkers(const PassWorkers&) = delete;
    PassWorkers& operator=(const PassWorkers&) = delete;

    // Runs work(worker, pass) once on every thread; returns when all are done.
    void Run(int pass);

private:
    void Serve(int worker);
    void StopAll();

    Work work_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    std::uint64_t generation_ = 0; // one more for every pass handed out
    int pass_ = 0, busy_ = 0;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

} // namespace kt

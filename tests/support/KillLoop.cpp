/*
 * Runs a crash test for a writer: it forks a child that repeats the write, kills it with SIGKILL
 * at a random moment, reaps it, and asks the test's check about what is left. An anonymous shared
 * mapping holds two counters that the child writes and the parent reads. The parent resets them
 * before each fork and reads them only after waitpid, when the child can no longer change them.
 * The first write runs in the parent, and its time sets how long after the child's first finished
 * write the kill may land.
 */
#include "KillLoop.h"

#include "TestWait.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace orvelle::testkit {
namespace {

// inside is 1 only while a write is running; done counts finished writes.
struct Progress {
    std::atomic<int> done;
    std::atomic<int> inside;
};

// Shared with the children, which write into it while the parent reads.
class SharedProgress {
public:
    // MAP_SHARED with MAP_ANONYMOUS keeps these pages shared across fork, so the parent sees the
    // child's counters; on failure memory holds MAP_FAILED and ok() answers false.
    SharedProgress()
        : memory(::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {}
    ~SharedProgress() {
        if (memory != MAP_FAILED) ::munmap(memory, sizeof(Progress));
    }
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;
    bool ok() const { return memory != MAP_FAILED; }
    Progress& get() { return *static_cast<Progress*>(memory); }

private:
    void* memory;
};

// Never returns, so the forked child never runs the parent's loop; it ends only by the kill.
[[noreturn]] void WriteForever(Progress& progress, const std::function<void(int)>& write) {
    for (int n = 1;; ++n) {
        progress.inside = 1;
        write(n);
        progress.inside = 0;
        ++progress.done;
    }
}

} // namespace

KillTally KillLoop(int kills, unsigned seed, const std::function<void(int)>& write,
                   const std::function<bool(int)>& check) {
    KillTally tally;
    SharedProgress shared;
    // Without the shared counters no round can be judged, so every round counts as failed and
    // kills stays 0.
    if (!shared.ok()) {
        tally.failed = kills;
        return tally;
    }
    const auto start = std::chrono::steady_clock::now();
    write(0);
    // Floored at 50 µs; e.g. a 200 µs first write lets the kill fall 0 to 400000 ns after the
    // wait.
    const auto oneWrite =
        std::max<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start, std::chrono::microseconds(50));
    std::mt19937 random(seed);
    // Up to two writes after the first one ended: the moment falls anywhere in a write.
    std::uniform_int_distribution<long long> moment(0, 2 * oneWrite.count());
    for (int round = 0; round < kills; ++round) {
        Progress& progress = shared.get();
        // The same mapping serves every round, so the previous child's counts are cleared before
        // the next fork.
        progress.done = 0;
        progress.inside = 0;
        const pid_t child = ::fork();
        if (child == 0) WriteForever(progress, write);
        // A failed fork counts as failed with no kill.
        if (child < 0) {
            ++tally.failed;
            continue;
        }
        const bool started = WaitUntil([&] { return progress.done > 0; });
        std::this_thread::sleep_for(std::chrono::nanoseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++tally.kills;
        if (progress.inside) ++tally.midWrite;
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // With short-circuiting, check is not called for a round whose child never finished a
        // write or died another way.
        if (!started || !killed || !check(round)) ++tally.failed;
    }
    return tally;
}

} // namespace orvelle::testkit

/*
 * Runs a call in a forked child and reports how the child ended. The child first sets its own CPU
 * limit and, when no sanitizer is built in, an address-space limit, then exits 0 or 1 with the
 * call's answer. The parent polls the child through WaitUntil without blocking. If the wait bound
 * passes first, the parent kills and reaps the child; otherwise it turns the exit status into a
 * message.
 */
#include "BoundedChild.h"

#include "TestWait.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

namespace orvelle::testkit {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

void LimitChild(const ChildBounds& bounds) {
    // Soft and hard limits are equal, so going over sends SIGXCPU, whose default ends the child;
    // Describe reports it as ended by signal.
    const rlimit cpu{static_cast<rlim_t>(bounds.cpuSeconds), static_cast<rlim_t>(bounds.cpuSeconds)};
    setrlimit(RLIMIT_CPU, &cpu);
    if (!kAddressLimitWorks) return;
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    status >> pages;
    // The first field of statm is the whole program size in pages, so 50000 pages of 4096 bytes
    // plus the default 256 MiB gives 204800000 + 268435456 = 473235456 bytes.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + bounds.extraBytes;
    const rlimit address{limit, limit};
    setrlimit(RLIMIT_AS, &address);
}

std::string Describe(int status) {
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status)) return "ended oddly";
    if (WEXITSTATUS(status) == 1) return "answered false";
    if (WEXITSTATUS(status) != 0) return "exited with " + std::to_string(WEXITSTATUS(status));
    return {};
}

} // namespace

std::string RunBounded(const std::function<bool()>& call, ChildBounds bounds) {
    const pid_t child = fork();
    if (child < 0) return "no child could be made";
    if (child == 0) {
        LimitChild(bounds);
        // _exit skips the exit handlers and the stdio buffers copied from the parent, so output
        // the parent buffered is not written twice.
        _exit(call() ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    // A result of 0 means the child still runs; -1 also ends the wait, and the check below reports
    // it as "lost".
    if (!WaitUntil([&] { return (ended = waitpid(child, &status, WNOHANG)) != 0; })) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return "never ended";
    }
    if (ended != child) return "lost";
    return Describe(status);
}

} // namespace orvelle::testkit

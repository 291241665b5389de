#pragma once
// A disk that takes no more bytes, for as long as the object lives, made
// without root: the process may not grow any file past a few bytes (writes
// past the bound fail with EFBIG, "File too large", after one short write),
// so every writer of the process meets the failure where it really writes.

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace orvelle::testkit {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 64) {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) throw std::runtime_error("no file size limit to set");
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved_;
        full.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) throw std::runtime_error("the file size limit cannot be set");
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace orvelle::testkit

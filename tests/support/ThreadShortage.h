#pragma once
// A machine out of threads, in the test program itself: while a shortage
// lasts, a thread that any part of the process starts (the engine's, its ray
// tracer's, the toolkit's) fails to start as the system fails it (EAGAIN),
// once the shortage's allowance of threads has started. The program's thread
// start is replaced by one that hands every start on to the C library's (or
// to a sanitizer's, which keeps its own count of threads), so it is a library
// of its own, linked only where it is used.

namespace orvelle::testkit {

class ThreadShortage {
public:
    // `allowed` threads still start, and none after them.
    explicit ThreadShortage(int allowed = 0);
    ~ThreadShortage();
    ThreadShortage(const ThreadShortage&) = delete;
    ThreadShortage& operator=(const ThreadShortage&) = delete;

    // Threads refused so far.
    int Refused() const;
};

} // namespace orvelle::testkit

#include "ThreadShortage.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> shortage{false};
std::atomic<int> allowance{0}, refused{0};

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// True when this start is refused.
bool Refuse() {
    if (!shortage.load(std::memory_order_acquire)) return false;
    if (allowance.fetch_sub(1) > 0) return false;
    refused.fetch_add(1);
    return true;
}

} // namespace

// A sanitizer's runtime starts threads itself, under this name, and offers its own start as a weak
// `pthread_create` that this one takes the place of.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

// Seen by every library of the process, the engine's ray tracer's too, ahead of the C library's.
extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread,
                                                                     const pthread_attr_t* attributes,
                                                                     void* (*start)(void*), void* argument) {
    if (Refuse()) return EAGAIN;
    if (__interceptor_pthread_create) return __interceptor_pthread_create(thread, attributes, start, argument);
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attributes, start, argument);
}

namespace orvelle::testkit {

ThreadShortage::ThreadShortage(int allowed) {
    allowance = allowed;
    refused = 0;
    shortage.store(true, std::memory_order_release);
}

ThreadShortage::~ThreadShortage() {
    shortage.store(false, std::memory_order_release);
}

int ThreadShortage::Refused() const {
    return refused.load();
}

} // namespace orvelle::testkit

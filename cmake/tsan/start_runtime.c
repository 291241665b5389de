// Preloaded ahead of ThreadSanitizer's shared runtime into a program that is not instrumented (the Ruby
// interpreter). The runtime needs the C++ library, whose start registers an exit handler before the runtime
// has started; the runtime's handler registration then calls through a null pointer. The first registration
// comes here instead, starts the runtime and passes on.
#define _GNU_SOURCE
#include <dlfcn.h>

typedef int (*RegisterExitHandler)(void (*handler)(void*), void* argument, void* library);

__attribute__((visibility("default"))) int __cxa_atexit(void (*handler)(void*), void* argument, void* library) {
    static RegisterExitHandler next;
    if (!next) {
        void (*start)(void) = (void (*)(void))dlsym(RTLD_DEFAULT, "__tsan_init");
        if (start) start();
        next = (RegisterExitHandler)dlsym(RTLD_NEXT, "__cxa_atexit");
    }
    return next(handler, argument, library);
}

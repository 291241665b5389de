#include "FreeImageModule.h"

#include <FreeImage.h>

FreeImageModule::~FreeImageModule() {
    ReleaseFreeImage(*this);
}

FreeImageModule& GetFreeImageModule() {
    // Function-local: destroyed when the library unloads, after everything made
    // later (image buffers, the helper's set-up) has gone.
    static FreeImageModule record;
    return record;
}

void ReleaseFreeImage(FreeImageModule& record) {
    if (record.released) return;
    record.released = true;
    FreeImage_DeInitialise();
}

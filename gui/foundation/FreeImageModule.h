#pragma once

// The GUI library's record of FreeImage. Making it (on first use) puts the
// de-initialisation in place for when the library unloads, so call it before
// any FreeImage call.
struct FreeImageModule {
    FreeImageModule() = default;
    FreeImageModule(const FreeImageModule&) = delete;
    FreeImageModule& operator=(const FreeImageModule&) = delete;
    ~FreeImageModule();

    bool released = false;
};

FreeImageModule& GetFreeImageModule();

// Runs once, when the library unloads.
void ReleaseFreeImage(FreeImageModule& record);

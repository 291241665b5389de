#pragma once
// The floor's share of a build after the host's reads: every placement of every face
// written once in the engine's layout by a plain loop of the build's arithmetic, then
// copied once, as the engine copies what it is given.

#include "HostReadFloor.h"

#include <cstddef>

// Per placement each vertex through its 4 x 4 matrix (doubles in, floats out, in metres),
// each normal through the 3 x 3 part, the texture coordinates copied and the corners
// offset, into one list of each (vertices, normals, texture coordinates, indices) laid out
// as the engine takes them; then those lists copied as a whole into the engine's memory.
// Fresh: both into memory new from the system at every write, as a session's first build
// finds it (its pages asked for in one call, then written); kept: into the same memory at
// every write, as a later build writes into the pages earlier ones kept.
class FloorWrite {
public:
    explicit FloorWrite(bool keep) : keep_(keep) {}
    ~FloorWrite() { GiveBack(); }
    FloorWrite(const FloorWrite&) = delete;
    FloorWrite& operator=(const FloorWrite&) = delete;

    // Answers a sum of the engine's copy, so that nothing written is left out.
    double Write(const WalkedModel& model);
    // Fresh memory goes back to the system (outside the clock: the engine's copy outlives
    // a build); kept memory stays for the next write.
    void Release() {
        if (!keep_) GiveBack();
    }
    // The bytes the engine received at the last write.
    std::size_t Bytes() const { return bytes_; }

private:
    struct Block {
        void* at = nullptr;
        std::size_t bytes = 0;
    };
    void* Room(Block& block, std::size_t bytes);
    void GiveBack();

    bool keep_;
    Block lists_, engine_;
    std::size_t bytes_ = 0;
};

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
// Each part into memory new from the system at every write (its pages asked for in one
// call, then written), as a session's first build finds it, or into the same memory at
// every write, as a build finds the pages kept from the one before. A build after the
// first writes its lists into fresh pages (they go back to the system once the engine
// holds them) and the engine its copy into the blocks it kept from the scene before.
class FloorWrite {
public:
    // What a write finds kept from the write before.
    enum class Kept { Nothing, EnginesCopy, Everything };

    explicit FloorWrite(Kept kept) : kept_(kept) {}
    ~FloorWrite() { GiveBack(); }
    FloorWrite(const FloorWrite&) = delete;
    FloorWrite& operator=(const FloorWrite&) = delete;

    // Answers a sum of the engine's copy, so that nothing written is left out.
    double Write(const WalkedModel& model);
    // Memory not kept goes back to the system (outside the clock: the engine's copy
    // outlives a build); kept memory stays for the next write.
    void Release();
    // The bytes the engine received at the last write.
    std::size_t Bytes() const { return bytes_; }

private:
    struct Block {
        void* at = nullptr;
        std::size_t bytes = 0;
    };
    static void* Room(Block& block, std::size_t bytes, bool keep);
    static void Free(Block& block);
    void GiveBack();

    Kept kept_;
    Block lists_, engine_;
    std::size_t bytes_ = 0;
};

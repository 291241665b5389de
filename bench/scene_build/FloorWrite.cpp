/*
 * Flattens a walked model into one block of engine-layout lists, then copies that block once into
 * a second block. Write counts points and corners over every placement with Count and sizes one
 * mapping from those totals. It then walks placements from collection 0 on a stack, composing each
 * child's matrix onto its parent's with Product, and writes each placement with Place. Room reuses
 * or replaces each block according to the Kept setting, and Release and GiveBack hand the mappings
 * back.
 */
#include "FloorWrite.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

using Matrix = std::array<double, 16>;

// Column-major product a × b: each column of the result is a applied to that column of b, so a
// child's matrix acts first and its parent's after it.
Matrix Product(const Matrix& a, const double* b) {
    Matrix r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            r[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                  a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
    return r;
}

struct Counts {
    std::size_t points = 0, corners = 0;
};

// What a collection writes with everything it places, each collection counted once.
Counts Count(const WalkedModel& model, std::size_t collection, std::vector<Counts>& known, std::vector<bool>& done) {
    // Memoised per collection, but a collection placed twice is added into its parent's totals
    // twice, once per placement.
    if (done[collection]) return known[collection];
    const WalkedModel::Collection& c = model.collections[collection];
    Counts counts{c.points.size() / 3, c.corners.size()};
    for (const WalkedModel::Placed& placed : c.placed) {
        const Counts inner = Count(model, placed.collection, known, done);
        counts.points += inner.points, counts.corners += inner.corners;
    }
    done[collection] = true;
    return known[collection] = counts;
}

struct Lists {
    float* vertices;
    float* normals;
    float* uv;
    std::int32_t* indices;
    // Points written so far; Place numbers each collection's corners from it.
    std::size_t points = 0;
};

// One placement of a collection's faces.
void Place(const WalkedModel::Collection& c, const Matrix& m, Lists& to) {
    const std::size_t n = c.points.size() / 3;
    // Example: after a first placement of 4 points, corner 2 of the next placement is written as
    // 6.
    const auto base = static_cast<std::int32_t>(to.points);
    float* vertex = to.vertices + 3 * to.points;
    float* normal = to.normals + 3 * to.points;
    for (std::size_t i = 0; i < n; ++i) {
        const double* p = c.points.data() + 3 * i;
        const double* v = c.normals.data() + 3 * i;
        for (int r = 0; r < 3; ++r) {
            vertex[3 * i + r] = static_cast<float>(m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r]);
            // Normals take only the 3 × 3 part, so a placement's translation, m[12] to m[14],
            // moves points but not normals.
            normal[3 * i + r] = static_cast<float>(m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2]);
        }
    }
    std::memcpy(to.uv + 2 * to.points, c.uv.data(), c.uv.size() * sizeof(float));
    // Advances the shared index cursor, so the next Place writes its corners after these.
    for (std::int32_t corner : c.corners) *to.indices++ = corner + base;
    to.points += n;
}

} // namespace

double FloorWrite::Write(const WalkedModel& model) {
    if (model.collections.empty()) return 0;
    std::vector<Counts> known(model.collections.size());
    std::vector<bool> done(model.collections.size());
    const Counts total = Count(model, 0, known, done);
    // Per point 3 vertex, 3 normal and 2 texture floats, with the indices after them. Example: 4
    // points and 6 corners give 32 floats and 4 × 38 = 152 bytes.
    const std::size_t floats = 8 * total.points;
    bytes_ = 4 * (floats + total.corners);
    if (bytes_ == 0) return 0;
    auto* lists = static_cast<float*>(Room(lists_, bytes_, kept_ == Kept::Everything));
    // Offsets into the one block: normals start at 3 × points floats, texture coordinates at 6 ×
    // points, indices at 8 × points.
    Lists to{lists, lists + 3 * total.points, lists + 6 * total.points,
             reinterpret_cast<std::int32_t*>(lists + floats)};
    // Each placement by its matrix composed from the model's: inches become metres there.
    std::vector<std::pair<std::size_t, Matrix>> pending{
        {0, Matrix{0.0254, 0, 0, 0, 0, 0.0254, 0, 0, 0, 0, 0.0254, 0, 0, 0, 0, 1}}};
    // The last pushed placement is written first; the totals from Count fix every size whatever
    // the order.
    while (!pending.empty()) {
        const auto [collection, m] = pending.back();
        pending.pop_back();
        const WalkedModel::Collection& c = model.collections[collection];
        Place(c, m, to);
        for (const WalkedModel::Placed& placed : c.placed)
            pending.emplace_back(placed.collection, Product(m, placed.matrix));
    }
    // The engine's copy is kept from the write before unless the setting is Kept::Nothing.
    void* engine = Room(engine_, bytes_, kept_ != Kept::Nothing);
    std::memcpy(engine, lists, bytes_);
    const auto* copied = static_cast<const float*>(engine);
    // Reads the first and last 4-byte words of the copy, so the copy is used.
    return copied[0] + copied[bytes_ / 4 - 1];
}

void* FloorWrite::Room(Block& block, std::size_t bytes, bool keep) {
    // A block is reused only when it is kept and at least as large as asked; otherwise the old
    // mapping goes back first.
    if (keep && block.bytes >= bytes) return block.at;
    Free(block);
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
    // Where the flag exists, every page is asked for in one call, so the write that follows finds
    // them present.
    madvise(at, bytes, MADV_POPULATE_WRITE);
#endif
    block = {at, bytes};
    return at;
}

void FloorWrite::Free(Block& block) {
    if (block.at) munmap(block.at, block.bytes);
    // Reset, so Room's size check sees zero bytes and maps anew.
    block = {};
}

void FloorWrite::Release() {
    // Everything keeps both blocks, EnginesCopy only the engine's, Nothing neither.
    if (kept_ != Kept::Everything) Free(lists_);
    if (kept_ == Kept::Nothing) Free(engine_);
}

void FloorWrite::GiveBack() {
    Free(lists_), Free(engine_);
}

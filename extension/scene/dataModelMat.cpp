#include "dataModelMat.h"

#include <algorithm>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVELLE_TURN_BY_EIGHTS
#endif

namespace orvelle::data {

namespace {

// The last two corners of each triangle swapped in place, a triangle at a time.
void TurnEach(std::int32_t* list, std::size_t count) {
    for (std::size_t t = 0; t + 2 < count; t += 3) std::swap(list[t + 1], list[t + 2]);
}

#ifdef ORVELLE_TURN_BY_EIGHTS
// Eight triangles (three 256-bit vectors) at a time: each vector is permuted in its
// register, and the one corner that crosses into the neighbouring vector is blended
// in. The loop above makes a read-modify-write of 8 bytes per triangle and takes about
// twice as long over a list in the cache; over a list in memory both wait on memory.
[[gnu::target("avx2")]] void TurnByEights(std::int32_t* list, std::size_t count) {
    const __m256i first = _mm256_setr_epi32(0, 2, 1, 3, 5, 4, 6, 7), second = _mm256_setr_epi32(0, 1, 3, 2, 4, 6, 5, 7),
                  third = _mm256_setr_epi32(1, 0, 2, 4, 3, 5, 7, 6);
    const __m256i lowest = _mm256_setzero_si256(), highest = _mm256_set1_epi32(7);
    std::size_t i = 0;
    for (; i + 24 <= count; i += 24) {
        auto* at = reinterpret_cast<__m256i*>(list + i);
        const __m256i a = _mm256_loadu_si256(at), b = _mm256_loadu_si256(at + 1), c = _mm256_loadu_si256(at + 2);
        // Triangle 2 is a6 a7 b0 and triangle 5 is b7 c0 c1 (corners by vector and lane).
        _mm256_storeu_si256(at, _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, first),
                                                   _mm256_permutevar8x32_epi32(b, lowest), 0x80));
        _mm256_storeu_si256(at + 1, _mm256_blend_epi32(_mm256_permutevar8x32_epi32(b, second),
                                                       _mm256_permutevar8x32_epi32(a, highest), 0x01));
        _mm256_storeu_si256(at + 2, _mm256_permutevar8x32_epi32(c, third));
    }
    TurnEach(list + i, count - i);
}

bool CanTurnByEights() {
    static const bool can = __builtin_cpu_supports("avx2");
    return can;
}
#endif

void Turn(std::int32_t* list, std::size_t count) {
#ifdef ORVELLE_TURN_BY_EIGHTS
    if (CanTurnByEights()) return TurnByEights(list, count);
#endif
    TurnEach(list, count);
}

} // namespace

void dataModelMat::GiveBackTexCoords() {
    uv_.GiveBack();
    inherited_.GiveBack();
    inheritedCount_ = 0;
}

void dataModelMat::GiveBackRoom() {
    vertices_.GiveBackRoom();
    normals_.GiveBackRoom();
    triangles_.GiveBackRoom();
    uv_.GiveBackRoom();
    inherited_.GiveBackRoom();
}

void dataModelMat::TurnTriangles() {
    Turn(triangles_.data(), triangles_.size());
    turned_ = !turned_;
}

} // namespace orvelle::data

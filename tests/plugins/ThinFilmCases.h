#pragma once
// The points, directions and parameters of the thin-film value table: every parameter of the noise and of the
// film varied together, points near the origin, far out (cells past 2^31) and on cell boundaries.

#include <cstdint>
#include <vector>

struct ThinFilmCase {
    int octaves;
    float omega;
    float variation;
    int seed;
    float film[4]; // layer IOR, surface IOR, thickness, variance
    float point[3];
    float direction[3];
};

inline std::vector<ThinFilmCase> ThinFilmCases() {
    std::uint32_t state = 0x9e3779b9u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / 16777216.0f; // [0, 1)
    };
    std::vector<ThinFilmCase> cases;
    for (int i = 0; i < 600; ++i) {
        ThinFilmCase c{};
        c.octaves = i % 5 == 0 ? 8 : static_cast<int>(next() * 13);
        c.omega = 0.05f + next() * 6.0f;
        c.variation = 1.1f + next() * 3.0f;
        c.seed = static_cast<int>(next() * 600.0f) - 100;
        c.film[0] = 1.0f + next() * 1.5f;
        c.film[1] = 0.8f + next() * 1.5f;
        c.film[2] = 0.1f + next() * 2.0f;
        c.film[3] = next() * 0.8f;
        const float reach = i % 7 == 0 ? 3.0e7f : i % 11 == 0 ? 1.0e4f : 60.0f;
        for (float& p : c.point) p = (next() * 2.0f - 1.0f) * reach;
        if (i % 13 == 0) c.point[i % 3] = static_cast<float>(i % 9) - 4.0f; // on a cell boundary
        for (float& d : c.direction) d = next() * 2.0f - 1.0f;
        cases.push_back(c);
    }
    return cases;
}

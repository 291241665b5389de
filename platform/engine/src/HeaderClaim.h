// What a texture picture's header claims, and why a texture cannot be read: what the readers of each format give.
#pragma once
#include <cstdint>
#include <limits>

namespace kt {

// Why a texture could not be read, as the render's closing message names it.
enum class Unreadable { kNone, kNotOpened, kNotAPicture, kCutShort, kClaimsTooMuch };

// At most `pixels` pixels for every `bytes` bytes of what holds them.
struct Density {
    std::uint64_t pixels, bytes;
};

// A reader that followed the pixels' bytes itself leaves nothing more to bound.
constexpr Density kHeldAsRead{1, 0};

struct Claim {
    std::uint64_t width = 0, height = 0;
    // The most pixels a byte can give in the coding the header names.
    Density densest{0, 1};
    // The bytes that hold the pixels where the header names them; the whole file otherwise.
    std::uint64_t held = std::numeric_limits<std::uint64_t>::max();
    // Whether the reader gave the size; otherwise it is asked of the library.
    bool sized = false;
};

// Decoded bytes for every byte of coded data, at most, with a margin of about two over the densest real files.
struct Ratio {
    std::uint64_t decoded;
};
// Whether `held` bytes coded at `ratio` can give `decoded` bytes.
inline bool CanGive(std::uint64_t held, Ratio ratio, std::uint64_t decoded) {
    return held >= decoded / ratio.decoded + (decoded % ratio.decoded != 0);
}

} // namespace kt

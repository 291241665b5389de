#pragma once
// The display bytes of a super-sampled picture: the tone-mapped bytes of the
// stored size, shrunk to the display size with a Catmull-Rom filter, the rows
// spread over threads. The result is byte for byte that of FreeImage_Rescale
// with FILTER_CATMULLROM on a 24-bit bitmap (a horizontal pass rounded to
// bytes, then a vertical one), which the window showed before and the saved
// images hold. The buffers and weights are kept for the next picture.

#include <cstddef>
#include <cstdint>
#include <vector>

class DisplayDownscale {
public:
    // The full-size bytes to tone-map into: width x height pixels of three
    // bytes, rows packed. Kept from one call to the next, so not cleared.
    std::uint8_t* FullSize(std::size_t width, std::size_t height);

    // Shrinks the full-size bytes into `target` (displayWidth x displayHeight
    // pixels, rows packed). Neither display size may exceed the stored one.
    void Shrink(std::size_t width, std::size_t height, std::uint8_t* target, std::size_t displayWidth,
                std::size_t displayHeight);

    // The filter's taps for one axis: for every output position the first
    // source position and the normalised weights of those that follow.
    struct Taps {
        std::size_t outputs = 0, inputs = 0, window = 0;
        std::vector<std::size_t> first, count;
        std::vector<double> weights; // outputs x window

        void Build(std::size_t outputs, std::size_t inputs);
    };

private:
    std::vector<std::uint8_t> full;
    std::vector<std::uint8_t> narrowed; // the horizontal pass: display width x stored height
    Taps across, down;
};

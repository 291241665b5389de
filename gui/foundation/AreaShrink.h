#pragma once
// A picture of three bytes a pixel shrunk to a smaller size for the screen:
// each output pixel the mean of the source area it covers (the parts of
// pixels on its edges weighted by how much of them it covers), rounded to
// bytes. Weights are whole 4096ths, so a flat area stays exactly its colour;
// the rows are spread over threads. The weights are kept for the next
// picture of the same sizes.

#include <cstddef>
#include <cstdint>
#include <vector>

class AreaShrink {
public:
    // `source` is width x height pixels, `target` displayWidth x
    // displayHeight, rows packed; neither display size may exceed the
    // source's or be zero.
    void Shrink(const std::uint8_t* source, std::size_t width, std::size_t height, std::uint8_t* target,
                std::size_t displayWidth, std::size_t displayHeight);

    // For every output position along one axis: the first source position it
    // covers and the weights (in 4096ths, summing to 4096) of those it covers.
    struct Spans {
        std::size_t outputs = 0, inputs = 0;
        std::vector<std::uint32_t> first, count, offset;
        std::vector<std::uint16_t> weights;

        void Build(std::size_t outputs, std::size_t inputs);
    };

private:
    Spans across, down;
};

#include "AreaShrink.h"

#include "RowBands.h"

#include <algorithm>

namespace {

// Weights are whole 4096ths: a byte times the sum of one output's weights
// along both axes still fits 32 bits.
constexpr std::uint64_t kWhole = 4096;

// One output row: the covered source rows summed into `sums` (in 4096ths of
// a byte), then each output pixel's covered sums.
void ShrinkRow(const std::uint8_t* source, std::size_t width, std::size_t y, std::uint32_t* sums, std::uint8_t* out,
               const AreaShrink::Spans& across, const AreaShrink::Spans& down) {
    const std::size_t rowBytes = width * 3;
    const std::uint16_t* w = down.weights.data() + down.offset[y];
    const std::uint8_t* row = source + down.first[y] * rowBytes;
    for (std::size_t j = 0; j < rowBytes; ++j) sums[j] = std::uint32_t(w[0]) * row[j];
    for (std::size_t k = 1; k < down.count[y]; ++k) {
        row += rowBytes;
        const std::uint32_t weight = w[k];
        for (std::size_t j = 0; j < rowBytes; ++j) sums[j] += weight * row[j];
    }
    for (std::size_t x = 0; x < across.outputs; ++x) {
        const std::uint16_t* v = across.weights.data() + across.offset[x];
        const std::uint32_t* p = sums + across.first[x] * 3;
        std::uint32_t r = 1u << 23, g = 1u << 23, b = 1u << 23;
        for (std::size_t i = 0; i < across.count[x]; ++i, p += 3) {
            r += std::uint32_t(v[i]) * p[0];
            g += std::uint32_t(v[i]) * p[1];
            b += std::uint32_t(v[i]) * p[2];
        }
        out[x * 3] = static_cast<std::uint8_t>(r >> 24);
        out[x * 3 + 1] = static_cast<std::uint8_t>(g >> 24);
        out[x * 3 + 2] = static_cast<std::uint8_t>(b >> 24);
    }
}

} // namespace

// Measured in units of which a source pixel is `outputs` wide and an output
// pixel `inputs`, every overlap is whole. Each weight is the difference of the
// rounded running totals, so the weights of an output sum to a whole exactly
// and each is within one 4096th of its share.
void AreaShrink::Spans::Build(std::size_t outputCount, std::size_t inputCount) {
    if (outputs == outputCount && inputs == inputCount) return;
    outputs = outputCount;
    inputs = inputCount;
    first.assign(outputs, 0);
    count.assign(outputs, 0);
    offset.assign(outputs, 0);
    weights.clear();
    for (std::size_t u = 0; u < outputs; ++u) {
        const std::uint64_t begin = std::uint64_t(u) * inputs, end = begin + inputs;
        std::size_t i = static_cast<std::size_t>(begin / outputs);
        const std::size_t last = static_cast<std::size_t>((end - 1) / outputs);
        // Weights that round to nothing at either end are left out.
        std::uint64_t before = 0;
        std::size_t at = weights.size();
        bool started = false;
        for (; i <= last; ++i) {
            const std::uint64_t covered = std::min<std::uint64_t>(end, std::uint64_t(i + 1) * outputs) - begin;
            const std::uint64_t total = (covered * kWhole + inputs / 2) / inputs;
            const std::uint64_t weight = total - before;
            before = total;
            if (!started && weight == 0) continue;
            if (!started) {
                started = true;
                first[u] = static_cast<std::uint32_t>(i);
                at = weights.size();
            }
            weights.push_back(static_cast<std::uint16_t>(weight));
        }
        while (weights.size() > at && weights.back() == 0) weights.pop_back();
        offset[u] = static_cast<std::uint32_t>(at);
        count[u] = static_cast<std::uint32_t>(weights.size() - at);
    }
}

void AreaShrink::Shrink(const std::uint8_t* source, std::size_t width, std::size_t height, std::uint8_t* target,
                        std::size_t displayWidth, std::size_t displayHeight) {
    across.Build(displayWidth, width);
    down.Build(displayHeight, height);
    ForEachRowBand(RowBandCount(displayHeight, width * 2), displayHeight,
                   [&](std::size_t, std::size_t begin, std::size_t end) {
                       std::vector<std::uint32_t> sums(width * 3);
                       for (std::size_t y = begin; y < end; ++y)
                           ShrinkRow(source, width, y, sums.data(), target + y * displayWidth * 3, across, down);
                   });
}

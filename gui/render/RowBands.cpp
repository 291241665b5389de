#include "RowBands.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this many pixels a band, a thread's start costs a good part of its work.
constexpr std::size_t kPixelsPerBand = 1 << 16;

std::size_t BandStart(std::size_t band, std::size_t bands, std::size_t rows) {
    return rows / bands * band + std::min(band, rows % bands);
}

} // namespace

std::size_t RowBandCount(std::size_t rows, std::size_t rowPixels) {
    const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    const std::size_t pixels = rows * rowPixels;
    return std::max<std::size_t>(std::min({cores, rows, pixels / kPixelsPerBand}), 1);
}

void ForEachRowBand(std::size_t bands, std::size_t rows,
                    const std::function<void(std::size_t band, std::size_t first, std::size_t end)>& work) {
    bands = std::max<std::size_t>(std::min(bands, rows), 1);
    std::vector<std::size_t> leftOver;
    leftOver.reserve(bands);
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(bands);
        for (std::size_t band = 1; band < bands; ++band) {
            const std::size_t first = BandStart(band, bands, rows), end = BandStart(band + 1, bands, rows);
            try {
                helpers.emplace_back([&work, band, first, end] { work(band, first, end); });
            } catch (const std::system_error&) {
                leftOver.push_back(band);
            }
        }
        work(0, 0, BandStart(1, bands, rows));
        for (std::size_t band : leftOver) work(band, BandStart(band, bands, rows), BandStart(band + 1, bands, rows));
    } // the helpers join here
}

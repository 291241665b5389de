#include "DisplayDownscale.h"

#include "RowBands.h"

#include <algorithm>
#include <cmath>

namespace {

// Red, green and blue of one pixel and the next pixel's red, which is never
// stored: every lane takes the same multiplies and adds in the same order as a
// lone double would, so the sums are those of one channel at a time.
typedef double Lanes __attribute__((vector_size(32)));

constexpr double kFilterWidth = 2.0;
// Columns of the vertical pass summed at once: their sums stay in the first-level cache.
constexpr std::size_t kColumnBlock = 384;

double CatmullRom(double d) {
    if (d < -2) return 0;
    if (d < -1) return (0.5 * (4 + d * (8 + d * (5 + d))));
    if (d < 0) return (0.5 * (2 + d * d * (-5 - 3 * d)));
    if (d < 1) return (0.5 * (2 + d * d * (-5 + 3 * d)));
    if (d < 2) return (0.5 * (4 + d * (-8 + d * (5 - d))));
    return 0;
}

// The sum rounded half up and clamped, as the bitmap's byte.
inline std::uint8_t Byte(double sum) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(sum + 0.5), 0, 255));
}

// One row of the horizontal pass. `wide` holds the source row as doubles with
// one spare value at its end, for the unused lane of the last pixel.
void NarrowRow(const std::uint8_t* in, std::size_t width, double* wide, std::uint8_t* out,
               const DisplayDownscale::Taps& taps) {
    for (std::size_t i = 0; i < width * 3; ++i) wide[i] = in[i];
    wide[width * 3] = 0;
    for (std::size_t x = 0; x < taps.outputs; ++x) {
        const double* w = taps.weights.data() + x * taps.window;
        const double* p = wide + taps.first[x] * 3;
        Lanes sum = {0, 0, 0, 0};
        for (std::size_t i = 0; i < taps.count[x]; ++i, p += 3) {
            Lanes v;
            __builtin_memcpy(&v, p, sizeof v);
            sum += w[i] * v;
        }
        out[x * 3] = Byte(sum[0]);
        out[x * 3 + 1] = Byte(sum[1]);
        out[x * 3 + 2] = Byte(sum[2]);
    }
}

// One output row of the vertical pass over rows of `rowBytes` bytes.
void DownRow(const std::uint8_t* in, std::size_t rowBytes, std::size_t y, std::uint8_t* out,
             const DisplayDownscale::Taps& taps) {
    const double* w = taps.weights.data() + y * taps.window;
    const std::uint8_t* top = in + taps.first[y] * rowBytes;
    double sum[kColumnBlock];
    for (std::size_t c0 = 0; c0 < rowBytes; c0 += kColumnBlock) {
        const std::size_t n = std::min(kColumnBlock, rowBytes - c0);
        for (std::size_t j = 0; j < n; ++j) sum[j] = 0;
        for (std::size_t i = 0; i < taps.count[y]; ++i) {
            const std::uint8_t* row = top + i * rowBytes + c0;
            const double weight = w[i];
            for (std::size_t j = 0; j < n; ++j) sum[j] += weight * static_cast<double>(row[j]);
        }
        for (std::size_t j = 0; j < n; ++j) out[c0 + j] = Byte(sum[j]);
    }
}

} // namespace

// The filter's support is widened by the shrink factor; each output takes the
// inputs whose centres fall within it, weighted by the filter at their
// distance and normalised to a sum of one; zero weights at the end are dropped.
void DisplayDownscale::Taps::Build(std::size_t outputCount, std::size_t inputCount) {
    if (outputs == outputCount && inputs == inputCount) return;
    outputs = outputCount;
    inputs = inputCount;
    const double scale = double(outputs) / double(inputs);
    const double width = scale < 1.0 ? kFilterWidth / scale : kFilterWidth;
    const double filterScale = scale < 1.0 ? scale : 1.0;
    window = 2 * static_cast<std::size_t>(std::ceil(width)) + 1;
    first.assign(outputs, 0);
    count.assign(outputs, 0);
    weights.assign(outputs * window, 0.0);
    const double offset = 0.5 / scale;
    for (std::size_t u = 0; u < outputs; ++u) {
        const double centre = (double)u / scale + offset;
        const int left = std::max(0, (int)(centre - width + 0.5));
        const int right = std::min((int)(centre + width + 0.5), int(inputs));
        double* w = weights.data() + u * window;
        double total = 0;
        for (int i = left; i < right; ++i) {
            const double weight = filterScale * CatmullRom(filterScale * ((double)i + 0.5 - centre));
            w[i - left] = weight;
            total += weight;
        }
        if (total > 0 && total != 1)
            for (int i = left; i < right; ++i) w[i - left] /= total;
        int end = right;
        while (end > left && w[end - 1 - left] == 0) --end;
        first[u] = static_cast<std::size_t>(left);
        count[u] = static_cast<std::size_t>(end - left);
    }
}

std::uint8_t* DisplayDownscale::FullSize(std::size_t width, std::size_t height) {
    full.resize(width * height * 3);
    return full.data();
}

void DisplayDownscale::Shrink(std::size_t width, std::size_t height, std::uint8_t* target, std::size_t displayWidth,
                              std::size_t displayHeight) {
    const std::size_t rowBytes = displayWidth * 3;
    const bool narrows = displayWidth != width, lowers = displayHeight != height;
    const std::uint8_t* source = full.data();
    if (narrows) {
        across.Build(displayWidth, width);
        std::uint8_t* narrowTarget = target;
        if (lowers) {
            narrowed.resize(rowBytes * height);
            narrowTarget = narrowed.data();
        }
        ForEachRowBand(RowBandCount(height, width), height, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::vector<double> wide(width * 3 + 1);
            for (std::size_t y = begin; y < end; ++y)
                NarrowRow(source + y * width * 3, width, wide.data(), narrowTarget + y * rowBytes, across);
        });
        source = narrowTarget;
    }
    if (!lowers) return;
    down.Build(displayHeight, height);
    ForEachRowBand(RowBandCount(displayHeight, displayWidth * 7), displayHeight,
                   [&](std::size_t, std::size_t begin, std::size_t end) {
                       for (std::size_t y = begin; y < end; ++y)
                           DownRow(source, rowBytes, y, target + y * rowBytes, down);
                   });
}

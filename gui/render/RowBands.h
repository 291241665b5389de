#pragma once
// Splits the rows of a picture into bands worked on at the same time, one
// thread a band, for the conversions that are too slow on one core.

#include <cstddef>
#include <functional>

// How many bands a picture of this size is worth: one for small pictures
// (starting threads would cost more than it saves), else up to one a core.
std::size_t RowBandCount(std::size_t rows, std::size_t rowPixels);

// Runs work(band, firstRow, endRow) for every band of [0, rows) and returns
// when all are done. The calling thread works the first band; a band whose
// thread cannot be started is worked by the calling thread as well.
void ForEachRowBand(std::size_t bands, std::size_t rows,
                    const std::function<void(std::size_t band, std::size_t first, std::size_t end)>& work);

#pragma once
// Spreads the rows of a picture over threads, for the conversions that are too
// slow on one core.

#include <cstddef>
#include <functional>

// How many threads a picture of this size is worth: one for small pictures
// (starting threads would cost more than it saves), else up to one a core.
std::size_t RowBandCount(std::size_t rows, std::size_t rowPixels);

// Runs work(worker, firstRow, endRow) over runs of rows that together cover
// [0, rows) once, on the calling thread (worker 0) and up to `workers` - 1
// helper threads, and returns when all rows are done. Each thread takes the
// next run of rows as it finishes one, so a thread that waits for a core
// delays only the rows it holds; rows a helper that could not be started (or
// has not woken yet) would have taken go to the others. The helpers are kept
// for the next call; a call made while another holds them (from inside a
// worker, say) runs on the calling thread alone. A worker number is never used
// by two threads at once.
void ForEachRowBand(std::size_t workers, std::size_t rows,
                    const std::function<void(std::size_t worker, std::size_t first, std::size_t end)>& work);

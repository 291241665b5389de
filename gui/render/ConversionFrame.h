#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

class wxImage;

// Writes the tone-mapped bytes of every stored pixel, row after row, skipping
// `padding` bytes after each row; false when it could not run.
using ToneMapRows = std::function<bool(std::uint8_t* target, std::size_t padding)>;

class DisplayDownscale;

// What both image buffers share around their tone map: the display size (the
// stored size divided by the super-sampling factors), the output image, and the
// downscale of a super-sampled picture. Replaces the output with a black image
// of the display size, then fails when there is no float data. Rows are never
// flipped: the first stored row is the top row on screen.
// With `kept`, its buffers serve the downscale and an output of the display
// size held nowhere else is written over instead of replaced; the tone map
// must then write every byte.
bool ConvertThroughFrame(wxImage& output, int width, int height, int superSamplingX, int superSamplingY, bool hasData,
                         const ToneMapRows& toneMap, DisplayDownscale* kept = nullptr);

// A factor of 0 (or below) means no super sampling.
int UsableSuperSampling(int factor);

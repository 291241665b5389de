#pragma once
// The render window's conversion of the engine's float picture to display
// bytes: the tone map of each filter and the post effects.

#include <cstddef>
#include <cstdint>

struct ToneMapSettings;

struct WindowFrame {
    const float* pixels; // width x height red, green, blue floats, top row first
    std::uint8_t* output;
    std::size_t width;
    std::size_t height;
    std::size_t padding;     // bytes skipped after each output row
    float scale;             // intensity scale, applied before the curve
    std::size_t threads = 0; // at most this many threads; 0 for as many as the picture is worth
    bool wideVectors = true; // false: 128-bit vectors only, which every x86-64 processor has
    float* keep = nullptr;   // when set, each row's floats are copied here as the row is converted
};

// Writes every pixel's bytes; an unknown filter writes nothing (and keeps
// nothing). False when the memory for the bloom could not be had.
bool ToneMapWindow(const WindowFrame& frame, const ToneMapSettings& settings);

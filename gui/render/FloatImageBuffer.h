#pragma once
#include "RenderData.h"

#include <cstddef>
#include <cstdint>

class DisplayDownscale;
class wxImage;
struct ToneMapSettings;

// What every image buffer keeps for the engine's fill: the stored size, the
// super-sampling factors and intensity scale the fill sets, and the render kind the
// buffer takes, fixed when it is made; and the way from the tone map to the display
// image. The buffers differ in how they hold the pixels and in their tone map.
class FloatImageBuffer : public orvelle::iface::RenderData {
public:
    explicit FloatImageBuffer(int renderKind) : renderKind(renderKind) {}

    int GetSuperSamplingX() const override { return superSamplingX; }
    void SetSuperSamplingX(int factor) override { superSamplingX = factor; }
    int GetSuperSamplingY() const override { return superSamplingY; }
    void SetSuperSamplingY(int factor) override { superSamplingY = factor; }
    float GetIntensityScale() const override { return intensityScale; }
    void SetIntensityScale(float scale) override { intensityScale = scale; }
    int GetWidth() const override { return width; }
    void SetWidth(int value) override { width = value; }
    int GetHeight() const override { return height; }
    void SetHeight(int value) override { height = value; }
    int GetRenderKind() const override { return renderKind; }

    // Tone-maps packed pixels of the stored size into packed bytes.
    bool ToneMap(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings);
    // The same with `padding` bytes skipped after each output row; false when a row of
    // the stored width is not `rowLength` values long.
    virtual bool ToneMapPadded(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings,
                               std::size_t padding, std::size_t rowLength) = 0;
    // The display image of packed pixels of the stored size through the tone map;
    // null pixels give the black image of the display size and false. With `kept`,
    // see ConvertThroughFrame.
    bool ConvertToImage(wxImage& output, const float* pixels, const ToneMapSettings& settings,
                        DisplayDownscale* kept = nullptr);

protected:
    const int renderKind;
    int width = 0;
    int height = 0;
    int superSamplingX = 1;
    int superSamplingY = 1;
    float intensityScale = 1.0f;
};

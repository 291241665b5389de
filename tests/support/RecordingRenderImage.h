#pragma once
// A render's picture as the extension hands it to the GUI: scale and super sampling set on
// the target, then the float pixels through the callback; nothing while it `delivers` not,
// or when the target waits for a picture of another kind. Counts the fills it was asked for.
// RecordingRender hands out its picture so; RecordingRenderImage is the picture alone.

#include "IRenderImage.h"
#include "RenderData.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace orvelle::testkit {

struct RenderPicture {
    RenderPicture(int kind, int width, int height, std::vector<float> pixels)
        : kind(kind), width(width), height(height), pixels(std::move(pixels)) {}

    bool Fill(orvelle::iface::IRenderImage::FillCallback callback, orvelle::iface::RenderData* target) {
        ++fills;
        if (!delivers || !callback || target->GetRenderKind() != kind) return false;
        target->SetIntensityScale(scale);
        target->SetSuperSamplingX(superSamplingX);
        target->SetSuperSamplingY(superSamplingY);
        if (pixels.empty()) return false;
        return callback(target, pixels.data(), width, height);
    }

    // A picture of the given size, one grey.
    void SetPicture(int w, int h, float value = 0.5f) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * h * 3, value);
    }

    int kind; // the render kind it answers (7 final, 13 preview)
    int width;
    int height;
    std::vector<float> pixels;
    float scale = 1.0f;
    int superSamplingX = 1;
    int superSamplingY = 1;
    bool delivers = true;
    int fills = 0;
};

class RecordingRenderImage : public orvelle::iface::IRenderImage, public RenderPicture {
public:
    using RenderPicture::RenderPicture;

    bool GetImage(FillCallback callback, orvelle::iface::RenderData* target) override { return Fill(callback, target); }
    bool IsMainRender() override { return kind == 7; }
};

} // namespace orvelle::testkit

#pragma once
#include "IRenderImage.h"

#include <string>
#include <vector>

// The per-user data folder of this test run (a temporary folder).
std::string TestDataFolder();

// A render object stand-in: delivers a fixed float picture the way the
// extension does (scale and super sampling set before the callback).
class FakeRenderImage : public orvelle::iface::IRenderImage {
public:
    FakeRenderImage(int kind, int width, int height, std::vector<float> pixels)
        : kind(kind), width(width), height(height), pixels(std::move(pixels)) {}

    bool GetImage(FillCallback callback, orvelle::iface::RenderData* target) override {
        ++fills;
        if (!delivers || !callback || target->GetRenderKind() != kind) return false;
        target->SetIntensityScale(scale);
        target->SetSuperSamplingX(superSamplingX);
        target->SetSuperSamplingY(superSamplingY);
        if (pixels.empty()) return false;
        return callback(target, pixels.data(), width, height);
    }
    bool IsMainRender() override { return kind == 7; }

    int kind;
    int width;
    int height;
    std::vector<float> pixels;
    float scale = 1.0f;
    int superSamplingX = 1;
    int superSamplingY = 1;
    bool delivers = true;
    int fills = 0;
};

// width x height pixels of one colour.
std::vector<float> Uniform(int width, int height, float r, float g, float b);

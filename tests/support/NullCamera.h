#pragma once
// A camera of fixed, ordinary answers that ignores every change; tests derive
// from it and answer only what they look at.

#include "ICamera.h"

namespace test_support {

class NullCamera : public orvelle::iface::ICamera {
public:
    bool GetFixedAspect() override { return false; }
    void SetFixedAspect(bool) override {}
    int GetRenderWidth() override { return 500; }
    void SetRenderWidth(int) override {}
    int GetRenderHeight() override { return 500; }
    void SetRenderHeight(int) override {}
    int GetViewportWidth() override { return 500; }
    int GetViewportHeight() override { return 500; }
    int GetProjection() override { return 0; }
    void SetProjection(int) override {}
    int GetFNumber() override { return 0; }
    void SetFNumber(int) override {}
    float GetFocalLength() override { return 35; }
    void SetFocalLength(float) override {}
    int GetAltIndex() override { return -1; }
    void SetAltIndex(int) override {}
    orvelle::iface::IImageProcessing* GetImageProcessing() override { return nullptr; }
};

} // namespace test_support

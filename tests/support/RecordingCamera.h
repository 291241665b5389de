/*
 * Each setter goes through the inherited Write, which stores the value in `values` and passes
 * "name value" to the sink. Getters only read, so reads never reach the log. The viewport size has
 * no setters here, so a test changes it through `values`, which may be a record shared with other
 * cameras.
 */
#pragma once
// A camera over plain values, recording its writes ("SetRenderWidth 640"); its tone-map object is what
// `makeToneMap` makes (none without it).

#include "ICamera.h"
#include "IImageProcessing.h"
#include "RecordingFake.h"

#include <functional>

namespace orvelle::testkit {

struct CameraValues {
    bool fixedAspect = false;
    int width = 500;
    int height = 500;
    int viewportWidth = 500;
    int viewportHeight = 500;
    int projection = 0;
    int fNumber = 0;
    float focalLength = 35.0f;
    int altIndex = -1;
};

class RecordingCamera : public RecordingFake<orvelle::iface::ICamera, CameraValues> {
public:
    using RecordingFake::RecordingFake;

    bool GetFixedAspect() override { return values.fixedAspect; }
    // Write streams with boolalpha, so SetFixedAspect(true) logs "SetFixedAspect true", not
    // "SetFixedAspect 1".
    void SetFixedAspect(bool v) override { Write("SetFixedAspect", values.fixedAspect, v); }
    int GetRenderWidth() override { return values.width; }
    void SetRenderWidth(int v) override { Write("SetRenderWidth", values.width, v); }
    int GetRenderHeight() override { return values.height; }
    void SetRenderHeight(int v) override { Write("SetRenderHeight", values.height, v); }
    int GetViewportWidth() override { return values.viewportWidth; }
    int GetViewportHeight() override { return values.viewportHeight; }
    int GetProjection() override { return values.projection; }
    void SetProjection(int v) override { Write("SetProjection", values.projection, v); }
    int GetFNumber() override { return values.fNumber; }
    void SetFNumber(int v) override { Write("SetFNumber", values.fNumber, v); }
    float GetFocalLength() override { return values.focalLength; }
    void SetFocalLength(float v) override { Write("SetFocalLength", values.focalLength, v); }
    int GetAltIndex() override { return values.altIndex; }
    void SetAltIndex(int v) override { Write("SetAltIndex", values.altIndex, v); }
    // Calls `makeToneMap` anew on every ask, so two asks can give two distinct objects; an empty
    // function gives nullptr.
    orvelle::iface::IImageProcessing* GetImageProcessing() override { return makeToneMap ? makeToneMap() : nullptr; }

    // Left empty by both constructors; whoever creates the camera assigns it afterwards.
    std::function<orvelle::iface::IImageProcessing*()> makeToneMap;
};

} // namespace orvelle::testkit

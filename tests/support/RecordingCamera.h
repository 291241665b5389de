#pragma once
// A camera over plain values: its own unless the test hands it values to share (a model whose cameras read and
// write one record). Every write ("SetRenderWidth 640") goes to the sink the test gives, if any; its tone-map
// object is what `makeToneMap` makes (none without it). Counts itself in `alive` when given, so that a camera the
// caller forgot to release shows.

#include "ICamera.h"
#include "IImageProcessing.h"

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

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

class RecordingCamera : public orvelle::iface::ICamera {
public:
    using Sink = std::function<void(const std::string&)>;

    // Not delegating: naming a member before the object's constructor has begun is undefined.
    explicit RecordingCamera(Sink record = nullptr, std::atomic<int>* alive = nullptr)
        : values(own), record(std::move(record)), alive(alive) {
        if (alive) ++*alive;
    }
    RecordingCamera(CameraValues& values, Sink record, std::atomic<int>* alive = nullptr)
        : values(values), record(std::move(record)), alive(alive) {
        if (alive) ++*alive;
    }
    RecordingCamera(const RecordingCamera&) = delete;
    RecordingCamera& operator=(const RecordingCamera&) = delete;
    ~RecordingCamera() override {
        if (alive) --*alive;
    }

    bool GetFixedAspect() override { return values.fixedAspect; }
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
    orvelle::iface::IImageProcessing* GetImageProcessing() override { return makeToneMap ? makeToneMap() : nullptr; }

    CameraValues& values;
    std::function<orvelle::iface::IImageProcessing*()> makeToneMap;

private:
    CameraValues own;
    Sink record;
    std::atomic<int>* alive;

    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        if (!record) return;
        std::ostringstream text;
        text << std::boolalpha << call << " " << value;
        record(text.str());
    }
};

} // namespace orvelle::testkit

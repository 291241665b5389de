#pragma once
// Recording stand-ins of what the render window's pages talk to: a model whose
// camera, tone-map, render and animation settings are plain values, and one log
// of every write and every undo step ("start <label>", "commit") in the order
// they happened, so a test sees which write ran inside which step.

#include "RecordingContext.h"
#include "RecordingRender.h"

#include <string>
#include <vector>

namespace pages_test {

using Log = std::vector<std::string>;

// What the model's camera and its tone map store; every object made over it reads and writes here.
struct ModelValues : orvelle::testkit::CameraValues, orvelle::testkit::ToneMapValues {
    ModelValues() {
        width = 800;
        height = 600;
        viewportWidth = 1000;
        viewportHeight = 500;
        gamma = 2.2f;
        dark = 0.0f;
        bloomSharp = 1.0f;
        bloomSize = 1.0f;
        hotspot = 0.0f;
        falloff = 0.0f;
        alpha = 0.0f;
    }
};

// The model, its objects and the log, for one test.
struct Model {
    Log log;
    ModelValues values;
    // The render object's settings, its cameras over the model's values and the animation settings on its frame
    // manager; the model renders nothing.
    orvelle::testkit::RecordingRender render{log, values, values};
    // The undo steps go into the same log as the writes.
    orvelle::testkit::RecordingContext context{log};
    orvelle::testkit::RecordingFrameManager& frames = render.frameManager;
    Model() {
        render.AddReference();
        render.toneMapPresent = true;
        render.startResult = false;
        render.progress = 0;
        render.progressText.clear();
        render.delivers = false;
        frames.slideshow = 12;
        frames.start = 0;
        frames.end = 10;
        frames.capabilities = 7;
    }
    ~Model() = default;
};

} // namespace pages_test

#pragma once
#include "RenderData.h"

namespace orvelle::iface {

// Image access of the render object and of the material preview renderer.
class IRenderImage {
public:
    // Receives the engine's float RGB pixels (width x height x 3 floats, top row
    // first, owned by the engine) and answers whether the buffer now holds them.
    using FillCallback = bool (*)(RenderData* target, const float* rgb, int width, int height);

    // Fills the target through the callback; false when nothing was delivered.
    virtual bool GetImage(FillCallback callback, RenderData* target) = 0;
    virtual bool IsMainRender() = 0;
    virtual ~IRenderImage() = default;
};

} // namespace orvelle::iface

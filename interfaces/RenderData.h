#pragma once

namespace orvelle::iface {

// An image buffer that the render object or the preview renderer fills with the
// engine's float picture. Not reference-counted: the GUI owns the buffer and lends
// it for one fill. The slot order is shared with the extension; keep it.
class RenderData {
public:
    virtual int GetSuperSamplingX() const = 0;
    virtual void SetSuperSamplingX(int factor) = 0;
    virtual int GetSuperSamplingY() const = 0;
    virtual void SetSuperSamplingY(int factor) = 0;
    // Applied to every stored value while converting, never to the stored values.
    virtual float GetIntensityScale() const = 0;
    virtual void SetIntensityScale(float scale) = 0;
    // The stored (super-sampled) size in pixels.
    virtual int GetWidth() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetHeight(int height) = 0;
    // A render_kind (RenderNumbers.h), fixed when the buffer is made.
    virtual int GetRenderKind() const = 0;
    virtual ~RenderData() = default;
};

} // namespace orvelle::iface

#pragma once
// What the material preview asks of the final render that owns it and shares the one
// engine with it: whether that render runs or its scene is in the engine, the note that
// the preview took the engine, and the render log. The owner outlives its preview.

namespace orvelle {
namespace iface {
struct ExtensionText;
} // namespace iface

class PreviewOwner {
public:
    // A final render runs: it keeps the engine.
    virtual bool IsActive() = 0;
    // Whose scene the engine holds: a render_kind (RenderNumbers.h).
    virtual int GetRenderKind() = 0;
    // The preview took the engine: the next final render builds a new scene.
    virtual void PreviewStarted() = 0;
    // A line of the GUI's render log, as it is.
    virtual void LogLine(const wchar_t* line) = 0;
    // A text of the list for the user; kind is a message_kind (RenderNumbers.h).
    virtual void Tell(const iface::ExtensionText& text, int kind) = 0;

protected:
    ~PreviewOwner() = default;
};

} // namespace orvelle

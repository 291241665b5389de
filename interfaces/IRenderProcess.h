#pragma once

namespace orvelle::iface {

// The GUI's listener of one final render, lent to the render object for the
// length of the render. Not reference-counted: the GUI owns it. The slot order
// is shared with the extension; keep it.
class IRenderProcess {
public:
    virtual ~IRenderProcess() = default;
    // mode: 1 the selection only, 0 the whole model.
    virtual bool Start(int mode) = 0;
    virtual void Stop() = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    // The engine has finished a frame; called on the engine's thread.
    virtual void NotifyFinished() = 0;
    // The frame's image is ready; engine's thread, right after NotifyFinished.
    virtual void NotifyFrameReady() = 0;
    // True in every state but idle.
    virtual bool IsActive() = 0;
};

} // namespace orvelle::iface

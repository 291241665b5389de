#pragma once
#include "IPublicInterface.h"
#include "IRenderImage.h"

#include <cwchar>

namespace orvelle::iface {

class IApply;
class IPreviewListener;

// The material editor's small render of one material on a preview scene. It shares
// the one engine with the final render, which always wins. Both libraries call it
// through this vtable: keep the slot order.
class IPreviewRender : public IPublicInterface, public IRenderImage {
public:
    // The engine scene file holding the model "@Material@"; always true.
    virtual bool SetScene(const wchar_t* path) = 0;
    // Writes the material onto "@Material@"; false while a final render runs or locked.
    virtual bool SetMaterial(IApply* material) = 0;
    virtual bool IsRendering() = 0;
    // Asks the engine to stop; true when the preview has already ended.
    virtual bool Stop() = 0;
    // Stops and waits up to 5 s for the engine's end; false on time-out.
    virtual bool StopAndWait() = 0;
    // Renders at 128 x 128; false while a final render or a preview runs, or locked.
    virtual bool Start() = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual bool IsLocked() = 0;
    // Told the end of every preview render from now on; null takes it back, and
    // once that returns no call is in progress.
    virtual void SetListener(IPreviewListener* listener) = 0;
};

} // namespace orvelle::iface

#pragma once
#include "IPublicInterface.h"
#include "IRenderImage.h"

#include <cwchar>

struct ToneMapSettings;

namespace orvelle::iface {

class IRenderProcess;
class ICamera;
class IFrameManager;
class IPreviewRender;
class ISceneIterator;
struct RenderEnd;

// The render object of one model context: builds the engine scene, starts and
// steers the final render and keeps the model's render settings. Both libraries
// call it through this vtable: keep the slot order. Buffers are filled with at
// most length characters including the terminator.
class IRender : public IPublicInterface, public IRenderImage {
public:
    // listener is borrowed until the render ends; mode: start_mode bits (RenderNumbers.h).
    virtual bool Start(int mode, IRenderProcess* listener, int threads) = 0;
    virtual bool Stop() = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool StopTracingNextPass() = 0;
    virtual bool ResetIrradianceCache() = 0;
    // Also forgets the listener.
    virtual void LockIrradianceCache() = 0;
    virtual bool IsActive() = 0;
    // A fraction: 1 is done.
    virtual float GetProgress() = 0;
    virtual void GetProgressText(wchar_t* buffer, int length) = 0;
    virtual void GetPreset(wchar_t* buffer, int length) = 0;
    virtual void SetPreset(const wchar_t* path) = 0;
    // An export_method and an update_method (RenderNumbers.h).
    virtual int GetExport() = 0;
    virtual void SetExport(int method) = 0;
    virtual int GetContent() = 0;
    virtual void SetContent(int method) = 0;
    // mode: export_mode bits (RenderNumbers.h).
    virtual bool ExportScene(const wchar_t* path, int mode, int threads) = 0;
    // A snapshot of the host's view.
    virtual bool SaveImage(const wchar_t* path) = 0;
    virtual bool HasSelection() = 0;
    // A render_kind (RenderNumbers.h): final once a final render started, or material preview.
    virtual int GetRenderKind() = 0;
    virtual void SetAnimationType(int type) = 0;
    virtual int GetAnimationType() = 0;
    virtual ICamera* CreateCamera() = 0;            // new, count 0
    virtual IFrameManager* GetFrameManager() = 0;   // borrowed
    virtual IPreviewRender* GetPreviewRender() = 0; // borrowed
    virtual ISceneIterator* GetSceneIterator() = 0; // borrowed
    // After the engine reported the end of the render (an animation's frame) that started last: its record, filled
    // once then; false, with the record untouched, before that.
    virtual bool GetEnd(RenderEnd* end) = 0;
    // The model's tone-map and post-effect settings, every one read once into the record, for one conversion of
    // the picture. False when they could not be read.
    virtual bool GetToneMap(ToneMapSettings* settings) = 0;
    // While the current render (an animation's frame) runs, and after its end: true once the
    // engine finished one of its passes, so that the engine's picture is one of it; before
    // that, the engine's picture is empty.
    virtual bool FinishedAPass() = 0;
};

} // namespace orvelle::iface

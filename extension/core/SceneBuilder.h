#pragma once
// The scene builds of one render object. It is what each build asks of the render
// (BuildTarget: the model and its material library, the model's render settings and
// frames, the render settings and cameras written to the engine, the render log), makes
// the build the model's animation content calls for, runs it for a start or an export,
// and keeps whether the next one starts a new engine scene.

#include "BuildTarget.h"
#include "ExtensionTexts.h"
#include "CameraLightNumbers.h"
#include "IFrameManager.h"
#include "reference_data.h"

namespace orvelle {
class RenderLog;
class RenderOperation;
class RenderSettings;

namespace iface {
class IMarkList;
}

class SceneBuilder : public BuildTarget {
public:
    // The context, settings, frames and log outlive the builder; the owner marks the
    // builds' Ruby values.
    SceneBuilder(ModelContext* context, RenderSettings& settings, iface::IFrameManager* frames, RenderLog& log,
                 iface::IMarkList* owner);

    // A new build (count 0) by the frames' animation content.
    RenderOperation* CreateRenderOperation(bool rebuild, int mode, int threads);
    // Builds the engine scene; false when the build threw (told as `failure` with what
    // threw). `built` tells whether it built without errors (else `partialFailure` is
    // told); the textures the build left out are told as an error.
    bool BuildScene(int mode, int threads, iface::TextId partialFailure, iface::TextId failure, bool& built);
    // Whether the next build starts a new engine scene.
    bool NeedsRebuild() const { return rebuild_; }
    void RebuildNext() { rebuild_ = true; }
    // The model was closed: once the engine has ended its render (a bounded wait), its
    // scene is emptied and the pages the builds' lists and the engine kept for a next
    // build are given back. The next build starts a new scene.
    void LetGoOfScene();

    ModelContext* GetContext() const override { return context_; }
    iface::ILibrary* GetLibrary() override;
    iface::IFrameManager* GetFrameManager() override { return frames_; }
    int GetExport() override;
    int GetContent() override;
    bool ApplyRenderSettings(int threads) override;
    bool SetupCameras(Camera& camera, bool fromView) override;
    void LogLine(const wchar_t* line) override;
    void Tell(const iface::ExtensionText& text, int kind) override;

    // The size the engine renders: the camera's render size after the fit rule both
    // libraries share (iface::ActualRenderSize).
    static void FitToView(iface::ICamera& camera, int& width, int& height);
    // The size the last build had the engine render at; 0 x 0 before any.
    iface::RenderSize RenderedSize() const { return rendered_; }

private:
    // The engine camera of the stored page: the view's for 0 or below and for a page
    // the model does not have (told once).
    int ChosenCamera(int page, int pageCount, int viewCamera);

    ModelContext* context_;
    RenderSettings& settings_;
    iface::IFrameManager* frames_;
    RenderLog& log_;
    iface::IMarkList* owner_;
    bool rebuild_ = true;
    int pageTold_ = 0;
    iface::RenderSize rendered_{0, 0};
};

} // namespace orvelle

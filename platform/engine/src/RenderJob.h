// One render's own copy of the scene, compiled for tracing (geometry, lights,
// sky, camera) with the active ray tracer's settings, and the tracing of one
// sample through it. Made on the caller's thread, so the scene may change as
// soon as the render has started.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BitmapImage.h"
#include "LightSet.h"
#include "RenderCamera.h"
#include "RenderGeometry.h"
#include "Sky.h"
#include "TextureSources.h"

namespace kt {

class PassWorkers;
class Scene;

struct RenderSettings {
    int width = 0, height = 0;              // the picture asked for
    int superSampleX = 1, superSampleY = 1; // the engine image is this many times larger
    int maxPasses = 1, traceDepth = 5;
    std::string imageFile; // the in-progress picture, when named

    int ImageWidth() const { return width * superSampleX; }
    int ImageHeight() const { return height * superSampleY; }
    // Reads the active ray tracer ("#0" of a threaded one) and the resolution.
    static bool Read(Scene& scene, RenderSettings& out);
};

class RenderJob {
public:
    // Null only for an unusable resolution. A scene that cannot be drawn gives a
    // job whose Problem() says why.
    // plugins: the engine's texture plug-ins (null for none); log: where texture
    // problems are reported (null: only counted).
    static std::unique_ptr<RenderJob> Make(Scene& scene, int threads,
                                           std::shared_ptr<const TexturePluginSet> plugins = nullptr,
                                           EngineLog* log = nullptr);

    const RenderSettings& Settings() const { return settings_; }
    const std::string& Problem() const { return problem_; }
    // Texture and profile files that could not be read, counted for the closing message.
    std::vector<std::string> UnreadableFiles() const;
    // The textures among them, each with why it could not be read.
    std::vector<BitmapCache::Failure> UnreadableTextures() const { return sources_.bitmaps.FailuresWithReasons(); }
    // What went wrong with plug-in textures, for the closing message: empty when nothing did.
    std::string PluginProblems() const;
    void Prepare(PassWorkers& workers) { geometry_->Commit(workers); }

    // One jittered sample of pixel (x, y) of the engine image in the given pass.
    Vec3 Sample(int x, int y, int pass, std::uint64_t& rays) const;

private:
    Vec3 Shade(Vec3 origin, Vec3 direction, Random& random, std::uint64_t& rays) const;

    RenderSettings settings_;
    std::string problem_;
    TextureSources sources_;
    std::unique_ptr<RenderGeometry> geometry_;
    std::unique_ptr<LightSet> lights_;
    std::unique_ptr<Sky> sky_;
    std::unique_ptr<RenderCamera> camera_;
};

} // namespace kt

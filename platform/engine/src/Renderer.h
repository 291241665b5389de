// The render side of the engine: progressive passes of one jittered sample a
// pixel, traced on the engine's own threads and averaged into the float image.
// Pause holds the workers between tiles and returns once the tiles under way are
// done, so a paused render's image and progress stay as they are; stop ends
// within the pass, and the completion callback runs on the render's own thread
// once the render ends.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KerkytheaEcho.h"

namespace kt {

class EngineLog;
class PassWorkers;
class RenderJob;
class Scene;
class TexturePluginSet;

class Renderer {
public:
    struct Stats {
        int passes = 0;
        std::uint64_t rays = 0;
        double firstPassSeconds = 0, seconds = 0;
    };

    ~Renderer();

    // Takes what it needs from the scene before returning; the scene may change
    // afterwards. threads: worker count; priority: -3 (lowest) to 3; plugins:
    // the texture plug-ins materials may use; log: where texture problems go.
    bool Start(Scene& scene, int threads, int priority, KSDK_RenderCallback onFinished, void* user,
               std::shared_ptr<const TexturePluginSet> plugins = nullptr, EngineLog* log = nullptr);
    bool IsRendering() const { return rendering_; }
    // No render runs and no render's thread is still in its completion callback.
    bool IsIdle() const { return renderThreads_ == 0; }
    bool Stop();
    // Holds the render; returns once no tile is being traced and no finished
    // pass is being published.
    bool Pause();
    bool Continue();
    // Ends the render once the pass under way is done.
    void StopAfterPass() { stopAfterPass_ = true; }
    float Progress(std::string& text) const;
    // The status between renders (what a failed call of the engine's said);
    // a render under way keeps its own.
    void Tell(const std::string& status);
    // A snapshot of the image at its last finished pass, which stays as it is
    // until the next call (or the next start), so a reader never sees half a pass.
    bool Image(int& width, int& height, float*& pixels);
    // The image at the size asked for (super-sampling averaged out), in the
    // format the file name gives.
    bool SaveImage(const std::string& path);
    Stats LastStats() const;
    void Join();

private:
    void Run(std::shared_ptr<RenderJob> job, int threads, int priority, KSDK_RenderCallback onFinished, void* user);
    void Render(RenderJob& job, int threads, int priority);
    bool RenderPass(const RenderJob& job, PassWorkers& workers, int pass, std::vector<std::uint64_t>& rays);
    void Work(const RenderJob& job, int pass, std::uint64_t& rays);
    void Publish(const RenderJob& job, int passes);
    void Finish(const std::string& status, float progress);
    void EndWithError(const char* what) noexcept;
    std::vector<float> Downsampled(int& width, int& height) const; // under mutex_
    void SetStatus(std::string status);
    // Marks work on the image under way (a tile being traced, a pass being
    // published), which a pause waits for; BeginWork holds the caller while the
    // render is paused.
    void BeginWork();
    void EndWork();

    std::thread thread_;
    std::vector<std::thread> retired_; // finished renders whose callback may still run
    std::atomic<bool> rendering_{false}, paused_{false}, stop_{false}, stopAfterPass_{false};
    std::atomic<int> renderThreads_{0}; // started and not yet past their callback
    std::mutex pauseMutex_;
    std::condition_variable resume_, held_;

    // The pass being traced: tiles handed out in order, counted as they finish;
    // on a cache line of their own, as every worker bumps them.
    alignas(64) std::atomic<int> nextTile_{0};
    std::atomic<int> tilesDone_{0};
    std::atomic<int> working_{0}; // see BeginWork
    // The mean of the finished passes and the pass being traced, written by the
    // workers as they trace (image_ does not change during a pass) and swapped
    // in when the pass is complete.
    alignas(64) std::vector<float> next_;
    int tilesX_ = 0, tiles_ = 0;

    mutable std::mutex mutex_; // guards everything below
    int width_ = 0, height_ = 0, superX_ = 1, superY_ = 1, maxPasses_ = 1, passes_ = 0, threads_ = 1;
    std::vector<float> image_, snapshot_;
    std::string status_;
    float progress_ = 0;
    Stats stats_;
    std::chrono::steady_clock::time_point started_;
};

} // namespace kt

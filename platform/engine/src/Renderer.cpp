#include "Renderer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "BitmapImage.h"
#include "CallLog.h"
#include "PassWorkers.h"
#include "RenderJob.h"
#include "Scene.h"

namespace kt {
namespace {

constexpr int kTile = 16;
constexpr auto kFileInterval = std::chrono::seconds(1);
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lower priorities run the workers at a higher nice value; raising it above
// normal needs rights the engine does not ask for, so those stay normal.
void ApplyPriority(int priority) {
    if (priority < 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(19, -priority * 5));
}

std::string Format(const char* format, int a, int b, int c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// A thread of the renderer; the test controls may refuse it as the system
// would.
template <class F>
std::thread StartThread(F&& work) {
    if (CallLog::Instance().ThreadStartFails())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread start");
    return std::thread(std::forward<F>(work));
}

// The memory the system can still give: what it reports available (page cache it
// can drop included), or its free pages where it reports nothing more.
double AvailableMemory() {
    std::ifstream info("/proc/meminfo");
    std::string name;
    double kilobytes = 0;
    std::string unit;
    while (info >> name >> kilobytes >> unit)
        if (name == "MemAvailable:") return kilobytes * 1024.0;
    return static_cast<double>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE));
}

// Under a limit of the address space or of the data, what the process holds already
// counts against it.
double RoomUnderLimits() {
    double room = std::numeric_limits<double>::infinity();
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    if (!(statm >> size >> resident >> shared >> text >> library >> data)) size = data = 0;
    const double page = static_cast<double>(sysconf(_SC_PAGE_SIZE));
    const struct {
        int resource;
        double held;
    } limits[] = {{RLIMIT_AS, size * page}, {RLIMIT_DATA, data * page}};
    for (const auto& l : limits) {
        rlimit limit{};
        if (getrlimit(l.resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            room = std::min(room, static_cast<double>(limit.rlim_cur) - l.held);
    }
    return room;
}

// The image, the pass being traced and the snapshot handed out: three float RGB
// pictures of the render size, all in memory at once. Asked before any of them is
// made, so that a picture too large is refused at once rather than after filling
// what memory there was.
bool FitsInMemory(int width, int height) {
    const double bytes = 3.0 * width * height * 3 * sizeof(float);
    return bytes < std::min(AvailableMemory(), RoomUnderLimits());
}

std::string TooLarge(int width, int height) {
    return Format("Render not started: the picture of %d x %d pixels is too large for the memory available", width,
                  height);
}

// Files in quotes, the way the closing message lists them: "a", "b".
std::string Quoted(const std::vector<std::string>& files) {
    std::string names;
    for (const std::string& file : files) names += (names.empty() ? "\"" : ", \"") + file + "\"";
    return names;
}

// Why each texture could not be read, a list for each reason: (cut short: "a", "b").
std::string TextureReasons(const std::vector<BitmapCache::Failure>& failures) {
    static const std::pair<Unreadable, const char*> kReasons[] = {
        {Unreadable::kNotOpened, "not opened"},
        {Unreadable::kNotAPicture, "not pictures"},
        {Unreadable::kCutShort, "cut short"},
        {Unreadable::kClaimsTooMuch, "claiming more pixels than their files hold"},
    };
    std::string text;
    for (const auto& [reason, words] : kReasons) {
        std::vector<std::string> files;
        for (const BitmapCache::Failure& failure : failures)
            if (failure.why == reason) files.push_back(failure.path);
        if (!files.empty()) text += std::string(" (") + words + ": " + Quoted(files) + ")";
    }
    return text;
}

} // namespace

Renderer::~Renderer() {
    Stop();
    Join();
}

void Renderer::Join() {
    auto join = [](std::thread& t) {
        if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    };
    join(thread_);
    for (auto& t : retired_) join(t);
    std::erase_if(retired_, [](const std::thread& t) { return !t.joinable(); });
}

bool Renderer::Start(Scene& scene, int threads, int priority, KSDK_RenderCallback onFinished, void* user,
                     std::shared_ptr<const TexturePluginSet> plugins, EngineLog* log) {
    if (rendering_) return false;
    auto start = Clock::now();
    threads = std::clamp(threads, 1, 256);
    std::shared_ptr<RenderJob> job = RenderJob::Make(scene, threads, std::move(plugins), log);
    if (!job) return false;
    // The last render's thread may still be in its callback, which may be
    // waiting for the engine lock that our caller holds: it is joined later.
    if (thread_.joinable()) retired_.push_back(std::move(thread_));
    const RenderSettings& s = job->Settings();
    // Told as the render's status, and thrown for the engine's log, as a failed thread start is.
    if (!FitsInMemory(s.ImageWidth(), s.ImageHeight())) {
        Finish(TooLarge(s.ImageWidth(), s.ImageHeight()), 0);
        throw std::bad_alloc();
    }
    try {
        std::lock_guard lock(mutex_);
        width_ = s.ImageWidth();
        height_ = s.ImageHeight();
        superX_ = s.superSampleX;
        superY_ = s.superSampleY;
        maxPasses_ = s.maxPasses;
        threads_ = threads;
        passes_ = 0;
        image_.assign(static_cast<std::size_t>(width_) * height_ * 3, 0.0f);
        snapshot_ = image_;
        progress_ = 0;
        status_ = "Rendering";
        stats_ = {};
        started_ = start;
        tilesX_ = (width_ + kTile - 1) / kTile;
        tiles_ = tilesX_ * ((height_ + kTile - 1) / kTile);
        // The last render's count of finished tiles would otherwise show as this
        // one's progress until its first pass starts.
        nextTile_ = 0;
        tilesDone_ = 0;
        next_.assign(image_.size(), 0.0f);
    } catch (const std::bad_alloc&) {
        {
            std::lock_guard lock(mutex_);
            image_ = {};
            snapshot_ = {};
        }
        next_ = {};
        Finish(TooLarge(s.ImageWidth(), s.ImageHeight()), 0);
        throw;
    }
    stop_ = paused_ = stopAfterPass_ = false;
    rendering_ = true;
    ++renderThreads_;
    try {
        thread_ = StartThread([this, job = std::move(job), threads, priority, onFinished, user, start]() mutable {
            Run(job, threads, priority, onFinished, user);
            // The scene's geometry goes before the render counts as over: freeing it takes the
            // ray tracing library's locks, which nothing may find held once the engine is idle.
            job.reset();
            {
                std::lock_guard lock(mutex_);
                stats_.seconds = Since(start);
            }
            --renderThreads_;
        });
    } catch (const std::exception& e) {
        --renderThreads_;
        Finish(std::string("Render not started: ") + e.what(), 0);
        throw;
    }
    return true;
}

void Renderer::Run(std::shared_ptr<RenderJob> job, int threads, int priority, KSDK_RenderCallback onFinished,
                   void* user) {
    try {
        Render(*job, threads, priority);
    } catch (const std::exception& e) {
        EndWithError(e.what());
    } catch (...) {
        EndWithError("unknown error");
    }
    if (onFinished) onFinished(user);
}

void Renderer::Render(RenderJob& job, int threads, int priority) {
    auto start = Clock::now();
    const RenderSettings& s = job.Settings();
    if (!job.Problem().empty()) {
        // The progress is the share of the passes finished, as at every other end: none here.
        Finish("Render ended: " + job.Problem(), 0);
    } else {
        int pass = 0;
        {
            // The workers are joined before the render says it has ended.
            std::vector<std::uint64_t> rays(static_cast<std::size_t>(threads), 0);
            PassWorkers workers(threads, [priority](std::function<void()> body) {
                return StartThread([priority, body = std::move(body)] {
                    ApplyPriority(priority);
                    body();
                });
            });
            job.Prepare(workers);
            auto lastFile = Clock::now() - kFileInterval;
            for (; pass < s.maxPasses && !stop_; ++pass) {
                if (!RenderPass(job, workers, pass, rays)) break;
                bool last = false;
                {
                    // The worker that finished the pass's last tile left its work open: a pause
                    // waits until the pass is published too, and whether it was the last one asked for.
                    const struct Close {
                        Renderer& renderer;
                        ~Close() { renderer.EndWork(); }
                    } close{*this};
                    Publish(job, pass + 1);
                    last = stopAfterPass_;
                }
                if (!s.imageFile.empty() && Clock::now() - lastFile >= kFileInterval) {
                    SaveImage(s.imageFile);
                    lastFile = Clock::now();
                }
                if (last) {
                    ++pass;
                    break;
                }
            }
        }
        if (!s.imageFile.empty() && pass > 0) SaveImage(s.imageFile);
        char took[64];
        std::snprintf(took, sizeof took, " in %.2f s", Since(start));
        std::string status = pass >= s.maxPasses ? Format("Render finished: %d passes", pass, 0) + took
                                                 : Format("Render stopped after pass %d of %d", pass, s.maxPasses);
        if (const std::vector<std::string> unreadable = job.UnreadableFiles(); !unreadable.empty()) {
            status += Format(" (unreadable texture or IES files: %d)", static_cast<int>(unreadable.size()), 0);
            status += " (could not read: " + Quoted(unreadable) + ")";
            status += TextureReasons(job.UnreadableTextures());
        }
        if (std::string plugins = job.PluginProblems(); !plugins.empty()) status += " (" + plugins + ")";
        Finish(status, pass >= s.maxPasses ? 1.0f : static_cast<float>(pass) / s.maxPasses);
    }
}

bool Renderer::RenderPass(const RenderJob& job, PassWorkers& workers, int pass, std::vector<std::uint64_t>& rays) {
    nextTile_ = 0;
    tilesDone_ = 0;
    workers.Run([&](int worker) { Work(job, pass, rays[static_cast<std::size_t>(worker)]); });
    std::lock_guard lock(mutex_);
    for (auto& r : rays) stats_.rays += std::exchange(r, 0);
    return tilesDone_ == tiles_;
}

void Renderer::Work(const RenderJob& job, int pass, std::uint64_t& total) {
    // Counted here and added once: the workers' totals sit side by side, and a
    // count that every ray bumped in that shared line would keep the workers
    // waiting on each other.
    std::uint64_t rays = 0;
    struct AddOnExit {
        std::uint64_t& total;
        const std::uint64_t& rays;
        ~AddOnExit() { total += rays; }
    } addRays{total, rays};
    // What every pixel needs, read once: the members sit beside the counters
    // the other workers keep bumping.
    const int width = width_, height = height_, tilesX = tilesX_, tiles = tiles_;
    const float* mean = image_.data();
    float* next = next_.data();
    // A running mean: the image is always the average of the finished passes.
    const int passes = pass + 1;
    const float keep = static_cast<float>(passes - 1) / passes, add = 1.0f / passes;
    for (int tile = nextTile_++; tile < tiles; tile = nextTile_++) {
        BeginWork();
        // The tile's work ends with it, unless it finishes the pass: then the
        // render thread ends it once the pass is published.
        struct Tile {
            Renderer& renderer;
            bool finishesPass = false;
            ~Tile() {
                if (!finishesPass) renderer.EndWork();
            }
        } under{*this};
        if (stop_) return;
        int x0 = (tile % tilesX) * kTile, y0 = (tile / tilesX) * kTile;
        for (int y = y0; y < std::min(y0 + kTile, height); ++y)
            for (int x = x0; x < std::min(x0 + kTile, width); ++x) {
                Vec3 c = job.Sample(x, y, pass, rays);
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
                next[i] = mean[i] * keep + c.x * add;
                next[i + 1] = mean[i + 1] * keep + c.y * add;
                next[i + 2] = mean[i + 2] * keep + c.z * add;
            }
        under.finishesPass = ++tilesDone_ == tiles;
    }
}

// Every piece of work counts itself in working_ before it looks at the pause
// flag, and a pause sets the flag before it looks at the count: one of the two
// always sees the other, so no work starts unseen after a pause has found none.
void Renderer::BeginWork() {
    ++working_;
    if (!paused_) return;
    std::unique_lock lock(pauseMutex_);
    while (paused_ && !stop_) {
        if (--working_ == 0) held_.notify_all();
        resume_.wait(lock, [this] { return !paused_ || stop_; });
        ++working_;
    }
}

void Renderer::EndWork() {
    if (--working_ > 0 || !paused_) return;
    std::lock_guard lock(pauseMutex_);
    held_.notify_all();
}

void Renderer::Publish(const RenderJob&, int passes) {
    std::lock_guard lock(mutex_);
    image_.swap(next_);
    passes_ = passes;
    // With the pass counted, its tiles no longer count as the next one's progress.
    tilesDone_ = 0;
    progress_ = static_cast<float>(passes) / maxPasses_;
    if (passes == 1) stats_.firstPassSeconds = Since(started_);
    stats_.passes = passes;
}

void Renderer::Finish(const std::string& status, float progress) {
    {
        std::lock_guard lock(mutex_);
        status_ = status;
        progress_ = progress;
    }
    {
        std::lock_guard lock(pauseMutex_);
        rendering_ = false;
    }
    held_.notify_all();
}

// Whatever failed (memory, a worker that could not start), the render ends and
// says so.
void Renderer::EndWithError(const char* what) noexcept {
    try {
        Finish(std::string("Render ended: ") + what, passes_ / static_cast<float>(std::max(1, maxPasses_)));
    } catch (...) {
        rendering_ = false; // no room left even for the message
    }
}

bool Renderer::Stop() {
    {
        std::lock_guard lock(pauseMutex_);
        stop_ = true;
        paused_ = false;
    }
    resume_.notify_all();
    held_.notify_all();
    return true;
}

bool Renderer::Pause() {
    if (!rendering_) return false;
    std::unique_lock lock(pauseMutex_);
    paused_ = true;
    held_.wait(lock, [this] { return working_ == 0 || !paused_ || stop_ || !rendering_; });
    return true;
}

bool Renderer::Continue() {
    {
        std::lock_guard lock(pauseMutex_);
        if (!paused_) return false;
        paused_ = false;
    }
    resume_.notify_all();
    held_.notify_all();
    return true;
}

float Renderer::Progress(std::string& text) const {
    std::lock_guard lock(mutex_);
    if (!rendering_) {
        text = status_;
        return progress_;
    }
    int pass = std::min(passes_ + 1, maxPasses_);
    if (paused_)
        text = Format("Paused at pass %d of %d", pass, maxPasses_);
    else
        text = Format(threads_ == 1 ? "Rendering pass %d of %d (%d thread)" : "Rendering pass %d of %d (%d threads)",
                      pass, maxPasses_, threads_);
    float partial = tiles_ > 0 ? static_cast<float>(tilesDone_) / tiles_ : 0;
    return std::min(1.0f, (passes_ + std::min(partial, 1.0f)) / maxPasses_);
}

void Renderer::Tell(const std::string& status) {
    std::lock_guard lock(mutex_);
    if (!rendering_) status_ = status;
}

bool Renderer::Image(int& width, int& height, float*& pixels) {
    std::lock_guard lock(mutex_);
    if (image_.empty()) return false;
    snapshot_ = image_;
    width = width_;
    height = height_;
    pixels = snapshot_.data();
    return true;
}

std::vector<float> Renderer::Downsampled(int& width, int& height) const {
    width = width_ / superX_;
    height = height_ / superY_;
    std::vector<float> out(static_cast<std::size_t>(width) * height * 3, 0.0f);
    float share = 1.0f / (superX_ * superY_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 3; ++c)
                out[((static_cast<std::size_t>(y / superY_)) * width + x / superX_) * 3 + c] +=
                    image_[(static_cast<std::size_t>(y) * width_ + x) * 3 + c] * share;
    return out;
}

bool Renderer::SaveImage(const std::string& path) {
    int w, h;
    std::vector<float> pixels;
    {
        std::lock_guard lock(mutex_);
        if (image_.empty()) return false;
        pixels = Downsampled(w, h);
    }
    return BitmapImage::Save(path, pixels.data(), w, h);
}

Renderer::Stats Renderer::LastStats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

} // namespace kt

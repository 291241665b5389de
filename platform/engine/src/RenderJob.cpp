/*
 * Reads the render settings from the scene's active ray tracer, compiles the scene into geometry,
 * lights, sky and camera for one job, and traces samples through them. Make reads the settings
 * first and returns null only when they are unusable; the geometry is built before LightSet::Make,
 * which is handed it. Sample seeds a generator per pixel and pass, turns the pixel into screen
 * coordinates and passes the camera ray to Shade, which follows one path bounce by bounce, adding
 * emitted, direct and sky light weighted by what earlier surfaces carried.
 */
#include "RenderJob.h"

#include <algorithm>
#include <cstdio>

#include "Scene.h"

namespace kt {
namespace {

// Caps on values read from the scene, so a setting cannot ask for an unbounded image, pass count,
// super-sampling factor or path length.
constexpr int kMaxImageSide = 16384;
constexpr int kMaxSuperSampling = 8;
constexpr int kMaxPasses = 1 << 20;
constexpr int kMaxTraceDepth = 32;

// "None", or "<x>x<y>"; a factor read as 0 counts as 1.
void ParseSuperSampling(const std::string& text, int& x, int& y) {
    x = y = 1;
    int a = 0, b = 0;
    // "%*[xX]" skips the separator without counting it: "4x2" gives 4 and 2, "12x0" ends as 8 and
    // 1 after clamping, and "3" alone converts once and leaves 1x1.
    if (text == "None" || std::sscanf(text.c_str(), "%d%*[xX]%d", &a, &b) != 2) return;
    x = std::clamp(a, 1, kMaxSuperSampling);
    y = std::clamp(b, 1, kMaxSuperSampling);
}

const Node* ActiveTracer(Scene& scene) {
    const Node* tracers = scene.Settings().Child("Ray Tracers");
    const Value* active = tracers ? tracers->Param("Active") : nullptr;
    if (!active) return nullptr;
    const std::string& name = std::get<std::string>(active->data);
    // A tracer whose name starts with "Threaded" is read through its child "#0"; any other through
    // the child of its own name.
    return tracers->Child(name.starts_with("Threaded") ? "#0" : name);
}

} // namespace

bool RenderSettings::Read(Scene& scene, RenderSettings& out) {
    char extra;
    // The trailing %c refuses extra text: "640x480" converts twice, "640x480px" three times and is
    // rejected.
    if (std::sscanf(scene.resolution.c_str(), "%dx%d%c", &out.width, &out.height, &extra) != 2 || out.width <= 0 ||
        out.height <= 0 || out.width > kMaxImageSide || out.height > kMaxImageSide)
        return false;
    if (const Node* tracer = ActiveTracer(scene)) {
        if (const Value* v = tracer->Param("Super Sampling"))
            ParseSuperSampling(std::get<std::string>(v->data), out.superSampleX, out.superSampleY);
        if (const Value* v = tracer->Param("Image Filename")) out.imageFile = std::get<std::string>(v->data);
        if (const Value* v = tracer->Param("Max Passes"))
            out.maxPasses = std::clamp(std::get<int>(v->data), 1, kMaxPasses);
        if (const Value* v = tracer->Param("Trace Depth"))
            out.traceDepth = std::clamp(std::get<int>(v->data), 1, kMaxTraceDepth);
    }
    // Super-sampling never makes the engine image larger than the largest picture it takes.
    while (out.ImageWidth() > kMaxImageSide && out.superSampleX > 1) --out.superSampleX;
    while (out.ImageHeight() > kMaxImageSide && out.superSampleY > 1) --out.superSampleY;
    // For example a width of 4000 with factor 8 steps down to 4, since 16000 fits but 20000 does
    // not.
    return true;
}

std::unique_ptr<RenderJob> RenderJob::Make(Scene& scene, int threads, std::shared_ptr<const TexturePluginSet> plugins,
                                           EngineLog* log) {
    auto job = std::make_unique<RenderJob>();
    job->sources_.plugins = std::move(plugins);
    job->sources_.log = log;
    if (!RenderSettings::Read(scene, job->settings_)) return nullptr;
    job->geometry_ = std::make_unique<RenderGeometry>(threads);
    bool hasGeometry = job->geometry_->Build(scene, job->sources_);
    // Lights are made after Build because they are given the built geometry.
    job->lights_ = LightSet::Make(scene, *job->geometry_, job->sources_);
    job->sky_ = Sky::Make(scene);
    Camera* camera = scene.GetCamera(scene.activeCamera);
    // The aspect ratio comes from the requested picture, not the super-sampled engine image.
    if (camera)
        job->camera_ =
            RenderCamera::Make(*camera->node, static_cast<float>(job->settings_.width) / job->settings_.height);
    // Only the first problem found is kept, and the job is returned either way.
    if (!camera)
        job->problem_ = "the scene has no camera";
    else if (!hasGeometry)
        job->problem_ = "the scene has no geometry";
    else if (job->lights_->Empty() && !job->sky_->Lights())
        job->problem_ = "nothing lights the scene";
    return job;
}

std::vector<std::string> RenderJob::UnreadableFiles() const {
    std::vector<std::string> files = sources_.bitmaps.Failures();
    const std::vector<std::string>& profiles = lights_->UnreadableProfiles();
    files.insert(files.end(), profiles.begin(), profiles.end());
    return files;
}

std::string RenderJob::PluginProblems() const {
    std::string text;
    // Missing "A" and "B" with 2 refusals give: texture plug-ins not loaded: "A", "B"; texture
    // plug-in settings refused: 2.
    for (const std::string& name : sources_.missingPlugins) text += (text.empty() ? "" : ", ") + ("\"" + name + "\"");
    if (!text.empty()) text = "texture plug-ins not loaded: " + text;
    if (sources_.plugInProblems > 0)
        text += (text.empty() ? "" : "; ") + std::string("texture plug-in settings refused: ") +
                std::to_string(sources_.plugInProblems);
    return text;
}

Vec3 RenderJob::Sample(int x, int y, int pass, std::uint64_t& rays) const {
    int w = settings_.ImageWidth(), h = settings_.ImageHeight();
    // The seed is the pixel's row-major index and the pass, so a sample is the same whichever
    // thread takes it.
    Random random(static_cast<unsigned>(y) * static_cast<unsigned>(w) + static_cast<unsigned>(x),
                  static_cast<unsigned>(pass));
    // Jittered pixel to [-1, 1], y flipped: x 0 of width 100 with jitter 0.5 gives sx -0.99.
    float sx = (x + random.Next()) / w * 2 - 1, sy = 1 - (y + random.Next()) / h * 2;
    Vec3 origin, direction;
    camera_->Ray(sx, sy, origin, direction);
    Vec3 c = Shade(origin, direction, random, rays);
    // A non-finite colour is returned as black.
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) ? c : Vec3{};
}

Vec3 RenderJob::Shade(Vec3 origin, Vec3 direction, Random& random, std::uint64_t& rays) const {
    Vec3 sum, weight{1, 1, 1};
    for (int depth = 0; depth < settings_.traceDepth; ++depth) {
        SurfaceHit hit;
        // A miss ends the path with the sky seen through the carried weight.
        if (!geometry_->Trace(origin, direction, 1e30f, hit, rays)) return sum + weight * sky_->Radiance(direction);
        const Surface& s = *hit.surface;
        Vec3 toEye = direction * -1;
        Vec3 light = s.Emission(hit.at) + lights_->Direct(hit, toEye, random, rays);
        if (sky_->Lights()) {
            // One cosine-weighted look at the sky per sample.
            Vec3 a, b;
            Basis(hit.normal, a, b);
            float r = std::sqrt(random.Next()), t = 2 * kPi * random.Next();
            Vec3 d = Normalize(a * (r * std::cos(t)) + b * (r * std::sin(t)) +
                               hit.normal * std::sqrt(std::max(0.0f, 1 - r * r)));
            Vec3 through = geometry_->Visibility(Offset(hit, d), d, 1e30f, rays);
            light += s.Diffuse(hit.at) * sky_->Radiance(d) * through;
        }
        sum += weight * light;
        Vec3 next, carried;
        if (!s.Scatter(hit.at, hit.normal, hit.geometricNormal, hit.backFace, direction, random, next, carried)) break;
        weight = weight * carried;
        // Written as a negated comparison so a NaN weight also stops the path.
        if (!(MaxComponent(weight) > 1e-4f)) break;
        origin = Offset(hit, next);
        direction = next;
    }
    return sum;
}

} // namespace kt

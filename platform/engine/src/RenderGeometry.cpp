#include "RenderGeometry.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include "PassWorkers.h"
#include "Scene.h"

namespace kt {

namespace {

constexpr int kMaxPrototypeDepth = 16;
constexpr std::size_t kMaxEmitterTriangles = 1 << 18;
constexpr int kMaxPassThrough = 64;
// Below this many triangles the tracer builds a hierarchy on one thread.
constexpr std::size_t kSmallPrototype = 1024;

float Determinant(const Affine& a) {
    return Dot(a.Column(0), Cross(a.Column(1), a.Column(2)));
}

// The tracer takes rays whose origin and direction lie within its float range and stops
// the process on any other. Such a ray starts where nothing of a scene in that range can
// show (a camera placed or a parallel view made that far away): it meets nothing.
bool Traceable(const RTCRay& ray) {
    constexpr float kLargest = 1.844e18f; // the tracer's own bound
    for (float v : {ray.org_x, ray.org_y, ray.org_z, ray.dir_x, ray.dir_y, ray.dir_z})
        if (!(std::fabs(v) <= kLargest)) return false;
    return !std::isnan(ray.tnear) && !std::isnan(ray.tfar);
}

} // namespace

struct RenderGeometry::Mesh {
    std::vector<float> positions;  // x y z per vertex, padded for Embree's wide loads
    std::vector<float> normals;    // per vertex, or empty for flat shading
    std::vector<unsigned> indices; // only triangles whose corners exist, padded too
    std::vector<float> uv;         // per vertex or per corner of indices
    bool uvPerCorner = false;
    std::size_t triangles = 0;
    const Surface* surface = nullptr;
};

struct RenderGeometry::Prototype {
    RTCScene scene = nullptr;
    std::vector<const Mesh*> ids; // by Embree geometry id
    std::size_t triangles = 0;
};

RenderGeometry::RenderGeometry(int threads) {
    // The threads that build the hierarchies are the render's own workers, each of which joins the build: every
    // one of the tracer's places is kept for them, so it never starts a thread of its own (its threads cannot tell
    // a failed start to anyone, and end the process instead).
    const std::string count = std::to_string(threads > 0 ? threads : 1);
    const std::string config = "threads=" + count + ",user_threads=" + count;
    device_ = rtcNewDevice(config.c_str());
    top_ = rtcNewScene(device_);
}

RenderGeometry::~RenderGeometry() {
    for (auto& p : prototypes_)
        if (p && p->scene) rtcReleaseScene(p->scene);
    rtcReleaseScene(top_);
    rtcReleaseDevice(device_);
}

bool RenderGeometry::Build(Scene& scene, TextureSources& sources) {
    scene_ = &scene;
    auto& models = scene.Models();
    for (auto& m : models) surfaces_.push_back(Surface::Make(*m->node, sources));
    prototypes_.resize(models.size());
    IndexContents();
    std::vector<const Mesh*> rootIds;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const Model& m = *models[i];
        if (m.container >= 0 || m.isContainer) continue;
        Affine frame = Affine::From(m.GetFrame());
        if (m.prototype.empty()) {
            if (const Mesh* mesh = AddMesh(static_cast<int>(i), frame, top_, rootIds)) {
                // Embree numbers geometries in order of attachment, so this one has the highest id yet.
                if (top_entries_.size() < rootIds.size()) top_entries_.resize(rootIds.size());
                top_entries_[rootIds.size() - 1] = {mesh, nullptr, Affine()};
                CollectEmitters(*mesh, Affine());
            }
            continue;
        }
        for (const Frame& f : m.instances) Place(scene.FindModel(m.prototype), frame * Affine::From(f), 0);
    }
    // Emitters given in watts spread their power over their whole area.
    std::map<const Surface*, double> areas;
    for (const EmitterTriangle& t : emitters_) areas[t.surface] += t.area;
    for (auto& s : surfaces_)
        if (s->emits && !s->wattsPerArea)
            s->emitScale = areas[s.get()] > 0 ? static_cast<float>(s->emitPower / areas[s.get()]) : 0;
    scene_ = nullptr; // nothing of the scene is read after this
    return triangles_ > 0;
}

void RenderGeometry::Commit(PassWorkers& workers) {
    // Instanced scenes first: a placement needs its prototype's hierarchy. The tracer builds a small one on one
    // thread whoever joins, so each of those goes to one worker; the others are built by all workers together.
    std::vector<RTCScene> small, large;
    for (const auto& p : prototypes_)
        if (p) (p->triangles < kSmallPrototype ? small : large).push_back(p->scene);
    large.push_back(top_);
    rtcGetDeviceError(device_); // what went wrong before is not the build's
    std::atomic<std::size_t> next{0};
    workers.Run([&](int) {
        for (std::size_t i = next++; i < small.size(); i = next++) rtcJoinCommitScene(small[i]);
    });
    workers.Run([&](int) {
        for (RTCScene scene : large) rtcJoinCommitScene(scene);
    });
    if (const RTCError error = rtcGetDeviceError(device_); error != RTC_ERROR_NONE)
        throw std::runtime_error(error == RTC_ERROR_OUT_OF_MEMORY ? "no memory left to build the scene's hierarchy"
                                                                  : "the scene's hierarchy could not be built");
}

const RenderGeometry::Mesh* RenderGeometry::AddMesh(int index, const Affine& frame, RTCScene target,
                                                    std::vector<const Mesh*>& ids) {
    auto& models = scene_->Models();
    const Model& model = *models[index];
    const Model* owner = &model;
    if (model.surfaceSource >= 0 && static_cast<std::size_t>(model.surfaceSource) < models.size())
        owner = models[model.surfaceSource].get();
    const kt::Mesh& source = owner->mesh;
    std::size_t nv = source.VertexCount();
    if (nv == 0 || source.TriangleCount() == 0) return nullptr;
    const Surface* surface = surfaces_[index].get();
    auto mesh = std::make_unique<Mesh>();
    mesh->surface = surface;
    mesh->positions.resize(nv * 3 + 4, 0.0f);
    for (std::size_t v = 0; v < nv; ++v) {
        Vec3 p = frame.Point({source.vertices[v * 3], source.vertices[v * 3 + 1], source.vertices[v * 3 + 2]});
        mesh->positions[v * 3] = p.x, mesh->positions[v * 3 + 1] = p.y, mesh->positions[v * 3 + 2] = p.z;
    }
    if (source.normals.size() == source.vertices.size()) {
        mesh->normals.resize(nv * 3);
        for (std::size_t v = 0; v < nv; ++v) {
            Vec3 n =
                Normalize(frame.Normal({source.normals[v * 3], source.normals[v * 3 + 1], source.normals[v * 3 + 2]}));
            mesh->normals[v * 3] = n.x, mesh->normals[v * 3 + 1] = n.y, mesh->normals[v * 3 + 2] = n.z;
        }
    }
    bool perVertexUv = source.uv.size() == nv * 2;
    bool perCornerUv = !perVertexUv && source.uv.size() == source.indices.size() * 2;
    if (perVertexUv) mesh->uv.assign(source.uv.begin(), source.uv.end());
    mesh->uvPerCorner = perCornerUv;
    // The store checks indices when they are set, but a later, shorter vertex
    // list could leave some behind: such triangles are dropped here.
    for (std::size_t t = 0; t < source.TriangleCount(); ++t) {
        const int* c = &source.indices[t * 3];
        if (c[0] < 0 || c[1] < 0 || c[2] < 0 || static_cast<std::size_t>(c[0]) >= nv ||
            static_cast<std::size_t>(c[1]) >= nv || static_cast<std::size_t>(c[2]) >= nv)
            continue;
        for (int k = 0; k < 3; ++k) {
            mesh->indices.push_back(static_cast<unsigned>(c[k]));
            if (perCornerUv)
                mesh->uv.insert(mesh->uv.end(), {source.uv[(t * 3 + k) * 2], source.uv[(t * 3 + k) * 2 + 1]});
        }
    }
    mesh->triangles = mesh->indices.size() / 3;
    if (mesh->triangles == 0) return nullptr;
    mesh->indices.resize(mesh->indices.size() + 3, 0);
    RTCGeometry geometry = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
    rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, mesh->positions.data(), 0,
                               3 * sizeof(float), nv);
    rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, mesh->indices.data(), 0,
                               3 * sizeof(unsigned), mesh->triangles);
    rtcCommitGeometry(geometry);
    unsigned id = rtcAttachGeometry(target, geometry);
    rtcReleaseGeometry(geometry);
    if (ids.size() <= id) ids.resize(id + 1, nullptr);
    ids[id] = mesh.get();
    triangles_ += mesh->triangles;
    if (surface && surface->MayLetRaysPass()) passable_ = true;
    meshes_.push_back(std::move(mesh));
    return meshes_.back().get();
}

const RenderGeometry::Prototype* RenderGeometry::PrototypeOf(int index) {
    auto& models = scene_->Models();
    if (index < 0 || static_cast<std::size_t>(index) >= models.size()) return nullptr;
    if (prototypes_[index]) return prototypes_[index].get();
    auto proto = std::make_unique<Prototype>();
    proto->scene = rtcNewScene(device_);
    auto add = [&](int model) {
        if (const Mesh* mesh = AddMesh(model, Affine::From(models[model]->GetFrame()), proto->scene, proto->ids))
            proto->triangles += mesh->triangles;
    };
    add(index);
    for (int member : contents_[index].meshes) add(member);
    prototypes_[index] = std::move(proto);
    return prototypes_[index].get();
}

void RenderGeometry::Place(int index, const Affine& frame, int depth) {
    const Prototype* proto = PrototypeOf(index);
    if (!proto) return;
    if (depth > kMaxPrototypeDepth) {
        ++skipped_;
        return;
    }
    float det = Determinant(frame);
    if (!proto->ids.empty() && std::isfinite(det) && det != 0) {
        RTCGeometry instance = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_INSTANCE);
        rtcSetGeometryInstancedScene(instance, proto->scene);
        rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_ROW_MAJOR, frame.m);
        rtcCommitGeometry(instance);
        unsigned id = rtcAttachGeometry(top_, instance);
        rtcReleaseGeometry(instance);
        if (top_entries_.size() <= id) top_entries_.resize(id + 1);
        top_entries_[id] = {nullptr, proto, frame};
        for (const Mesh* mesh : proto->ids)
            if (mesh) CollectEmitters(*mesh, frame);
    }
    // Placements inside the prototype become placements of their own at this level.
    auto& models = scene_->Models();
    for (int placement : contents_[index].placements) {
        const Model& m = *models[placement];
        for (const Frame& f : m.instances)
            Place(scene_->FindModel(m.prototype), frame * Affine::From(m.GetFrame()) * Affine::From(f), depth + 1);
    }
}

// What each container holds, in model order, listed once: a prototype built or
// a placement made then reads its own list instead of every model of the scene.
void RenderGeometry::IndexContents() {
    auto& models = scene_->Models();
    contents_.assign(models.size(), {});
    for (std::size_t i = 0; i < models.size(); ++i) {
        const Model& m = *models[i];
        if (m.container < 0 || static_cast<std::size_t>(m.container) >= models.size()) continue;
        if (!m.prototype.empty())
            contents_[m.container].placements.push_back(static_cast<int>(i));
        else if (!m.isContainer)
            contents_[m.container].meshes.push_back(static_cast<int>(i));
    }
}

void RenderGeometry::CollectEmitters(const Mesh& mesh, const Affine& frame) {
    if (!mesh.surface || !mesh.surface->lightsScene) return;
    auto vertex = [&](unsigned i) {
        return frame.Point({mesh.positions[i * 3], mesh.positions[i * 3 + 1], mesh.positions[i * 3 + 2]});
    };
    for (std::size_t t = 0; t < mesh.triangles && emitters_.size() < kMaxEmitterTriangles; ++t) {
        EmitterTriangle e;
        e.a = vertex(mesh.indices[t * 3]), e.b = vertex(mesh.indices[t * 3 + 1]), e.c = vertex(mesh.indices[t * 3 + 2]);
        Vec3 n = Cross(e.b - e.a, e.c - e.a);
        e.area = Length(n) / 2;
        if (!(e.area > 0) || !std::isfinite(e.area)) continue;
        e.normal = n * (1 / (2 * e.area));
        e.surface = mesh.surface;
        emitters_.push_back(e);
    }
}

bool RenderGeometry::Intersect(RTCRayHit& rh, std::uint64_t& rays) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    if (!Traceable(rh.ray)) return false;
    rtcIntersect1(top_, &context, &rh);
    ++rays;
    return rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
}

const Surface* RenderGeometry::SurfaceAt(const RTCRayHit& rh, ShadePoint& at) const {
    const TopEntry& top = top_entries_[rh.hit.instID[0] != RTC_INVALID_GEOMETRY_ID ? rh.hit.instID[0] : rh.hit.geomID];
    const Mesh* mesh = top.mesh;
    if (top.prototype) mesh = top.prototype->ids[rh.hit.geomID];
    const unsigned* c = &mesh->indices[rh.hit.primID * 3];
    float w = 1 - rh.hit.u - rh.hit.v;
    at.u = at.v = 0;
    at.onSurface = true;
    at.position =
        Vec3{rh.ray.org_x, rh.ray.org_y, rh.ray.org_z} + Vec3{rh.ray.dir_x, rh.ray.dir_y, rh.ray.dir_z} * rh.ray.tfar;
    if (!mesh->uv.empty()) {
        auto uvOf = [&](int k) {
            return &mesh->uv[(mesh->uvPerCorner ? rh.hit.primID * 3 + k : c[k]) * 2];
        };
        const float *a = uvOf(0), *b = uvOf(1), *d = uvOf(2);
        at.u = a[0] * w + b[0] * rh.hit.u + d[0] * rh.hit.v;
        at.v = a[1] * w + b[1] * rh.hit.u + d[1] * rh.hit.v;
    }
    return mesh->surface;
}

void RenderGeometry::Resolve(const RTCRayHit& rh, SurfaceHit& hit) const {
    const TopEntry& top = top_entries_[rh.hit.instID[0] != RTC_INVALID_GEOMETRY_ID ? rh.hit.instID[0] : rh.hit.geomID];
    const Mesh* mesh = top.prototype ? top.prototype->ids[rh.hit.geomID] : top.mesh;
    const unsigned* c = &mesh->indices[rh.hit.primID * 3];
    auto p = [&](int k) {
        return Vec3{mesh->positions[c[k] * 3], mesh->positions[c[k] * 3 + 1], mesh->positions[c[k] * 3 + 2]};
    };
    Vec3 dir{rh.ray.dir_x, rh.ray.dir_y, rh.ray.dir_z};
    hit.distance = rh.ray.tfar;
    hit.position = Vec3{rh.ray.org_x, rh.ray.org_y, rh.ray.org_z} + dir * rh.ray.tfar;
    hit.geometricNormal = Normalize(top.frame.Normal(Cross(p(1) - p(0), p(2) - p(0))));
    hit.backFace = Dot(hit.geometricNormal, dir) > 0;
    if (hit.backFace) hit.geometricNormal = hit.geometricNormal * -1;
    hit.normal = hit.geometricNormal;
    if (!mesh->normals.empty()) {
        float w = 1 - rh.hit.u - rh.hit.v;
        auto n = [&](int k) {
            return Vec3{mesh->normals[c[k] * 3], mesh->normals[c[k] * 3 + 1], mesh->normals[c[k] * 3 + 2]};
        };
        Vec3 smooth = Normalize(top.frame.Normal(n(0) * w + n(1) * rh.hit.u + n(2) * rh.hit.v));
        if (Dot(smooth, hit.geometricNormal) < 0) smooth = smooth * -1;
        if (std::isfinite(smooth.x)) hit.normal = smooth;
    }
    hit.surface = SurfaceAt(rh, hit.at);
    Vec3 toEye = Normalize(dir) * -1, a, b;
    Basis(hit.normal, a, b);
    hit.at.view = {Dot(toEye, a), Dot(toEye, b), Dot(toEye, hit.normal)};
    hit.at.cosView = hit.at.view.z;
}

namespace {

RTCRayHit MakeRay(Vec3 o, Vec3 d, float tnear, float tfar) {
    RTCRayHit rh{};
    rh.ray.org_x = o.x, rh.ray.org_y = o.y, rh.ray.org_z = o.z;
    rh.ray.dir_x = d.x, rh.ray.dir_y = d.y, rh.ray.dir_z = d.z;
    rh.ray.tnear = tnear, rh.ray.tfar = tfar;
    rh.ray.mask = 0xFFFFFFFFu;
    return rh;
}

// Moves a continued ray just past the surface it passed, relative to the distance travelled.
float Past(float t) {
    return t + 1e-4f + t * 1e-5f;
}

} // namespace

bool RenderGeometry::Trace(Vec3 origin, Vec3 direction, float maxDistance, SurfaceHit& hit, std::uint64_t& rays) const {
    float tnear = 0;
    for (int pass = 0; pass < kMaxPassThrough; ++pass) {
        RTCRayHit rh = MakeRay(origin, direction, tnear, maxDistance);
        if (!Intersect(rh, rays)) return false;
        ShadePoint at;
        const Surface* s = passable_ ? SurfaceAt(rh, at) : nullptr;
        if (s && (!s->visible || s->CutAway(at))) {
            tnear = Past(rh.ray.tfar);
            continue;
        }
        Resolve(rh, hit);
        return true;
    }
    return false;
}

Vec3 RenderGeometry::Visibility(Vec3 origin, Vec3 direction, float maxDistance, std::uint64_t& rays) const {
    if (!passable_) {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay ray = MakeRay(origin, direction, 0, maxDistance).ray;
        if (!Traceable(ray)) return {1, 1, 1};
        rtcOccluded1(top_, &context, &ray);
        ++rays;
        return ray.tfar < 0 ? Vec3{} : Vec3{1, 1, 1}; // Embree marks a blocked ray with -inf
    }
    Vec3 through{1, 1, 1};
    float tnear = 0;
    for (int pass = 0; pass < kMaxPassThrough; ++pass) {
        RTCRayHit rh = MakeRay(origin, direction, tnear, maxDistance);
        if (!Intersect(rh, rays)) return through;
        ShadePoint at;
        const Surface* s = SurfaceAt(rh, at);
        tnear = Past(rh.ray.tfar);
        if (!s || !s->castsShadow || s->CutAway(at)) continue;
        through = through * s->Transmission(at);
        if (MaxComponent(through) <= 0) return {};
    }
    return {};
}

} // namespace kt

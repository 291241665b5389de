// The scene's triangles as Embree sees them: root models with their frames
// baked in, prototype containers as instanced scenes (nested placements are
// flattened to one level), and the hit answered with what shading needs.
#pragma once
#include <embree3/rtcore.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RenderMath.h"
#include "Surface.h"

namespace kt {

struct TextureSources;
class PassWorkers;
class Scene;
struct Model;

struct SurfaceHit {
    float distance = 0;
    Vec3 position, normal, geometricNormal; // normals face the ray's origin
    bool backFace = false;                  // the ray met the face from behind: it leaves a solid
    ShadePoint at;
    const Surface* surface = nullptr;
};

// A world-space triangle of a model that lights the scene.
struct EmitterTriangle {
    Vec3 a, b, c, normal;
    float area = 0;
    const Surface* surface = nullptr;
};

class RenderGeometry {
public:
    explicit RenderGeometry(int threads);
    ~RenderGeometry();
    RenderGeometry(const RenderGeometry&) = delete;
    RenderGeometry& operator=(const RenderGeometry&) = delete;

    // Copies what it needs from the scene; false when it holds no triangle.
    bool Build(Scene& scene, TextureSources& sources);
    // Builds Embree's hierarchies, the slow half, on the render's workers;
    // throws when the tracer could not build them.
    void Commit(PassWorkers& workers);
    std::size_t TriangleCount() const { return triangles_; }
    const std::vector<EmitterTriangle>& Emitters() const { return emitters_; }
    bool HasEmitters() const { return !emitters_.empty(); }
    // Placements left out because prototypes referred to each other too deeply.
    int SkippedPlacements() const { return skipped_; }

    // The first surface a camera ray sees (invisible and cut-away parts are passed).
    bool Trace(Vec3 origin, Vec3 direction, float maxDistance, SurfaceHit& hit, std::uint64_t& rays) const;
    // How much light gets through from origin along direction over maxDistance:
    // 0 when blocked, the product of the glass passed otherwise.
    Vec3 Visibility(Vec3 origin, Vec3 direction, float maxDistance, std::uint64_t& rays) const;

private:
    struct Mesh;
    struct Prototype;
    struct TopEntry {
        const Mesh* mesh = nullptr;           // a root mesh, or
        const Prototype* prototype = nullptr; // a placement of a prototype
        Affine frame;
    };

    const Mesh* AddMesh(int model, const Affine& frame, RTCScene target, std::vector<const Mesh*>& ids);
    struct Contents {
        std::vector<int> meshes;     // models drawn as part of the container
        std::vector<int> placements; // models placing other prototypes inside it
    };

    void IndexContents();
    const Prototype* PrototypeOf(int model);
    void Place(int prototypeModel, const Affine& frame, int depth);
    void CollectEmitters(const Mesh& mesh, const Affine& frame);
    bool Intersect(RTCRayHit& rh, std::uint64_t& rays) const;
    void Resolve(const RTCRayHit& rh, SurfaceHit& hit) const;
    const Surface* SurfaceAt(const RTCRayHit& rh, ShadePoint& at) const;

    RTCDevice device_ = nullptr;
    RTCScene top_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Surface>> surfaces_; // one per model index
    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::vector<std::unique_ptr<Prototype>> prototypes_; // by model index, built on first placement
    std::vector<Contents> contents_;                     // by model index
    std::vector<TopEntry> top_entries_;
    std::vector<EmitterTriangle> emitters_;
    std::size_t triangles_ = 0;
    bool passable_ = false;
    int skipped_ = 0;
};

} // namespace kt

/*
 * Turns what the walk kept of a collection into its compact final form. JoinRuns merges
 * neighbouring faces of one material, side and back whose meshes lie end to end into runs headed
 * by their first face. LayOutBatches then gathers those runs, between placements, into batches
 * copied into a fresh mesh store. The order matters: LayOutBatches skips faces JoinRuns set to run
 * 0 and drops the polygons it zeroed. Polygon corners are 1-based point numbers, counted first
 * within a face, then within a run, finally within a batch.
 */
#include "KeptCollection.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvelle::ruby::walk {

std::unique_ptr<KeptCollection> KeptCollection::Trimmed(std::unique_ptr<KeptCollection> kept) {
    kept->elements.shrink_to_fit(), kept->faces.shrink_to_fit(), kept->placements.shrink_to_fit();
    kept->meshes.GiveBackRoom();
    kept->JoinRuns();
    kept->LayOutBatches();
    // An empty element list counts as faces only, since all_of holds on an empty range.
    kept->facesOnly = std::all_of(kept->elements.begin(), kept->elements.end(),
                                  [](const Element& element) { return element.face >= 0; });
    return kept;
}

// Each segment's runs gathered into batches, in the order of each batch's first run, and
// the meshes laid out again batch by batch.
void KeptCollection::LayOutBatches() {
    // Filled batch by batch and moved in only at the end, so Lay can still copy from the old
    // meshes while it runs.
    FaceMeshes laid;
    std::vector<std::vector<KeptFace*>> runs; // of each batch of the open segment
    bool open = false;
    const auto close = [&] {
        for (std::size_t b = 0; b < runs.size(); ++b) Lay(batches[segments.back().firstBatch + b], runs[b], laid);
        runs.clear();
        open = false;
    };
    for (const Element& element : elements) {
        // A group or instance ends the open segment; lights and images do not, so faces around
        // them can share a segment.
        if (element.placement >= 0 && open) close();
        if (element.face < 0) continue;
        KeptFace& face = faces[static_cast<std::size_t>(element.face)];
        if (face.run == 0) continue;
        if (!open) {
            face.opens = static_cast<int>(segments.size());
            segments.push_back({batches.size(), 0});
            open = true;
        }
        const std::size_t b = BatchOf(face);
        // BatchOf returns the segment's batch count before adding one, so a new batch's index is
        // always runs.size().
        if (b == runs.size()) runs.emplace_back();
        runs[b].push_back(&face);
    }
    if (open) close();
    laid.GiveBackRoom();
    meshes = std::move(laid);
    batches.shrink_to_fit(), segments.shrink_to_fit();
}

// The face's batch in the open segment, counted from the segment's first; a new one when
// none holds faces of its kind.
std::size_t KeptCollection::BatchOf(const KeptFace& face) {
    // Only the open segment's batches are searched, so equal faces in different segments land in
    // different batches; a segment must already be open here.
    KeptSegment& segment = segments.back();
    for (std::size_t b = 0; b < segment.batches; ++b) {
        const KeptBatch& batch = batches[segment.firstBatch + b];
        if (batch.own == face.own && batch.side == face.side && batch.back == face.back) return b;
    }
    batches.push_back({face.own, face.side, face.back, {}});
    return segment.batches++;
}

// The batch's runs copied one after the other into `into`, their usable polygons only,
// numbered from the batch's first point; each run's span then names its place there.
void KeptCollection::Lay(KeptBatch& batch, const std::vector<KeptFace*>& runs, FaceMeshes& into) const {
    MeshSpan& all = batch.mesh;
    all.firstPoint = into.points.size() / 3, all.firstPolygon = into.polygons.size() / 3;
    all.lowest = std::numeric_limits<std::int32_t>::max(), all.highest = 1;
    for (KeptFace* face : runs) {
        MeshSpan& run = face->together;
        const std::size_t n = run.pointCount;
        std::copy_n(meshes.points.data() + 3 * run.firstPoint, 3 * n, into.points.Extend(3 * n));
        std::copy_n(meshes.normals.data() + 3 * run.firstPoint, 3 * n, into.normals.Extend(3 * n));
        std::copy_n(meshes.uv.data() + 2 * run.firstPoint, 2 * n, into.uv.Extend(2 * n));
        // Example: after runs of 7 and 5 points, a third run's offset is 12 and its polygon (1, 2,
        // 3) becomes (13, 14, 15).
        const auto offset = static_cast<std::int32_t>(all.pointCount);
        MeshSpan placed{all.firstPoint + all.pointCount,
                        n,
                        all.firstPolygon + all.polygonCount,
                        0,
                        0,
                        std::numeric_limits<std::int32_t>::max(),
                        1,
                        offset + 1};
        for (std::size_t t = 0; t < run.polygonCount; ++t) {
            const std::int32_t* c = meshes.polygons.data() + 3 * (run.firstPolygon + t);
            // Corners zeroed by JoinRuns mark polygons that named points outside their face; they
            // are dropped here.
            if (c[0] == 0) continue;
            std::int32_t* to = into.polygons.Extend(3);
            for (int k = 0; k < 3; ++k) to[k] = c[k] + offset;
            placed.lowest = std::min({placed.lowest, to[0], to[1], to[2]});
            placed.highest = std::max({placed.highest, to[0], to[1], to[2]});
            ++placed.polygonCount;
        }
        placed.triangles = placed.polygonCount;
        // The head face's span now names its run's place in the new store.
        run = placed;
        all.pointCount += n, all.polygonCount += placed.polygonCount;
        all.lowest = std::min(all.lowest, placed.lowest), all.highest = std::max(all.highest, placed.highest);
    }
    all.triangles = all.polygonCount;
}

void KeptCollection::JoinRuns() {
    std::int32_t* polygons = meshes.polygons.data();
    KeptFace* first = nullptr;
    const Element* last = nullptr;
    for (const Element& element : elements) {
        // Only consecutive face indices of consecutive elements can join; any light, image or
        // placement between them breaks the run.
        const bool follows = last && last->face >= 0 && element.face == last->face + 1;
        last = &element;
        if (element.face < 0) continue;
        KeptFace& face = faces[static_cast<std::size_t>(element.face)];
        // A polygon that names a point outside its face names none: inside a run, that
        // point could be the next face's.
        const auto n = static_cast<std::int32_t>(face.mesh.pointCount);
        for (std::size_t t = 0; t < face.mesh.polygonCount; ++t) {
            std::int32_t* c = polygons + 3 * (face.mesh.firstPolygon + t);
            // Example: in a face of 4 points, (1, 2, 4) stays and (0, 3, 5) is zeroed.
            if (c[0] < 1 || c[0] > n || c[1] < 1 || c[1] > n || c[2] < 1 || c[2] > n) c[0] = c[1] = c[2] = 0;
        }
        MeshSpan& run = first ? first->together : face.together;
        // A new run starts unless this face matches the head's material, side and back and its
        // points and polygons directly follow the run's in meshes.
        if (!follows || !first || face.own != first->own || face.side != first->side || face.back != first->back ||
            face.mesh.firstPoint != run.firstPoint + run.pointCount ||
            face.mesh.firstPolygon != run.firstPolygon + run.polygonCount) {
            first = &face;
            continue;
        }
        // Numbered from the run's first point from here on.
        const auto offset = static_cast<std::int32_t>(run.pointCount);
        for (std::size_t t = 0; t < face.mesh.polygonCount; ++t) {
            std::int32_t* c = polygons + 3 * (face.mesh.firstPolygon + t);
            if (c[0] != 0)
                for (int k = 0; k < 3; ++k) c[k] += offset;
        }
        if (face.mesh.triangles > 0) {
            run.lowest =
                run.triangles > 0 ? std::min(run.lowest, face.mesh.lowest + offset) : face.mesh.lowest + offset;
            run.highest = std::max(run.highest, face.mesh.highest + offset);
        } else if (run.triangles == 0) {
            run.lowest += n;
        }
        run.pointCount += face.mesh.pointCount;
        run.polygonCount += face.mesh.polygonCount;
        run.triangles += face.mesh.triangles;
        // The head counts the faces it absorbs; a run value of 0 tells LayOutBatches to skip this
        // face.
        ++first->run;
        face.run = 0;
    }
}

} // namespace orvelle::ruby::walk

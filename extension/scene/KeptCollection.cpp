#include "KeptCollection.h"

#include <algorithm>
#include <cstdint>

namespace orvelle::ruby::walk {

std::unique_ptr<KeptCollection> KeptCollection::Trimmed(std::unique_ptr<KeptCollection> kept) {
    kept->elements.shrink_to_fit(), kept->faces.shrink_to_fit(), kept->placements.shrink_to_fit();
    kept->meshes.GiveBackRoom();
    kept->JoinRuns();
    return kept;
}

void KeptCollection::JoinRuns() {
    std::int32_t* polygons = meshes.polygons.data();
    KeptFace* first = nullptr;
    const Element* last = nullptr;
    for (const Element& element : elements) {
        const bool follows = last && last->face >= 0 && element.face == last->face + 1;
        last = &element;
        if (element.face < 0) continue;
        KeptFace& face = faces[static_cast<std::size_t>(element.face)];
        // A polygon that names a point outside its face names none: inside a run, that
        // point could be the next face's.
        const auto n = static_cast<std::int32_t>(face.mesh.pointCount);
        for (std::size_t t = 0; t < face.mesh.polygonCount; ++t) {
            std::int32_t* c = polygons + 3 * (face.mesh.firstPolygon + t);
            if (c[0] < 1 || c[0] > n || c[1] < 1 || c[1] > n || c[2] < 1 || c[2] > n) c[0] = c[1] = c[2] = 0;
        }
        MeshSpan& run = first ? first->together : face.together;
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
        ++first->run;
        face.run = 0;
    }
}

} // namespace orvelle::ruby::walk

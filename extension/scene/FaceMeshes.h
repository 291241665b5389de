#pragma once
// Faces' meshes as read from the host, in their collection's own coordinates: the walk's
// scratch storage for one face, or a whole collection's faces kept for its further
// placements.
//
// A mesh is read point by point: the host's whole-array reads (`points`, `uvs`,
// `polygons`) make the same points through a block per point and measured slower.

#include "MeshList.h"

#include <ruby.h>

#include <cstddef>
#include <cstdint>

namespace orvelle::ruby::walk {

// One face's part of a FaceMeshes, and what its polygons come to, worked out once as
// they are read rather than at every placement: how many name only points of the face's
// own (each such polygon is a triangle; the others add none), and the lowest and highest
// point number those name (pointCount and 1 when there is none). Its polygons number its
// first point `firstNumber`: 1 as the host numbers a face's, more for a part of a longer
// mesh numbered from that mesh's first point.
struct MeshSpan {
    std::size_t firstPoint = 0, pointCount = 0;
    std::size_t firstPolygon = 0, polygonCount = 0;
    std::size_t triangles = 0;
    std::int32_t lowest = 0, highest = 1;
    std::int32_t firstNumber = 1;
};

struct FaceMeshes {
    // Each face's numbers are written in place as they are read, into room the lists grow
    // by without clearing it first.
    data::MeshList<double> points;         // x, y, z per point, as the host answers them
    data::MeshList<double> normals;        // x, y, z per point, unplaced
    data::MeshList<float> uv;              // u / q, v / -q per point (q 1 where the host answers 0)
    data::MeshList<std::int32_t> polygons; // first three point numbers of each polygon; 0 when unusable

    void Clear() { points.clear(), normals.clear(), uv.clear(), polygons.clear(); }
    // The room the lists grew into and did not use, given back.
    void GiveBackRoom() { points.GiveBackRoom(), normals.GiveBackRoom(), uv.GiveBackRoom(), polygons.GiveBackRoom(); }

    // The face's mesh appended, unplaced: points, normals and texture coordinates for each
    // point (divided here once, not at every placement), and
    // each polygon's first three point numbers. Inside a protected section.
    MeshSpan Read(VALUE face, bool back);
};

} // namespace orvelle::ruby::walk

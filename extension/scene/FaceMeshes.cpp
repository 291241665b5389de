/*
 * Appends one face's host mesh to the FaceMeshes lists and returns a MeshSpan locating that face's
 * part. Each list is extended once by the face's point or polygon count, and the loops write
 * through pointers into that room. Points are read first, each with its normal and texture
 * coordinate, then polygons, each keeping its first three point numbers. Count then tallies the
 * polygons that name only this face's points.
 */
#include "FaceMeshes.h"

#include "RubyCalls.h"
#include "WalkReads.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace orvelle::ruby::walk {
namespace {

// x, y and z of a host point or vector.
inline void ReadTriple(const RubyDictionary& d, VALUE triple, double* xyz) {
    xyz[0] = RawFloat(Raw(triple, d.id_x));
    xyz[1] = RawFloat(Raw(triple, d.id_y));
    xyz[2] = RawFloat(Raw(triple, d.id_z));
}

// A polygon's point number as an int, as TryValueToInt reads it; a small Integer, the
// host's answer, without the call.
inline bool PointNumber(VALUE value, int& out) {
    if (FIXNUM_P(value)) {
        const long number = FIX2LONG(value);
        // FIX2LONG gives a long, which can exceed int where long is 64 bits; such a number is
        // refused rather than truncated.
        if (number < INT_MIN || number > INT_MAX) return false;
        out = static_cast<int>(number);
        return true;
    }
    return TryValueToInt(value, out);
}

// A polygon counted into its face's span when it names only the face's own points.
inline void Count(const std::int32_t* c, MeshSpan& span) {
    const auto n = static_cast<std::int32_t>(span.pointCount);
    // A corner of 0, which Read writes for an unusable polygon, fails the 1..n test, so that
    // polygon adds no triangle.
    if (c[0] < 1 || c[0] > n || c[1] < 1 || c[1] > n || c[2] < 1 || c[2] > n) return;
    ++span.triangles;
    span.lowest = std::min({span.lowest, c[0], c[1], c[2]});
    span.highest = std::max({span.highest, c[0], c[1], c[2]});
}

} // namespace

MeshSpan FaceMeshes::Read(VALUE face, bool back) {
    const RubyDictionary& d = Ids();
    MeshSpan span;
    // Positions count whole points and polygons, not values: each list holds three values per
    // entry.
    span.firstPoint = points.size() / 3, span.firstPolygon = polygons.size() / 3;
    VALUE mesh = Raw(face, d.id_mesh, INT2FIX(back ? 6 : 5));
    const VALUE front = back ? Qfalse : Qtrue;
    const long n = NUM2LONG(Raw(mesh, d.id_count_points));
    if (n > 0) {
        // Sized once for the face's points and written in place.
        span.pointCount = static_cast<std::size_t>(n);
        double* point = points.Extend(3 * span.pointCount);
        double* normal = normals.Extend(3 * span.pointCount);
        float* coordinates = uv.Extend(2 * span.pointCount);
        // The host numbers points from 1, so index i is passed as is.
        for (long i = 1; i <= n; ++i, point += 3, normal += 3, coordinates += 2) {
            const VALUE number = LONG2FIX(i);
            ReadTriple(d, Raw(mesh, d.id_point_at, number), point);
            const VALUE v = Raw(mesh, d.id_normal_at, number);
            if (NIL_P(v))
                normal[0] = normal[1] = normal[2] = 0;
            else
                ReadTriple(d, v, normal);
            const VALUE arguments[2] = {number, front};
            const VALUE read = rb_funcallv(mesh, d.id_uv_at, 2, arguments);
            float q[3] = {0, 0, 1};
            if (!NIL_P(read)) {
                double numbers[3];
                ReadTriple(d, read, numbers);
                for (int k = 0; k < 3; ++k) q[k] = static_cast<float>(numbers[k]);
                if (q[2] == 0.f) q[2] = 1.f;
            }
            coordinates[0] = q[0] / q[2];
            // The host's q divides both u and v, and v's sign is flipped: (1, 0.5, 2) becomes u
            // 0.5, v -0.25.
            coordinates[1] = q[1] / -q[2];
        }
    }
    // Starting at pointCount lets std::min lower it; a face with no counted polygon keeps
    // pointCount and the default highest of 1.
    span.lowest = static_cast<std::int32_t>(span.pointCount);
    const long count = NUM2LONG(Raw(mesh, d.id_count_polygons));
    if (count > 0) {
        span.polygonCount = static_cast<std::size_t>(count);
        std::int32_t* corner = polygons.Extend(3 * span.polygonCount);
        for (long j = 1; j <= count; ++j, corner += 3) {
            const VALUE polygon = Raw(mesh, d.id_polygon_at, LONG2FIX(j));
            // Zeroing first marks a non-array or short polygon unusable.
            corner[0] = corner[1] = corner[2] = 0;
            if (RB_TYPE_P(polygon, T_ARRAY) && RARRAY_LEN(polygon) >= 3)
                for (int k = 0; k < 3; ++k) {
                    int index = 0;
                    if (!PointNumber(RARRAY_AREF(polygon, k), index)) {
                        // Zeroing the first corner is enough for Count to skip the whole polygon,
                        // whatever the others hold.
                        corner[0] = 0;
                        break;
                    }
                    corner[k] = std::abs(index);
                }
            Count(corner, span);
        }
    }
    // Keeps the mesh object alive until the last read above.
    RB_GC_GUARD(mesh);
    return span;
}

} // namespace orvelle::ruby::walk

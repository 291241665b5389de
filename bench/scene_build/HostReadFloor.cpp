/*
 * Reads a host model through the interpreter's C calls in two ways. ReadHost reads the listed
 * faces' meshes and placements' matrices and folds every value into one sum. ReadHostWalk walks
 * the model from its own entities. It reads each group's entities, and each component definition's
 * entities once, into a WalkedModel collection, with faces' meshes in that collection's
 * coordinates and each group or instance recorded as a Placed matrix pointing at a collection.
 * Host objects held only in C++ containers are pushed into a Ruby array so the collector keeps
 * them, and CollectorMilliseconds reads GC.stat(:time).
 */
#include "HostReadFloor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

double Number(VALUE v) {
    // Floats are read directly; any other value goes through NUM2DBL.
    return RB_FLOAT_TYPE_P(v) ? RFLOAT_VALUE(v) : NUM2DBL(v);
}

double Triple(VALUE v) {
    // Method IDs are interned once, on the first call.
    static const ID x = rb_intern("x"), y = rb_intern("y"), z = rb_intern("z");
    return Number(rb_funcallv(v, x, 0, nullptr)) + Number(rb_funcallv(v, y, 0, nullptr)) +
           Number(rb_funcallv(v, z, 0, nullptr));
}

// What ReadHost reads of a face, summed.
double SumFace(VALUE face) {
    static const ID mesh = rb_intern("mesh"), countPoints = rb_intern("count_points"), pointAt = rb_intern("point_at"),
                    normalAt = rb_intern("normal_at"), uvAt = rb_intern("uv_at"),
                    countPolygons = rb_intern("count_polygons"), polygonAt = rb_intern("polygon_at");
    double sum = 0;
    VALUE side = INT2FIX(5);
    VALUE m = rb_funcallv(face, mesh, 1, &side);
    const long points = NUM2LONG(rb_funcallv(m, countPoints, 0, nullptr));
    // Mesh points and polygons are numbered from 1.
    for (long i = 1; i <= points; ++i) {
        // point_at and normal_at take the index alone (argc 1); uv_at also takes the second value,
        // true.
        VALUE at[2] = {LONG2FIX(i), Qtrue};
        sum += Triple(rb_funcallv(m, pointAt, 1, at)) + Triple(rb_funcallv(m, normalAt, 1, at)) +
               Triple(rb_funcallv(m, uvAt, 2, at));
    }
    const long polygons = NUM2LONG(rb_funcallv(m, countPolygons, 0, nullptr));
    for (long j = 1; j <= polygons; ++j) {
        VALUE at = LONG2FIX(j);
        const VALUE polygon = rb_funcallv(m, polygonAt, 1, &at);
        // Corners are summed with their sign, at most three per polygon.
        for (long k = 0; k < RARRAY_LEN(polygon) && k < 3; ++k) sum += FIX2LONG(RARRAY_AREF(polygon, k));
    }
    // Keeps the mesh reachable until its reads are done.
    RB_GC_GUARD(m);
    return sum;
}

// A point's x, y and z.
void Triple(VALUE v, double* xyz) {
    static const ID x = rb_intern("x"), y = rb_intern("y"), z = rb_intern("z");
    xyz[0] = Number(rb_funcallv(v, x, 0, nullptr));
    xyz[1] = Number(rb_funcallv(v, y, 0, nullptr));
    xyz[2] = Number(rb_funcallv(v, z, 0, nullptr));
}

// A face's mesh appended to its collection's: each point's position, normal and texture
// coordinates, each polygon's first three corners numbered from the collection's first
// point.
void ReadFace(VALUE face, WalkedModel::Collection& into) {
    static const ID mesh = rb_intern("mesh"), countPoints = rb_intern("count_points"), pointAt = rb_intern("point_at"),
                    normalAt = rb_intern("normal_at"), uvAt = rb_intern("uv_at"),
                    countPolygons = rb_intern("count_polygons"), polygonAt = rb_intern("polygon_at");
    VALUE side = INT2FIX(5);
    VALUE m = rb_funcallv(face, mesh, 1, &side);
    const long points = NUM2LONG(rb_funcallv(m, countPoints, 0, nullptr));
    // Points already in the collection, so a second face's corners number past the first face's
    // points.
    const auto base = static_cast<std::int32_t>(into.points.size() / 3);
    for (long i = 1; i <= points; ++i) {
        VALUE at[2] = {LONG2FIX(i), Qtrue};
        double p[3], n[3], uvq[3];
        Triple(rb_funcallv(m, pointAt, 1, at), p);
        Triple(rb_funcallv(m, normalAt, 1, at), n);
        Triple(rb_funcallv(m, uvAt, 2, at), uvq);
        into.points.insert(into.points.end(), p, p + 3);
        into.normals.insert(into.normals.end(), n, n + 3);
        // Texture coordinates are divided by q, and v is also negated. Example: (0.5, 0.25, 2)
        // gives u 0.25 and v -0.125.
        into.uv.push_back(static_cast<float>(uvq[0] / uvq[2]));
        into.uv.push_back(static_cast<float>(uvq[1] / -uvq[2]));
    }
    const long polygons = NUM2LONG(rb_funcallv(m, countPolygons, 0, nullptr));
    for (long j = 1; j <= polygons; ++j) {
        VALUE at = LONG2FIX(j);
        const VALUE polygon = rb_funcallv(m, polygonAt, 1, &at);
        // A polygon of fewer than three entries gives no triangle; of a longer one only the first
        // three entries are kept.
        if (RARRAY_LEN(polygon) < 3) continue;
        for (long k = 0; k < 3; ++k)
            into.corners.push_back(base + static_cast<std::int32_t>(std::abs(FIX2LONG(RARRAY_AREF(polygon, k)))) - 1);
    }
    RB_GC_GUARD(m);
}

// A placement's matrix, as `transformation.to_a` hands it out.
void ReadMatrix(VALUE placement, double* matrix) {
    static const ID transformation = rb_intern("transformation"), toA = rb_intern("to_a");
    const VALUE numbers = rb_funcallv(rb_funcallv(placement, transformation, 0, nullptr), toA, 0, nullptr);
    // At most 16 numbers; a shorter array leaves the rest of matrix as the caller set it.
    for (long k = 0; k < RARRAY_LEN(numbers) && k < 16; ++k) matrix[k] = Number(RARRAY_AREF(numbers, k));
}

double SumMatrix(VALUE placement) {
    // Zeroed, so a short array sums to its own numbers only.
    double matrix[16] = {};
    ReadMatrix(placement, matrix);
    double sum = 0;
    for (double number : matrix) sum += number;
    return sum;
}

// Whether a material was answered: summed so that the call is not left out.
double Painted(VALUE material) {
    return NIL_P(material) ? 0 : 1;
}

} // namespace

double ReadHost(VALUE faces, VALUE placements) {
    double sum = 0;
    // Lengths are read once, before the loops.
    const long count = RARRAY_LEN(faces);
    for (long f = 0; f < count; ++f) sum += SumFace(RARRAY_AREF(faces, f));
    const long placed = RARRAY_LEN(placements);
    for (long p = 0; p < placed; ++p) sum += SumMatrix(RARRAY_AREF(placements, p));
    return sum;
}

WalkedModel ReadHostWalk(VALUE model) {
    static const ID entities = rb_intern("entities"), toA = rb_intern("to_a"), layers = rb_intern("layers"),
                    visible = rb_intern("visible?"), layer = rb_intern("layer"), material = rb_intern("material"),
                    backMaterial = rb_intern("back_material"), definition = rb_intern("definition");
    // Class constants are looked up once per process and compared by identity with each element's
    // class below.
    static const VALUE sketchup = rb_const_get(rb_cObject, rb_intern("Sketchup"));
    static const VALUE face = rb_const_get(sketchup, rb_intern("Face")),
                       group = rb_const_get(sketchup, rb_intern("Group")),
                       instance = rb_const_get(sketchup, rb_intern("ComponentInstance"));
    // Each layer's visibility once; an element's layer asked only while a layer is hidden.
    std::unordered_map<VALUE, bool> shown;
    // Stays true while every layer is visible, so the per-element layer call can be skipped.
    bool everyShown = true;
    VALUE allLayers = rb_funcallv(rb_funcallv(model, layers, 0, nullptr), toA, 0, nullptr);
    for (long i = 0; i < RARRAY_LEN(allLayers); ++i) {
        const VALUE l = RARRAY_AREF(allLayers, i);
        const bool on = rb_funcallv(l, visible, 0, nullptr) == Qtrue;
        shown.emplace(l, on);
        everyShown = everyShown && on;
    }
    WalkedModel walked;
    // Collections to walk, each once, by their number in `walked`; held here for the
    // collector.
    VALUE held = rb_ary_new();
    std::vector<std::pair<VALUE, std::size_t>> pending;
    // Adds an empty collection, queues its host entities and answers its index. It may grow
    // walked.collections, so no reference into that vector is held across a call.
    const auto collect = [&](VALUE collection) {
        rb_ary_push(held, collection);
        pending.emplace_back(collection, walked.collections.size());
        walked.collections.emplace_back();
        return pending.back().second;
    };
    // A definition's collection asked at its first instance.
    std::unordered_map<VALUE, std::size_t> definitions;
    collect(rb_funcallv(model, entities, 0, nullptr));
    double painted = 0;
    while (!pending.empty()) {
        // The last queued collection is walked first; its number was fixed when it was queued.
        const auto [collection, number] = pending.back();
        pending.pop_back();
        VALUE all = rb_funcallv(collection, toA, 0, nullptr);
        for (long i = 0; i < RARRAY_LEN(all); ++i) {
            const VALUE e = RARRAY_AREF(all, i);
            // An element whose visible? answer is anything but true is skipped, with everything it
            // contains.
            if (rb_funcallv(e, visible, 0, nullptr) != Qtrue) continue;
            if (!everyShown) {
                const auto known = shown.find(rb_funcallv(e, layer, 0, nullptr));
                // An element whose layer is missing from the map counts as shown.
                if (known != shown.end() && !known->second) continue;
            }
            const VALUE kind = rb_obj_class(e);
            if (kind == face) {
                const VALUE front = rb_funcallv(e, material, 0, nullptr);
                // A face with no front material counts its back material instead.
                painted += NIL_P(front) ? Painted(rb_funcallv(e, backMaterial, 0, nullptr)) : 1;
                // Indexed anew each time, since collect below may move the vector's storage.
                ReadFace(e, walked.collections[number]);
            } else if (kind == group || kind == instance) {
                painted += Painted(rb_funcallv(e, material, 0, nullptr));
                // Zero-initialised, so a matrix shorter than 16 numbers leaves zeros.
                WalkedModel::Placed placed{};
                ReadMatrix(e, placed.matrix);
                if (kind == group) {
                    // Each group gets a collection of its own, whatever its content.
                    placed.collection = collect(rb_funcallv(e, entities, 0, nullptr));
                } else {
                    const VALUE made = rb_funcallv(e, definition, 0, nullptr);
                    const auto known = definitions.find(made);
                    // A definition is read once; its later instances point at the same collection.
                    if (known != definitions.end()) {
                        placed.collection = known->second;
                    } else {
                        // The definition is held too, since only C++ holds it as the map's key.
                        rb_ary_push(held, made);
                        placed.collection = collect(rb_funcallv(made, entities, 0, nullptr));
                        definitions.emplace(made, placed.collection);
                    }
                }
                walked.collections[number].placed.push_back(placed);
            }
        }
        // Keeps the element array alive while its entries are read.
        RB_GC_GUARD(all);
    }
    RB_GC_GUARD(held);
    RB_GC_GUARD(allLayers);
    // Keeps the material reads from being dropped as unused.
    benchmark::DoNotOptimize(painted);
    return walked;
}

double CollectorMilliseconds() {
    static const VALUE gc = rb_const_get(rb_cObject, rb_intern("GC"));
    static const VALUE time = ID2SYM(rb_intern("time"));
    // GC.stat(:time): the interpreter's milliseconds spent collecting so far.
    return NUM2DBL(rb_funcallv(gc, rb_intern("stat"), 1, &time));
}

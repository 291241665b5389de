#include "HostReadFloor.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

double Number(VALUE v) {
    return RB_FLOAT_TYPE_P(v) ? RFLOAT_VALUE(v) : NUM2DBL(v);
}

double Triple(VALUE v) {
    static const ID x = rb_intern("x"), y = rb_intern("y"), z = rb_intern("z");
    return Number(rb_funcallv(v, x, 0, nullptr)) + Number(rb_funcallv(v, y, 0, nullptr)) +
           Number(rb_funcallv(v, z, 0, nullptr));
}

double ReadFace(VALUE face) {
    static const ID mesh = rb_intern("mesh"), countPoints = rb_intern("count_points"), pointAt = rb_intern("point_at"),
                    normalAt = rb_intern("normal_at"), uvAt = rb_intern("uv_at"),
                    countPolygons = rb_intern("count_polygons"), polygonAt = rb_intern("polygon_at");
    double sum = 0;
    VALUE side = INT2FIX(5);
    VALUE m = rb_funcallv(face, mesh, 1, &side);
    const long points = NUM2LONG(rb_funcallv(m, countPoints, 0, nullptr));
    for (long i = 1; i <= points; ++i) {
        VALUE at[2] = {LONG2FIX(i), Qtrue};
        sum += Triple(rb_funcallv(m, pointAt, 1, at)) + Triple(rb_funcallv(m, normalAt, 1, at)) +
               Triple(rb_funcallv(m, uvAt, 2, at));
    }
    const long polygons = NUM2LONG(rb_funcallv(m, countPolygons, 0, nullptr));
    for (long j = 1; j <= polygons; ++j) {
        VALUE at = LONG2FIX(j);
        const VALUE polygon = rb_funcallv(m, polygonAt, 1, &at);
        for (long k = 0; k < RARRAY_LEN(polygon) && k < 3; ++k) sum += FIX2LONG(RARRAY_AREF(polygon, k));
    }
    RB_GC_GUARD(m);
    return sum;
}

double ReadMatrix(VALUE placement) {
    static const ID transformation = rb_intern("transformation"), toA = rb_intern("to_a");
    const VALUE numbers = rb_funcallv(rb_funcallv(placement, transformation, 0, nullptr), toA, 0, nullptr);
    double sum = 0;
    for (long k = 0; k < RARRAY_LEN(numbers); ++k) sum += Number(RARRAY_AREF(numbers, k));
    return sum;
}

// Whether a material was answered: summed so that the call is not left out.
double Painted(VALUE material) {
    return NIL_P(material) ? 0 : 1;
}

} // namespace

double ReadHost(VALUE faces, VALUE placements) {
    double sum = 0;
    const long count = RARRAY_LEN(faces);
    for (long f = 0; f < count; ++f) sum += ReadFace(RARRAY_AREF(faces, f));
    const long placed = RARRAY_LEN(placements);
    for (long p = 0; p < placed; ++p) sum += ReadMatrix(RARRAY_AREF(placements, p));
    return sum;
}

double ReadHostWalk(VALUE model) {
    static const ID entities = rb_intern("entities"), toA = rb_intern("to_a"), layers = rb_intern("layers"),
                    visible = rb_intern("visible?"), layer = rb_intern("layer"), material = rb_intern("material"),
                    backMaterial = rb_intern("back_material"), definition = rb_intern("definition");
    static const VALUE sketchup = rb_const_get(rb_cObject, rb_intern("Sketchup"));
    static const VALUE face = rb_const_get(sketchup, rb_intern("Face")),
                       group = rb_const_get(sketchup, rb_intern("Group")),
                       instance = rb_const_get(sketchup, rb_intern("ComponentInstance"));
    // Each layer's visibility once; an element's layer asked only while a layer is hidden.
    std::unordered_map<VALUE, bool> shown;
    bool everyShown = true;
    VALUE allLayers = rb_funcallv(rb_funcallv(model, layers, 0, nullptr), toA, 0, nullptr);
    for (long i = 0; i < RARRAY_LEN(allLayers); ++i) {
        const VALUE l = RARRAY_AREF(allLayers, i);
        const bool on = rb_funcallv(l, visible, 0, nullptr) == Qtrue;
        shown.emplace(l, on);
        everyShown = everyShown && on;
    }
    // Collections to walk, each once; held here for the collector.
    VALUE held = rb_ary_new();
    // A definition's collection asked at its first instance.
    std::unordered_set<VALUE> seen, definitions;
    std::vector<VALUE> pending{rb_funcallv(model, entities, 0, nullptr)};
    rb_ary_push(held, pending.back());
    double sum = 0;
    while (!pending.empty()) {
        const VALUE collection = pending.back();
        pending.pop_back();
        if (!seen.insert(collection).second) continue;
        VALUE all = rb_funcallv(collection, toA, 0, nullptr);
        for (long i = 0; i < RARRAY_LEN(all); ++i) {
            const VALUE e = RARRAY_AREF(all, i);
            if (rb_funcallv(e, visible, 0, nullptr) != Qtrue) continue;
            if (!everyShown) {
                const auto known = shown.find(rb_funcallv(e, layer, 0, nullptr));
                if (known != shown.end() && !known->second) continue;
            }
            const VALUE kind = rb_obj_class(e);
            if (kind == face) {
                const VALUE front = rb_funcallv(e, material, 0, nullptr);
                sum += NIL_P(front) ? Painted(rb_funcallv(e, backMaterial, 0, nullptr)) : 1;
                sum += ReadFace(e);
            } else if (kind == group || kind == instance) {
                sum += Painted(rb_funcallv(e, material, 0, nullptr)) + ReadMatrix(e);
                if (kind == group) {
                    pending.push_back(rb_funcallv(e, entities, 0, nullptr));
                    rb_ary_push(held, pending.back());
                } else if (const VALUE made = rb_funcallv(e, definition, 0, nullptr); definitions.insert(made).second) {
                    rb_ary_push(held, made);
                    pending.push_back(rb_funcallv(made, entities, 0, nullptr));
                    rb_ary_push(held, pending.back());
                }
            }
        }
        RB_GC_GUARD(all);
    }
    RB_GC_GUARD(held);
    RB_GC_GUARD(allLayers);
    return sum;
}

double CollectorMilliseconds() {
    static const VALUE gc = rb_const_get(rb_cObject, rb_intern("GC"));
    static const VALUE time = ID2SYM(rb_intern("time"));
    return NUM2DBL(rb_funcallv(gc, rb_intern("stat"), 1, &time));
}

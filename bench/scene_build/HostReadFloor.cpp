#include "HostReadFloor.h"

double ReadHost(VALUE faces, VALUE placements) {
    static const ID mesh = rb_intern("mesh"), countPoints = rb_intern("count_points"), pointAt = rb_intern("point_at"),
                    normalAt = rb_intern("normal_at"), uvAt = rb_intern("uv_at"),
                    countPolygons = rb_intern("count_polygons"), polygonAt = rb_intern("polygon_at"),
                    x = rb_intern("x"), y = rb_intern("y"), z = rb_intern("z"),
                    transformation = rb_intern("transformation"), toA = rb_intern("to_a");
    const auto number = [](VALUE v) {
        return RB_FLOAT_TYPE_P(v) ? RFLOAT_VALUE(v) : NUM2DBL(v);
    };
    const auto triple = [&](VALUE v) {
        return number(rb_funcallv(v, x, 0, nullptr)) + number(rb_funcallv(v, y, 0, nullptr)) +
               number(rb_funcallv(v, z, 0, nullptr));
    };
    double sum = 0;
    const long count = RARRAY_LEN(faces);
    for (long f = 0; f < count; ++f) {
        VALUE side = INT2FIX(5);
        VALUE m = rb_funcallv(RARRAY_AREF(faces, f), mesh, 1, &side);
        const long points = NUM2LONG(rb_funcallv(m, countPoints, 0, nullptr));
        for (long i = 1; i <= points; ++i) {
            VALUE at[2] = {LONG2FIX(i), Qtrue};
            sum += triple(rb_funcallv(m, pointAt, 1, at)) + triple(rb_funcallv(m, normalAt, 1, at)) +
                   triple(rb_funcallv(m, uvAt, 2, at));
        }
        const long polygons = NUM2LONG(rb_funcallv(m, countPolygons, 0, nullptr));
        for (long j = 1; j <= polygons; ++j) {
            VALUE at = LONG2FIX(j);
            const VALUE polygon = rb_funcallv(m, polygonAt, 1, &at);
            for (long k = 0; k < RARRAY_LEN(polygon) && k < 3; ++k) sum += FIX2LONG(RARRAY_AREF(polygon, k));
        }
        RB_GC_GUARD(m);
    }
    const long placed = RARRAY_LEN(placements);
    for (long p = 0; p < placed; ++p) {
        const VALUE numbers =
            rb_funcallv(rb_funcallv(RARRAY_AREF(placements, p), transformation, 0, nullptr), toA, 0, nullptr);
        for (long k = 0; k < RARRAY_LEN(numbers); ++k) sum += number(RARRAY_AREF(numbers, k));
    }
    return sum;
}

double CollectorMilliseconds() {
    static const VALUE gc = rb_const_get(rb_cObject, rb_intern("GC"));
    static const VALUE time = ID2SYM(rb_intern("time"));
    return NUM2DBL(rb_funcallv(gc, rb_intern("stat"), 1, &time));
}

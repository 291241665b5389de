/* The polygon mesh reads of the host stand-in, in C: a geometry walk reads a
 * million-triangle model point by point, and interpreted Ruby spends most of
 * each read on making the answer. These methods replace the Ruby ones of
 * Geom::PolygonMesh (geom/polygon_mesh.rb) when geom/native_mesh.rb finds this helper, and
 * answer exactly as they do: the mesh keeps its flat Ruby arrays, points and
 * vectors are the Ruby classes with their @x, @y, @z. */
#include <math.h>
#include <ruby.h>

static VALUE cPoint3d;
static VALUE cVector3d;
static VALUE cTransformation;
static ID id_xyz, id_normals, id_front_uvq, id_back_uvq, id_polygons;
static ID id_x, id_y, id_z, id_m, id_rigid, id_rigid_p;

static VALUE as_float(VALUE v) { return RB_FLOAT_TYPE_P(v) ? v : rb_to_float(v); }

/* A new point or vector of three coordinates, without running initialize. */
static VALUE triple(VALUE klass, VALUE x, VALUE y, VALUE z) {
    VALUE t = rb_obj_alloc(klass);
    rb_ivar_set(t, id_x, as_float(x));
    rb_ivar_set(t, id_y, as_float(y));
    rb_ivar_set(t, id_z, as_float(z));
    return t;
}

/* The 0-based offset of point i (1-based) in a flat x, y, z array, raising as
 * the Ruby method does when i is no point of the mesh. */
static long point_offset(VALUE self, VALUE i) {
    VALUE xyz = rb_ivar_get(self, id_xyz);
    long n = RARRAY_LEN(xyz) / 3;
    if (!FIXNUM_P(i) || FIX2LONG(i) < 1 || FIX2LONG(i) > n)
        rb_raise(rb_eIndexError, "point %" PRIsVALUE " outside 1..%ld", rb_obj_as_string(i), n);
    return (FIX2LONG(i) - 1) * 3;
}

static VALUE triple_from(VALUE klass, VALUE flat, long k) {
    if (RARRAY_LEN(flat) < k + 3) return Qnil;
    const VALUE* p = RARRAY_CONST_PTR(flat);
    return triple(klass, p[k], p[k + 1], p[k + 2]);
}

static VALUE mesh_point_at(VALUE self, VALUE i) {
    long k = point_offset(self, i);
    return triple_from(cPoint3d, rb_ivar_get(self, id_xyz), k);
}

static VALUE mesh_normal_at(VALUE self, VALUE i) {
    long k = point_offset(self, i);
    VALUE normals = rb_ivar_get(self, id_normals);
    return RARRAY_LEN(normals) == 0 ? Qnil : triple_from(cVector3d, normals, k);
}

static VALUE mesh_uv_at(int argc, VALUE* argv, VALUE self) {
    rb_check_arity(argc, 1, 2);
    long k = point_offset(self, argv[0]);
    int front = argc < 2 || RTEST(argv[1]);
    VALUE uvq = rb_ivar_get(self, front ? id_front_uvq : id_back_uvq);
    return RARRAY_LEN(uvq) == 0 ? Qnil : triple_from(cPoint3d, uvq, k);
}

static VALUE mesh_polygon_at(VALUE self, VALUE i) {
    VALUE polygons = rb_ivar_get(self, id_polygons);
    long n = RARRAY_LEN(polygons);
    if (!FIXNUM_P(i) || FIX2LONG(i) < 1 || FIX2LONG(i) > n)
        rb_raise(rb_eIndexError, "polygon %" PRIsVALUE " outside 1..%ld", rb_obj_as_string(i), n);
    return rb_ary_dup(RARRAY_AREF(polygons, FIX2LONG(i) - 1));
}

/* A copy of a flat x, y, z array with the 16 numbers (column by column)
 * applied: the mesh's arrays may be its face's own. Directions leave out the
 * translation and, unless the transformation is rigid, come out normalized. */
static VALUE applied(const double m[16], VALUE source, int translate, int normalize) {
    VALUE flat = rb_ary_dup(source);
    long n = RARRAY_LEN(flat) - RARRAY_LEN(flat) % 3;
    double tx = translate ? m[12] : 0.0, ty = translate ? m[13] : 0.0, tz = translate ? m[14] : 0.0;
    for (long k = 0; k < n; k += 3) {
        double x = NUM2DBL(RARRAY_AREF(flat, k));
        double y = NUM2DBL(RARRAY_AREF(flat, k + 1));
        double z = NUM2DBL(RARRAY_AREF(flat, k + 2));
        double rx = m[0] * x + m[4] * y + m[8] * z + tx;
        double ry = m[1] * x + m[5] * y + m[9] * z + ty;
        double rz = m[2] * x + m[6] * y + m[10] * z + tz;
        if (normalize) {
            double l = sqrt(rx * rx + ry * ry + rz * rz);
            if (l > 0) {
                rx /= l;
                ry /= l;
                rz /= l;
            }
        }
        RARRAY_ASET(flat, k, DBL2NUM(rx));
        RARRAY_ASET(flat, k + 1, DBL2NUM(ry));
        RARRAY_ASET(flat, k + 2, DBL2NUM(rz));
    }
    return flat;
}

static VALUE mesh_transform_bang(VALUE self, VALUE t) {
    if (!rb_obj_is_kind_of(t, cTransformation))
        rb_raise(rb_eTypeError, "cannot transform a mesh by %" PRIsVALUE, rb_obj_class(t));
    VALUE matrix = rb_ivar_get(t, id_m);
    Check_Type(matrix, T_ARRAY);
    if (RARRAY_LEN(matrix) != 16) rb_raise(rb_eArgError, "a transformation has 16 numbers");
    double m[16];
    for (int k = 0; k < 16; ++k) m[k] = NUM2DBL(RARRAY_AREF(matrix, k));
    rb_check_frozen(self);
    rb_ivar_set(self, id_xyz, applied(m, rb_ivar_get(self, id_xyz), 1, 0));
    VALUE normals = rb_ivar_get(self, id_normals);
    if (RARRAY_LEN(normals) > 0) {
        /* The transformation keeps its answer once asked. */
        VALUE rigid = rb_attr_get(t, id_rigid);
        if (NIL_P(rigid)) rigid = rb_funcall(t, id_rigid_p, 0);
        rb_ivar_set(self, id_normals, applied(m, normals, 0, !RTEST(rigid)));
    }
    return self;
}

/* PolygonMesh.from_arrays(xyz, polygons, normals, front_uvq, back_uvq): a mesh
 * over the arrays themselves, not owning them (no @owned). */
static VALUE mesh_from_arrays(VALUE klass, VALUE xyz, VALUE polygons, VALUE normals, VALUE front, VALUE back) {
    VALUE mesh = rb_obj_alloc(klass);
    rb_ivar_set(mesh, id_xyz, xyz);
    rb_ivar_set(mesh, id_normals, normals);
    rb_ivar_set(mesh, id_front_uvq, front);
    rb_ivar_set(mesh, id_back_uvq, back);
    rb_ivar_set(mesh, id_polygons, polygons);
    return mesh;
}

RUBY_FUNC_EXPORTED void Init_orvelle_host_geom(void) {
    VALUE mGeom = rb_const_get(rb_cObject, rb_intern("Geom"));
    cPoint3d = rb_const_get(mGeom, rb_intern("Point3d"));
    cVector3d = rb_const_get(mGeom, rb_intern("Vector3d"));
    cTransformation = rb_const_get(mGeom, rb_intern("Transformation"));
    VALUE cMesh = rb_const_get(mGeom, rb_intern("PolygonMesh"));
    rb_gc_register_mark_object(cPoint3d);
    rb_gc_register_mark_object(cVector3d);
    rb_gc_register_mark_object(cTransformation);

    id_xyz = rb_intern("@xyz");
    id_normals = rb_intern("@normals");
    id_front_uvq = rb_intern("@front_uvq");
    id_back_uvq = rb_intern("@back_uvq");
    id_polygons = rb_intern("@polygons");
    id_x = rb_intern("@x");
    id_y = rb_intern("@y");
    id_z = rb_intern("@z");
    id_m = rb_intern("@m");
    id_rigid = rb_intern("@rigid");
    id_rigid_p = rb_intern("rigid?");

    rb_define_method(cMesh, "point_at", mesh_point_at, 1);
    rb_define_method(cMesh, "normal_at", mesh_normal_at, 1);
    rb_define_method(cMesh, "uv_at", mesh_uv_at, -1);
    rb_define_method(cMesh, "polygon_at", mesh_polygon_at, 1);
    rb_define_method(cMesh, "transform!", mesh_transform_bang, 1);
    rb_define_singleton_method(cMesh, "from_arrays", mesh_from_arrays, 5);
}

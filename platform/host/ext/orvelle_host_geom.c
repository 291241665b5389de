/* The polygon mesh reads of the host stand-in, in C: a geometry walk reads a
 * million-triangle model point by point, and interpreted Ruby spends most of
 * each read on making the answer. These methods replace the Ruby ones of
 * Geom::PolygonMesh (geom/polygon_mesh.rb) when geom/native_mesh.rb finds this helper, and
 * answer exactly as they do: the mesh keeps its flat Ruby arrays, points and
 * vectors are the Ruby classes with their @x, @y, @z. Sketchup::Face#mesh is
 * answered here too when the face has cached all it hands out, as a face's
 * mesh is made once per face and placement in such a walk. */
#include <math.h>
#include <ruby.h>

static VALUE cPoint3d;
static VALUE cVector3d;
static VALUE cTransformation;
static VALUE cMesh;
static ID id_xyz, id_normals, id_front_uvq, id_back_uvq, id_polygons;
static ID id_x, id_y, id_z, id_m, id_rigid, id_rigid_p;

static VALUE as_float(VALUE v) {
    return RB_FLOAT_TYPE_P(v) ? v : rb_to_float(v);
}

/* Where a new point's or vector's @x, @y, @z sit among its embedded
 * instance variables, when this interpreter keeps them so: a read answers
 * one new object and setting its three variables by name costs as much as
 * the rest of the read. Found once per class by writing the slots of a fresh
 * object and reading them back by name; -1 when that does not hold, and the
 * variables are then set by name. */
struct slots {
    VALUE klass;
    int x, y, z;
};
static struct slots point_slots = {0, -2, -2, -2}, vector_slots = {0, -2, -2, -2};

static int embedded_slot(VALUE obj, VALUE v) {
    if (!RB_FL_ANY_RAW(obj, ROBJECT_EMBED)) return -1;
    for (int k = 0; k < (int)ROBJECT_NUMIV(obj); ++k)
        if (ROBJECT_IVPTR(obj)[k] == v) return k;
    return -1;
}

static void find_slots(struct slots* s) {
    s->x = s->y = s->z = -1;
    VALUE a = rb_obj_alloc(s->klass);
    VALUE x = DBL2NUM(1.5), y = DBL2NUM(2.5), z = DBL2NUM(3.5);
    rb_ivar_set(a, id_x, x);
    rb_ivar_set(a, id_y, y);
    rb_ivar_set(a, id_z, z);
    int ix = embedded_slot(a, x), iy = embedded_slot(a, y), iz = embedded_slot(a, z);
    if (ix < 0 || iy < 0 || iz < 0) return;
    VALUE b = rb_obj_alloc(s->klass);
    if (!RB_FL_ANY_RAW(b, ROBJECT_EMBED)) return;
    ROBJECT_IVPTR(b)[ix] = x;
    ROBJECT_IVPTR(b)[iy] = y;
    ROBJECT_IVPTR(b)[iz] = z;
    if (rb_ivar_get(b, id_x) != x || rb_ivar_get(b, id_y) != y || rb_ivar_get(b, id_z) != z) return;
    VALUE vars = rb_obj_instance_variables(b);
    if (RARRAY_LEN(vars) != 3) return;
    s->x = ix;
    s->y = iy;
    s->z = iz;
}

/* A new point or vector of three coordinates, without running initialize. */
static VALUE triple_in(struct slots* s, VALUE x, VALUE y, VALUE z) {
    x = as_float(x);
    y = as_float(y);
    z = as_float(z);
    if (s->x == -2) find_slots(s);
    VALUE t = rb_obj_alloc(s->klass);
    if (s->x >= 0 && RB_FL_ANY_RAW(t, ROBJECT_EMBED)) {
        RB_OBJ_WRITE(t, &ROBJECT_IVPTR(t)[s->x], x);
        RB_OBJ_WRITE(t, &ROBJECT_IVPTR(t)[s->y], y);
        RB_OBJ_WRITE(t, &ROBJECT_IVPTR(t)[s->z], z);
        return t;
    }
    rb_ivar_set(t, id_x, x);
    rb_ivar_set(t, id_y, y);
    rb_ivar_set(t, id_z, z);
    return t;
}

/* The 0-based offset of point i (1-based) in a flat x, y, z array, raising as
 * the Ruby method does when i is no point of the mesh. */
static long point_offset_in(VALUE xyz, VALUE i) {
    long n = RARRAY_LEN(xyz) / 3;
    if (!FIXNUM_P(i) || FIX2LONG(i) < 1 || FIX2LONG(i) > n)
        rb_raise(rb_eIndexError, "point %" PRIsVALUE " outside 1..%ld", rb_obj_as_string(i), n);
    return (FIX2LONG(i) - 1) * 3;
}

static long point_offset(VALUE self, VALUE i) {
    return point_offset_in(rb_ivar_get(self, id_xyz), i);
}

static VALUE triple_from(struct slots* s, VALUE flat, long k) {
    if (RARRAY_LEN(flat) < k + 3) return Qnil;
    const VALUE* p = RARRAY_CONST_PTR(flat);
    return triple_in(s, p[k], p[k + 1], p[k + 2]);
}

static VALUE mesh_point_at(VALUE self, VALUE i) {
    VALUE xyz = rb_ivar_get(self, id_xyz);
    return triple_from(&point_slots, xyz, point_offset_in(xyz, i));
}

static VALUE mesh_normal_at(VALUE self, VALUE i) {
    long k = point_offset(self, i);
    VALUE normals = rb_ivar_get(self, id_normals);
    return RARRAY_LEN(normals) == 0 ? Qnil : triple_from(&vector_slots, normals, k);
}

static VALUE mesh_uv_at(int argc, VALUE* argv, VALUE self) {
    rb_check_arity(argc, 1, 2);
    long k = point_offset(self, argv[0]);
    int front = argc < 2 || RTEST(argv[1]);
    VALUE uvq = rb_ivar_get(self, front ? id_front_uvq : id_back_uvq);
    return RARRAY_LEN(uvq) == 0 ? Qnil : triple_from(&point_slots, uvq, k);
}

static VALUE mesh_polygon_at(VALUE self, VALUE i) {
    VALUE polygons = rb_ivar_get(self, id_polygons);
    long n = RARRAY_LEN(polygons);
    if (!FIXNUM_P(i) || FIX2LONG(i) < 1 || FIX2LONG(i) > n)
        rb_raise(rb_eIndexError, "polygon %" PRIsVALUE " outside 1..%ld", rb_obj_as_string(i), n);
    return rb_ary_dup(RARRAY_AREF(polygons, FIX2LONG(i) - 1));
}

/* A new flat x, y, z array: the source with the 16 numbers (column by column)
 * applied, the source left alone as it may be a face's own. Directions leave
 * out the translation and, unless the transformation is rigid, come out
 * normalized. The numbers are gathered first and the array made from them at
 * once: one allocation and no write barrier per element. */
static VALUE applied(const double m[16], VALUE source, int translate, int normalize) {
    long len = RARRAY_LEN(source);
    long n = len - len % 3;
    VALUE tmp = 0;
    VALUE stack[48];
    VALUE* out = len <= 48 ? stack : ALLOCV_N(VALUE, tmp, len);
    double tx = translate ? m[12] : 0.0, ty = translate ? m[13] : 0.0, tz = translate ? m[14] : 0.0;
    for (long k = 0; k < n; k += 3) {
        const VALUE* p = RARRAY_CONST_PTR(source);
        VALUE vx = p[k], vy = p[k + 1], vz = p[k + 2];
        double x = RB_FLOAT_TYPE_P(vx) ? RFLOAT_VALUE(vx) : NUM2DBL(vx);
        double y = RB_FLOAT_TYPE_P(vy) ? RFLOAT_VALUE(vy) : NUM2DBL(vy);
        double z = RB_FLOAT_TYPE_P(vz) ? RFLOAT_VALUE(vz) : NUM2DBL(vz);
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
        out[k] = DBL2NUM(rx);
        out[k + 1] = DBL2NUM(ry);
        out[k + 2] = DBL2NUM(rz);
    }
    /* A trailing partial triple is kept as it was, as the copy kept it. */
    for (long k = n; k < len; ++k) out[k] = RARRAY_AREF(source, k);
    VALUE flat = rb_ary_new_from_values(len, out);
    RB_GC_GUARD(source);
    if (tmp) ALLOCV_END(tmp);
    return flat;
}

/* Whether applying the matrix to these directions gives them back bit for bit:
 * its 3 x 3 part is exactly the identity (placements that only move) and no
 * number is -0, infinite or NaN, which 1 * x + 0 * y + 0 * z would change.
 * Such directions are kept as they are, uncopied: a mesh never changes an
 * array in place, so sharing it with the face is safe. */
static int unchanged_directions(const double m[16], VALUE flat) {
    static const double identity[11] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 11; ++k)
        if (k % 4 != 3 && m[k] != identity[k]) return 0;
    long len = RARRAY_LEN(flat);
    if (len % 3 != 0) return 0;
    const VALUE* p = RARRAY_CONST_PTR(flat);
    for (long k = 0; k < len; ++k) {
        if (!RB_FLOAT_TYPE_P(p[k])) return 0;
        double v = RFLOAT_VALUE(p[k]);
        if (!isfinite(v) || (v == 0 && signbit(v))) return 0;
    }
    return 1;
}

static VALUE mesh_transform_bang(VALUE self, VALUE t) {
    if (!rb_obj_is_kind_of(t, cTransformation))
        rb_raise(rb_eTypeError, "cannot transform a mesh by %" PRIsVALUE, rb_obj_class(t));
    VALUE matrix = rb_ivar_get(t, id_m);
    Check_Type(matrix, T_ARRAY);
    if (RARRAY_LEN(matrix) != 16) rb_raise(rb_eArgError, "a transformation has 16 numbers");
    double m[16];
    for (int k = 0; k < 16; ++k) {
        VALUE v = RARRAY_AREF(matrix, k);
        m[k] = RB_FLOAT_TYPE_P(v) ? RFLOAT_VALUE(v) : NUM2DBL(v);
    }
    rb_check_frozen(self);
    rb_ivar_set(self, id_xyz, applied(m, rb_ivar_get(self, id_xyz), 1, 0));
    VALUE normals = rb_ivar_get(self, id_normals);
    if (RARRAY_LEN(normals) > 0) {
        /* The transformation keeps its answer once asked. */
        VALUE rigid = rb_attr_get(t, id_rigid);
        if (NIL_P(rigid)) rigid = rb_funcall(t, id_rigid_p, 0);
        if (!(RTEST(rigid) && unchanged_directions(m, normals)))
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

/* Face#mesh, when everything it hands out is already cached on the face: the
 * face's arrays as they are, with no Ruby call in between. Whenever anything is
 * not cached or not as expected (deleted face, closed model, flags that are no
 * small integer, a material or texture of another class, a texture size the
 * cache was not made for), the Ruby method answers and fills the caches, so
 * both always answer alike. */
static VALUE cModel = Qundef, cMaterial = Qundef, cTexture = Qundef;
static ID id_deleted, id_model, id_open, id_normal_list, id_material, id_back_material, id_uvq_cache, id_triangles,
    id_texture, id_width, id_height;

static VALUE sketchup_class(const char* name) {
    VALUE mSketchup = rb_const_get(rb_cObject, rb_intern("Sketchup"));
    if (!rb_const_defined_at(mSketchup, rb_intern(name))) return Qundef;
    VALUE k = rb_const_get_at(mSketchup, rb_intern(name));
    rb_gc_register_mark_object(k);
    return k;
}

/* The cached texture coordinates for a side's material, or Qundef. */
static VALUE cached_uvq(VALUE self, VALUE xyz, VALUE material) {
    VALUE w = Qnil, h = Qnil;
    if (!NIL_P(material)) {
        if (CLASS_OF(material) != cMaterial) return Qundef;
        VALUE tex = rb_ivar_get(material, id_texture);
        if (!NIL_P(tex)) {
            if (CLASS_OF(tex) != cTexture) return Qundef;
            w = rb_ivar_get(tex, id_width);
            h = rb_ivar_get(tex, id_height);
            if (!RB_FLOAT_TYPE_P(w) || !RB_FLOAT_TYPE_P(h)) return Qundef;
        }
    }
    VALUE c = rb_ivar_get(self, id_uvq_cache);
    if (!RB_TYPE_P(c, T_ARRAY) || RARRAY_LEN(c) != 4 || RARRAY_AREF(c, 0) != xyz) return Qundef;
    VALUE cw = RARRAY_AREF(c, 1), ch = RARRAY_AREF(c, 2);
    if (NIL_P(w)) {
        if (!NIL_P(cw) || !NIL_P(ch)) return Qundef;
    } else {
        if (!RB_FLOAT_TYPE_P(cw) || !RB_FLOAT_TYPE_P(ch)) return Qundef;
        if (!(RFLOAT_VALUE(cw) == RFLOAT_VALUE(w)) || !(RFLOAT_VALUE(ch) == RFLOAT_VALUE(h))) return Qundef;
    }
    return RARRAY_AREF(c, 3);
}

static VALUE face_mesh(int argc, VALUE* argv, VALUE self) {
    if (argc > 1 || (argc == 1 && !FIXNUM_P(argv[0]))) return rb_call_super(argc, argv);
    long flags = argc == 1 ? FIX2LONG(argv[0]) : 0;
    if (cModel == Qundef) cModel = sketchup_class("Model");
    if (cMaterial == Qundef) cMaterial = sketchup_class("Material");
    if (cTexture == Qundef) cTexture = sketchup_class("Texture");
    if (cModel == Qundef || cMaterial == Qundef || cTexture == Qundef) return rb_call_super(argc, argv);

    if (rb_ivar_get(self, id_deleted) != Qfalse) return rb_call_super(argc, argv);
    VALUE model = rb_ivar_get(self, id_model);
    if (!NIL_P(model) && model != self && (CLASS_OF(model) != cModel || !RTEST(rb_ivar_get(model, id_open))))
        return rb_call_super(argc, argv);

    VALUE xyz = rb_ivar_get(self, id_xyz);
    VALUE triangles = rb_ivar_get(self, id_triangles);
    if (!RB_TYPE_P(xyz, T_ARRAY) || NIL_P(triangles) || triangles == Qfalse) return rb_call_super(argc, argv);
    VALUE normals = rb_ary_new(), front = Qundef, back = Qundef;
    if (flags & 4) {
        normals = rb_ivar_get(self, id_normal_list);
        if (NIL_P(normals) || normals == Qfalse) return rb_call_super(argc, argv);
    }
    if (flags & 1) {
        front = cached_uvq(self, xyz, rb_ivar_get(self, id_material));
        if (front == Qundef) return rb_call_super(argc, argv);
    } else {
        front = rb_ary_new();
    }
    if (flags & 2) {
        back = cached_uvq(self, xyz, rb_ivar_get(self, id_back_material));
        if (back == Qundef) return rb_call_super(argc, argv);
    } else {
        back = rb_ary_new();
    }
    return mesh_from_arrays(cMesh, xyz, triangles, normals, front, back);
}

RUBY_FUNC_EXPORTED void Init_orvelle_host_geom(void) {
    VALUE mGeom = rb_const_get(rb_cObject, rb_intern("Geom"));
    cPoint3d = rb_const_get(mGeom, rb_intern("Point3d"));
    cVector3d = rb_const_get(mGeom, rb_intern("Vector3d"));
    cTransformation = rb_const_get(mGeom, rb_intern("Transformation"));
    cMesh = rb_const_get(mGeom, rb_intern("PolygonMesh"));
    rb_gc_register_mark_object(cMesh);
    rb_gc_register_mark_object(cPoint3d);
    rb_gc_register_mark_object(cVector3d);
    rb_gc_register_mark_object(cTransformation);
    point_slots.klass = cPoint3d;
    vector_slots.klass = cVector3d;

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

    id_deleted = rb_intern("@deleted");
    id_model = rb_intern("@model");
    id_open = rb_intern("@open");
    id_normal_list = rb_intern("@normal_list");
    id_material = rb_intern("@material");
    id_back_material = rb_intern("@back_material");
    id_uvq_cache = rb_intern("@uvq_cache");
    id_triangles = rb_intern("@triangles");
    id_texture = rb_intern("@texture");
    id_width = rb_intern("@width");
    id_height = rb_intern("@height");
    /* Prepended to Sketchup::Face by sketchup/face.rb; its Ruby mesh stays
     * underneath for everything not cached. */
    VALUE mNative = rb_const_get(mGeom, rb_intern("NativeMesh"));
    VALUE mFaceMesh = rb_define_module_under(mNative, "FaceMesh");
    rb_define_method(mFaceMesh, "mesh", face_mesh, -1);
}

/*
 * Converts host transformations into engine frames, and places geometry through a matrix. ToFrame
 * and RawMatrix read a transformation's sixteen column-major numbers, Product composes two
 * matrices, and FrameOf turns one into a row-major 3x4 frame with the translation scaled by
 * 0.0254, inches to metres. TransformationValue builds a host transformation back from a Matrix.
 * PlacementMatrix::Place maps points and directions through the matrix into float vertices and
 * normals, with an SSE2 path that adds the same terms in the same order as the scalar one.
 */
#include "PlacementMatrix.h"

#include "RubyCalls.h"
#include "WalkReads.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvelle::ruby::walk {
namespace {

Vector Cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The three triple products are one determinant taken in cyclic order. One or three negatives
// report a mirror; none or two do not.
bool IsMirrored(const Vector& x, const Vector& y, const Vector& z) {
    const float products[] = {Dot(z, Cross(x, y)), Dot(y, Cross(z, x)), Dot(x, Cross(y, z))};
    int negative = 0;
    for (float p : products) negative += p < 0 ? 1 : 0;
    return negative % 2 == 1;
}

} // namespace

VALUE Identity() {
    return RubyCall0(Ids().cls_Geom_Transformation, Ids().id_new);
}

// Parent on the left, so the placed entity's own transformation acts on a point first.
VALUE Times(VALUE transformation, VALUE placed) {
    return RubyCall1(transformation, Ids().id_mul, RubyCall0(placed, Ids().id_transformation));
}

thea::Frame ToFrame(VALUE transformation) {
    const VALUE a = RubyCall0(transformation, Ids().id_to_a);
    // Anything but an array of at least 16 numbers gives the identity frame rather than an error.
    if (!RB_TYPE_P(a, T_ARRAY) || RARRAY_LEN(a) < 16) return thea::IdentityFrame;
    thea::Frame frame{};
    for (int r = 0; r < 3; ++r) {
        // Element c*4+r is row r, column c of the column-major array, so row 0's translation is
        // element 12.
        for (int c = 0; c < 3; ++c) frame[r * 4 + c] = Number(rb_ary_entry(a, c * 4 + r));
        frame[r * 4 + 3] = Metres(rb_ary_entry(a, 12 + r));
    }
    // The weight divides all twelve numbers, translation included; a weight of 2 halves the whole
    // frame.
    const float w = Number(rb_ary_entry(a, 15));
    // A zero weight would turn every number into infinity: the frame stays as it is.
    if (w != 1.f && w != 0.f)
        for (float& v : frame) v /= w;
    return frame;
}

// Unlike ToFrame, it demands exactly 16 numbers, raises ArgumentError otherwise, and keeps double
// precision.
Matrix RawMatrix(VALUE transformation) {
    VALUE numbers = Raw(transformation, Ids().id_to_a);
    if (!RB_TYPE_P(numbers, T_ARRAY) || RARRAY_LEN(numbers) != 16)
        rb_raise(rb_eArgError, "a transformation has 16 numbers");
    // The numbers taken out before any is converted: a conversion runs the number's own
    // code, which could change the array. Each placement of a large model comes here.
    VALUE taken[16];
    std::copy_n(RARRAY_CONST_PTR(numbers), 16, taken);
    Matrix m;
    for (std::size_t k = 0; k < 16; ++k) m[k] = RawFloat(taken[k]);
    // The array stays reachable until every number copied out of it has been converted.
    RB_GC_GUARD(numbers);
    return m;
}

// Element (row, column) is a's row times b's column in column-major storage, so b acts on a point
// before a.
Matrix Product(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (std::size_t column = 0; column < 4; ++column)
        for (std::size_t row = 0; row < 4; ++row)
            r[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                  a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
    return r;
}

// Same layout as ToFrame, but from doubles: the translation is scaled by 0.0254 before the weight
// divides every number.
thea::Frame FrameOf(const Matrix& m) {
    thea::Frame frame{};
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) frame[r * 4 + c] = static_cast<float>(m[c * 4 + r]);
        frame[r * 4 + 3] = static_cast<float>(m[12 + r] * 0.0254);
    }
    const auto w = static_cast<float>(m[15]);
    if (w != 1.f && w != 0.f)
        for (float& v : frame) v /= w;
    return frame;
}

VALUE TransformationValue(const Matrix& m) {
    // Sixteen numbers in the Matrix's own column-major order, the order RawMatrix reads back; the
    // array is guarded across the call to new.
    VALUE numbers = rb_ary_new_capa(16);
    for (double v : m) rb_ary_push(numbers, DBL2NUM(v));
    const VALUE made = RubyCall1(Ids().cls_Geom_Transformation, Ids().id_new, numbers);
    RB_GC_GUARD(numbers);
    return made;
}

#if defined(__SSE2__)
// Rows x and y two lanes at once: each lane sums the same terms in the same order as one
// row alone, so every number comes out as the row alone makes it.
void PlacementMatrix::Place(const double* points, const double* directions, std::size_t n, float sign, float* vertices,
                            float* normals) const {
    // Each load takes the first two numbers of a group of four, the x and y rows of one column; z
    // goes through Row alone.
    const __m128d c0 = _mm_loadu_pd(m_.data()), c1 = _mm_loadu_pd(m_.data() + 4), c2 = _mm_loadu_pd(m_.data() + 8),
                  c3 = _mm_loadu_pd(m_.data() + 12), inch = _mm_set1_pd(0.0254), zero = _mm_setzero_pd();
    const __m128 signs = _mm_set1_ps(sign);
    // x*c0 + y*c1 + z*c2 + last, summed in that order; last is the translation column for points
    // and zero for directions, so directions are not moved.
    const auto rows = [&](const double* p, __m128d last) {
        const __m128d x = _mm_mul_pd(c0, _mm_set1_pd(p[0])), y = _mm_mul_pd(c1, _mm_set1_pd(p[1]));
        return _mm_add_pd(_mm_add_pd(_mm_add_pd(x, y), _mm_mul_pd(c2, _mm_set1_pd(p[2]))), last);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double *p = points + 3 * i, *v = directions + 3 * i;
        float *vertex = vertices + 3 * i, *normal = normals + 3 * i;
        _mm_storel_pi(reinterpret_cast<__m64*>(vertex), _mm_cvtpd_ps(_mm_mul_pd(rows(p, c3), inch)));
        vertex[2] = static_cast<float>(Row(2, p, m_[14]) * 0.0254);
        __m128d xy = rows(v, zero);
        double z = Row(2, v, 0.0);
        // When rigid_ is false, the transformed direction is rescaled to unit length using the
        // scalar z; a zero-length direction is left unchanged rather than divided by zero.
        if (!rigid_) {
            const double x = _mm_cvtsd_f64(xy), y = _mm_cvtsd_f64(_mm_unpackhi_pd(xy, xy));
            const double length = std::sqrt(x * x + y * y + z * z);
            if (length > 0) xy = _mm_div_pd(xy, _mm_set1_pd(length)), z /= length;
        }
        // The sign multiplies each component after narrowing to float; -1 turns the normal round.
        _mm_storel_pi(reinterpret_cast<__m64*>(normal), _mm_mul_ps(_mm_cvtpd_ps(xy), signs));
        normal[2] = sign * static_cast<float>(z);
    }
}
#else
void PlacementMatrix::Place(const double* points, const double* directions, std::size_t n, float sign, float* vertices,
                            float* normals) const {
    // The scalar path does the same per point: the direction's three rows, made unit length unless
    // rigid_, then each vertex row with its translation and the inch scale.
    for (std::size_t i = 0; i < n; ++i) {
        const double *p = points + 3 * i, *v = directions + 3 * i;
        double d[3] = {Row(0, v, 0.0), Row(1, v, 0.0), Row(2, v, 0.0)};
        if (!rigid_) {
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (length > 0)
                for (double& c : d) c /= length;
        }
        for (int r = 0; r < 3; ++r) {
            vertices[3 * i + r] = static_cast<float>(Row(r, p, m_[12 + r]) * 0.0254);
            normals[3 * i + r] = sign * static_cast<float>(d[r]);
        }
    }
}
#endif

// Columns 0, 1 and 2 give the images of the x, y and z axes, narrowed to float before the test.
bool PlacementMatrix::Mirrors() const {
    const auto axis = [&](int column) {
        return Vector{static_cast<float>(m_[column * 4]), static_cast<float>(m_[column * 4 + 1]),
                      static_cast<float>(m_[column * 4 + 2])};
    };
    return IsMirrored(axis(0), axis(1), axis(2));
}

} // namespace orvelle::ruby::walk

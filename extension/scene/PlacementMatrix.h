#pragma once
// The placements of the geometry walk: each group's and instance's matrix is read once
// and composed here with the placements around it, and applied here to the points and
// normals of the faces it places (the host's mesh `transform!` would make a transformed
// copy of every face's mesh, and its product of two transformations an object of its own
// for every placement).

#include "Transform4x4.h"

#include <ruby.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace orvelle::ruby::walk {

using Vector = std::array<float, 3>;

// A transformation's 4 x 4 matrix as the host hands it out (`to_a`: 16 numbers column
// by column, the translation in 12 to 14).
using Matrix = std::array<double, 16>;

// The host's identity transformation.
VALUE Identity();
// The transformation times the placed element's own.
VALUE Times(VALUE transformation, VALUE placed);
// The engine's frame of a host transformation: its turn and scale, and its translation
// in metres.
thea::Frame ToFrame(VALUE transformation);

// The transformation's matrix. Inside a protected section.
Matrix RawMatrix(VALUE transformation);
// a times b, each element summed term by term in the order the host's own product of
// two transformations sums it: a placement composed here is the one the host would
// hand out, bit for bit, without making a host object for every placement.
Matrix Product(const Matrix& a, const Matrix& b);
// The engine's frame of a placement, as ToFrame reads it from the host transformation
// of that matrix.
thea::Frame FrameOf(const Matrix& m);
// The matrix as a host transformation.
VALUE TransformationValue(const Matrix& m);

// A placement's matrix applied to a mesh's points and normals as the host's mesh
// `transform!` applies it: no perspective division, directions without the
// translation and normalized unless the matrix only turns and moves.
class PlacementMatrix {
public:
    explicit PlacementMatrix(const Matrix& m) : m_(m) { rigid_ = IsRigid(); }

    // `n` points in metres into `vertices` and their normals, placed as directions and
    // times `sign`, into `normals` (x, y, z each). A direction's zero translation is added
    // as a point's is: it turns -0 into 0. Under a matrix that only moves, the numbers of
    // a direction that are neither -0, infinite nor NaN come back bit for bit.
    void Place(const double* points, const double* directions, std::size_t n, float sign, float* vertices,
               float* normals) const;

    // Whether the placement mirrors what it places.
    bool Mirrors() const;

private:
    // Row `r` of the matrix times the point, `last` added: each term in the order of the
    // host's own `transform!`.
    double Row(int r, const double* p, double last) const {
        return m_[r] * p[0] + m_[4 + r] * p[1] + m_[8 + r] * p[2] + last;
    }
    double Dot3(int a, int b) const { return m_[a] * m_[b] + m_[a + 1] * m_[b + 1] + m_[a + 2] * m_[b + 2]; }

    // Turns and moves only: unit axes at right angles, no projective part.
    bool IsRigid() const {
        for (int a : {0, 4, 8})
            if (std::abs(std::sqrt(Dot3(a, a)) - 1) >= 1e-9) return false;
        return std::abs(Dot3(0, 4)) < 1e-9 && std::abs(Dot3(4, 8)) < 1e-9 && std::abs(Dot3(0, 8)) < 1e-9 &&
               m_[3] == 0 && m_[7] == 0 && m_[11] == 0 && m_[15] == 1.0;
    }

    Matrix m_{};
    bool rigid_ = true;
};

} // namespace orvelle::ruby::walk

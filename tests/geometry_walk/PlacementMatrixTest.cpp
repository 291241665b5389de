// A placement applied to a run of points gives every number that the plain arithmetic
// of one point gives (each row summed term by term, in inches, then metres), bit for bit:
// the saved scenes must not move by a single bit whichever way the run is computed.
#include "PlacementMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using orvelle::ruby::walk::Matrix;
using orvelle::ruby::walk::PlacementMatrix;

struct PlaceCase {
    const char* title;
    Matrix m; // column by column, the translation in 12 to 14
    float sign;
    bool rigid; // turns and moves only: its normals are not scaled back to unit length
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.title;
}

const double kTurn = std::sqrt(0.5);

const PlaceCase kPlaceCases[] = {
    {"moved only", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12.5, -3, 7.25, 1}, 1.f, true},
    {"turned and moved, back side",
     {kTurn, kTurn, 0, 0, -kTurn, kTurn, 0, 0, 0, 0, 1, 0, 100, 200, -50, 1},
     -1.f,
     true},
    {"mirrored", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1, 0.2, 0.3, 1}, 1.f, true},
    {"scaled unevenly", {2, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 3, 0, 1e6, -1e-6, 0, 1}, 1.f, false},
    {"sheared, with a projective row", {1, 0.3, 0.1, 0.01, 0.2, 1, 0, 0, 0.7, 0, 1.5, 0.02, 5, 6, 7, 2}, -1.f, false},
    {"flattened: normals of zero length", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1.f, false},
};

class PlacedRun : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlacedRun, GivesEachPointsOwnNumbers) {
    const PlaceCase& c = GetParam();
    const std::vector<double> points = {0, 0, 0, 1.1, -2.2, 3.3, 1e7, 1e-7, -0.0, 123.456, 789.012, -345.678};
    const std::vector<double> normals = {0, 0, 1, -0.0, 1, 0, 0.6, 0.8, 0, 0.267, -0.535, 0.802};
    const std::size_t n = points.size() / 3;
    std::vector<float> vertices(3 * n), placedNormals(3 * n);
    PlacementMatrix(c.m).Place(points.data(), normals.data(), n, c.sign, vertices.data(), placedNormals.data());

    const Matrix& m = c.m;
    for (std::size_t i = 0; i < n; ++i) {
        const double *p = &points[3 * i], *v = &normals[3 * i];
        double d[3];
        for (int r = 0; r < 3; ++r) d[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + 0.0;
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int r = 0; r < 3; ++r) {
            const float vertex =
                static_cast<float>((m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r]) * 0.0254);
            const float normal = c.sign * static_cast<float>(c.rigid || !(length > 0) ? d[r] : d[r] / length);
            EXPECT_EQ(std::memcmp(&vertices[3 * i + r], &vertex, sizeof(float)), 0)
                << "point " << i << " row " << r << ": " << vertices[3 * i + r] << " for " << vertex;
            EXPECT_EQ(std::memcmp(&placedNormals[3 * i + r], &normal, sizeof(float)), 0)
                << "normal " << i << " row " << r << ": " << placedNormals[3 * i + r] << " for " << normal;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacedRun, testing::ValuesIn(kPlaceCases));

} // namespace

/*
 * Frames are 3 x 4 row-major arrays of 12 floats. Transform4x4 pads a frame with the row (0, 0, 0,
 * 1) so that two placements multiply as square matrices, and ToFrame drops that row again. Compose
 * chains a placement with a nested one. IsMirroredFrame judges from the rotation rows alone
 * whether a frame flips handedness.
 */
#include "Transform4x4.h"

#include <algorithm>

namespace orvelle::thea {

namespace {

using Row = std::array<float, 3>;

// The three rotation entries of row r. Index r * 4 + 3 is the translation, and it is skipped.
Row RowOf(const Frame& f, int r) {
    return {f[r * 4], f[r * 4 + 1], f[r * 4 + 2]};
}

Row Cross(const Row& a, const Row& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const Row& a, const Row& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool IsMirroredFrame(const Frame& frame) {
    const Row x = RowOf(frame, 0), y = RowOf(frame, 1), z = RowOf(frame, 2);
    // These are the same triple product taken in its three cyclic orders. A mirror of x by -1 on
    // the identity gives -1 three times, which is odd, so it counts as mirrored; the identity
    // gives 1 three times, which is zero negatives.
    const float products[3] = {Dot(z, Cross(x, y)), Dot(y, Cross(z, x)), Dot(x, Cross(y, z))};
    const auto negative = std::count_if(std::begin(products), std::end(products), [](float p) { return p < 0; });
    return negative % 2 == 1;
}

Transform4x4::Transform4x4(const Frame& frame) {
    std::copy(frame.begin(), frame.end(), m_.begin());
    // The copy fills entries 0 to 11 from the frame, and the fixed last row completes the matrix.
    m_[12] = 0;
    m_[13] = 0;
    m_[14] = 0;
    m_[15] = 1;
}

void Transform4x4::Multiply(Transform4x4& result, const Transform4x4& right) const {
    std::array<float, 16> product{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Each entry sums four products in long double and is rounded to float only once.
            long double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<long double>(m_[i * 4 + k]) * static_cast<long double>(right.m_[k * 4 + j]);
            product[i * 4 + j] = static_cast<float>(sum);
        }
    result.m_ = product; // result may be this or right
}

std::array<float, 3> Transform4x4::TransformPoint(float x, float y, float z) const {
    std::array<float, 3> point{};
    // The point is taken with w = 1, so the translation column is added to the rotated
    // coordinates.
    for (int r = 0; r < 3; ++r) point[r] = m_[r * 4] * x + m_[r * 4 + 1] * y + m_[r * 4 + 2] * z + m_[r * 4 + 3];
    return point;
}

Frame Transform4x4::ToFrame() const {
    Frame frame{};
    std::copy_n(m_.begin(), 12, frame.begin());
    return frame;
}

Frame Compose(const Frame& outer, const Frame& inner) {
    // Outer times inner, so a point is placed by inner first and then by outer.
    Transform4x4 result(outer);
    result.Multiply(result, Transform4x4(inner));
    return result.ToFrame();
}

} // namespace orvelle::thea

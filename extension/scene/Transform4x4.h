#pragma once
// Engine frames (3 x 4, row-major [R | t], translation in metres) and the 4 x 4
// matrix that chains them: a placement times a nested placement.

#include <array>

namespace orvelle::thea {

using Frame = std::array<float, 12>;

inline constexpr Frame IdentityFrame{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// An odd number of negative triple products of the rotation rows: the frame turns
// the winding of every triangle it places.
bool IsMirroredFrame(const Frame& frame);

class Transform4x4 {
public:
    // The frame with the last row (0, 0, 0, 1).
    explicit Transform4x4(const Frame& frame);
    virtual ~Transform4x4() = default;

    // result = this times right; each sum is formed in extended precision.
    void Multiply(Transform4x4& result, const Transform4x4& right) const;
    std::array<float, 3> TransformPoint(float x, float y, float z) const;
    Frame ToFrame() const;

private:
    std::array<float, 16> m_;
};

// The frame of `inner` placed by `outer`.
Frame Compose(const Frame& outer, const Frame& inner);

} // namespace orvelle::thea

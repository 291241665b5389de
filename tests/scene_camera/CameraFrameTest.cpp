// The engine camera frame, including the degenerate views a model can hold.
#include "CameraFrame.h"

#include <gtest/gtest.h>

using namespace orvelle;

namespace {

// Checks every element within 1e-5 and names the failing index, so float rounding in the frame
// math does not fail a case.
void ExpectFrame(const Frame& expected, const Frame& actual) {
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "element " << i;
}

} // namespace

// A frame is three rows of four whose columns are right, up, view direction and eye, with right
// being view × up: in the first case (0,1,0) × (0,0,1) = (1,0,0).
TEST(CameraFrameTest, ColumnsAreRightUpViewAndEye) {
    struct Case {
        const char* what;
        FloatVector eye, target, up;
        Frame expected;
    } cases[] = {
        {"looking along +y", {1, 2, 3}, {1, 12, 3}, {0, 0, 1}, {1, 0, 0, 1, 0, 0, 1, 2, 0, 1, 0, 3}},
        {"up not at right angles is squared", {0, 0, 0}, {0, 5, 0}, {0, 1, 1}, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}},
        {"eye on its target looks along +x", {2, 2, 2}, {2, 2, 2}, {0, 0, 1}, {0, 0, 1, 2, -1, 0, 0, 2, 0, 1, 0, 2}},
        {"up along the view gives right +y", {0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {0, 0, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0}},
        {"no up points down", {0, 0, 0}, {0, 4, 0}, {0, 0, 0}, {-1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFrame(c.expected, MakeCameraFrame(c.eye, c.target, c.up));
    }
}

TEST(CameraFrameTest, ZRotationTurnsAboutTheVertical) {
    ExpectFrame(IdentityFrame(), ZRotationFrame(0));
    // A quarter turn, given in radians, yields the rows (0,1,0), (-1,0,0) and (0,0,1) with no
    // translation.
    ExpectFrame({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0}, ZRotationFrame(1.5707963f));
}

// The left frame's turn applies to the right frame's translation before the left translation is
// added: (4,5,6) turned is (5,-4,6), and adding (1,2,3) gives (6,-2,9).
TEST(CameraFrameTest, ProductsTurnTheRightFramesTranslation) {
    const Frame turnedAndMoved = {0, 1, 0, 1, -1, 0, 0, 2, 0, 0, 1, 3};
    const Frame moved = {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6};
    struct Case {
        const char* what;
        Frame a, b, expected;
    } cases[] = {
        {"turn after a move", turnedAndMoved, moved, {0, 1, 0, 6, -1, 0, 0, -2, 0, 0, 1, 9}},
        {"move after a turn", moved, turnedAndMoved, {0, 1, 0, 5, -1, 0, 0, 7, 0, 0, 1, 9}},
        {"identity on the left", IdentityFrame(), turnedAndMoved, turnedAndMoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFrame(c.expected, MultiplyFrames(c.a, c.b));
    }
}

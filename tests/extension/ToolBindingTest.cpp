#include "ToolBinding.h"

#include <gtest/gtest.h>

TEST(ToolBinding, MouseMoveButtonComesFromTheFlags) {
    struct Case {
        int flags;
        int button;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {1 | 8, 1}, {2 | 32, 2}};
    for (const Case& c : cases) EXPECT_EQ(orvelle::ruby::MouseButtonOfFlags(c.flags), c.button) << c.flags;
}

// main() for a GoogleTest executable that runs inside the embedded interpreter.
#include "EmbeddedRuby.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ORVELLE_START_EMBEDDED_RUBY(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    ruby_cleanup(0);
    return result;
}

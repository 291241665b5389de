#pragma once
// An engine scene with one model per test, and the builder's calls as the engine
// logged them, with the model's paths written as {M}, {Mat} and {E}.

#include "MemoryMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace builder_test {

using orvelle::testkit::MemoryChannel;
using orvelle::testkit::MemoryMaterial;

class BuilderTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Applies the material to the test's model and answers the engine commands and
    // parameter writes it made, in order (path look-ups left out).
    std::vector<std::string> Written(orvelle::thea::theaMaterial& material);
    // The engine's calls since the log started, filtered as above.
    std::vector<std::string> Calls();
    // Reads of the engine's scene, with {M}, {Mat} and {E} in the path.
    std::string Path(const std::string& path) const;
    bool Bool(const std::string& path) const;
    float Real(const std::string& path) const;
    std::vector<float> Rgb(const std::string& path) const;
    std::string Text(const std::string& path) const;

    int model_ = -1;
    std::string modelPath_, materialPath_, emittancePath_;
};

// `head` followed by `tail`.
std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail);

} // namespace builder_test

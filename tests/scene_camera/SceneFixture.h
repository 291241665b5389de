#pragma once
// A fresh host model, an owner for the extension's value holders, and a new engine scene
// with the call log running.

#include "EmbeddedRuby.h"
#include "OrvelleApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scene_test {

class SceneFixture : public testing::Test {
protected:
    void SetUp() override;

    // A fresh engine scene, then the log starts empty.
    void NewEngineScene();
    std::vector<std::string> Calls() const;
    // The text of a string parameter of the engine.
    static std::string EngineText(const std::string& path);
    static float EngineReal(const std::string& path);
    // Saves the host model into a temporary file and opens it again.
    void SaveAndReopen();

    VALUE Model() const { return orvelle::testkit::Eval("Sketchup.active_model"); }
    orvelle::OrvelleApp* owner_ = nullptr;
};

// Replaces every "{C}" by `path`.
std::vector<std::string> Expand(const std::vector<std::string>& lines, const std::string& path);

} // namespace scene_test

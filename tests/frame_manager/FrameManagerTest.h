#pragma once
// A frame manager over a new model ($model), owned by the tests' one extension object.

#include "EmbeddedRuby.h"

#include "OrvelleApp.h"
#include "AppObject.h"
#include "rubyFrameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

class FrameManagerTest : public testing::Test {
protected:
    // Ruby text run on the new model before the manager is made over it.
    explicit FrameManagerTest(std::string modelScript = "") : modelScript_(std::move(modelScript)) {}

    void SetUp() override {
        app_ = orvelle::ruby::AppOfValue(orvelle::testkit::Eval("$frames_owner ||= OrvelleLib.new"));
        ASSERT_NE(app_, nullptr);
        orvelle::testkit::Eval("Sketchup.file_new; $model = Sketchup.active_model; " + modelScript_);
        frames_ = new orvelle::ruby::rubyFrameManager(orvelle::testkit::Eval("$model"), app_);
    }

    orvelle::OrvelleApp* app_ = nullptr;
    reference_pointer<orvelle::ruby::rubyFrameManager> frames_;

private:
    std::string modelScript_;
};

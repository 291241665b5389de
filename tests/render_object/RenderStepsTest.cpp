// The render object's settings of the model, and the size and sampling rules of a render.
#include "EmbeddedRuby.h"

#include "Context.h"
#include "ICamera.h"
#include "RecordingCamera.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "RayTracerSettings.h"
#include "Render.h"
#include "RubyCalls.h"

#include <gtest/gtest.h>

#include <string>

using orvelle::testkit::Eval;

namespace {

// Each test resets the host and opens a new model, but the app object lives in a Ruby global that
// `||=` creates only once, so every test reuses it; the fixture fails at once if the context's
// render object is not an orvelle::Render.
class RenderSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        Eval("require 'host'; Host.reset!; Sketchup.file_new");
        app_ = orvelle::ruby::AppOfValue(Eval("$settings_owner ||= OrvelleLib.new"));
        ASSERT_NE(app_, nullptr);
        context_ = new orvelle::Context(app_, Eval("Sketchup.active_model"), 9, app_);
        render_ = dynamic_cast<orvelle::Render*>(context_->GetRender());
        ASSERT_NE(render_, nullptr);
    }

    // The buffer is prefilled with '?' and cut at the first terminator, so the result ends exactly
    // where GetPreset put its terminator; Preset(9), for example, yields the eight characters
    // "RenderSe".
    std::wstring Preset(int length = 1024) {
        std::wstring buffer(static_cast<std::size_t>(length), L'?');
        render_->GetPreset(buffer.data(), length);
        return buffer.c_str();
    }
    // `nil?` answers Qfalse only when the model holds a KT_Render attribute under this key, so
    // true means the setting was written to the model.
    static bool Stored(const char* key) {
        return Eval(std::string("Sketchup.active_model.get_attribute('KT_Render', '") + key + "').nil?") == Qfalse;
    }

    orvelle::OrvelleApp* app_ = nullptr;
    reference_pointer<orvelle::Context> context_;
    orvelle::Render* render_ = nullptr;
};

TEST_F(RenderSettingsTest, AModelWithoutSettingsAnswersTheDefaults) {
    EXPECT_EQ(Preset(), L"RenderSettings/Express/1) Easy/02. Low.xml");
    EXPECT_EQ(render_->GetExport(), 1);
    EXPECT_EQ(render_->GetContent(), 0);
    EXPECT_EQ(render_->GetAnimationType(), 0);
    EXPECT_EQ(render_->GetRenderKind(), -1);
    EXPECT_TRUE(render_->Builder().NeedsRebuild());
    EXPECT_EQ(Preset(9), L"RenderSe") << "at most length - 1 characters and the terminator";
}

// The model starts with no KT_Render attributes, so setting the default first shows that an
// unchanged value writes nothing; the other value must then be written and read back both through
// the getter and as a Ruby integer.
TEST_F(RenderSettingsTest, SettersWriteOnlyAChangedValue) {
    struct Case {
        const char* key;
        // Member pointers let the one loop drive every setting with its own setter and getter.
        void (orvelle::Render::*set)(int);
        int (orvelle::Render::*get)();
        int defaultValue, other;
    } cases[] = {
        {"export", &orvelle::Render::SetExport, &orvelle::Render::GetExport, 1, 0},
        {"content", &orvelle::Render::SetContent, &orvelle::Render::GetContent, 0, 2},
        {"animation_type", &orvelle::Render::SetAnimationType, &orvelle::Render::GetAnimationType, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        (render_->*c.set)(c.defaultValue);
        EXPECT_FALSE(Stored(c.key)) << "the default is not written";
        (render_->*c.set)(c.other);
        EXPECT_TRUE(Stored(c.key));
        EXPECT_EQ((render_->*c.get)(), c.other);
        EXPECT_EQ(Eval(std::string("Sketchup.active_model.get_attribute('KT_Render', '") + c.key + "')"),
                  INT2NUM(c.other));
    }
}

TEST_F(RenderSettingsTest, ANewPresetIsStoredAndMakesTheNextBuildStartAnew) {
    // A build clears the flag; mimic that by the one that matters: the flag after SetPreset.
    render_->SetPreset(L"RenderSettings/Express/1) Easy/02. Low.xml");
    EXPECT_FALSE(Stored("preset")) << "the current value is not written again";

    render_->SetPreset(L"RenderSettings/Express/2) Threaded/01. Low.xml");
    EXPECT_TRUE(Stored("preset"));
    EXPECT_EQ(Preset(), L"RenderSettings/Express/2) Threaded/01. Low.xml");
    EXPECT_TRUE(render_->Builder().NeedsRebuild());
    EXPECT_EQ(orvelle::ruby::RubyStringBytes(Eval("Sketchup.active_model.get_attribute('KT_Render', 'preset')")),
              "RenderSettings/Express/2) Threaded/01. Low.xml");

    // Unlike the relative Express presets above, an absolute path comes back from PresetFile
    // unchanged.
    render_->SetPreset(L"/abs/Grand preset.xml");
    EXPECT_EQ(render_->Settings().PresetFile(), "/abs/Grand preset.xml") << "an absolute preset is used as it stands";
}

// Only drawable geometry counts: an empty group does not, a face nested two groups deep does, and
// hiding the outer group hides that face again.
TEST_F(RenderSettingsTest, ASelectionIsSeenOnceItHoldsGeometry) {
    EXPECT_FALSE(render_->HasSelection());
    Eval("m = Sketchup.active_model; $group = m.entities.add_group; m.selection.add($group)");
    EXPECT_FALSE(render_->HasSelection()) << "an empty group draws nothing";
    Eval("$group.entities.add_group.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0])");
    EXPECT_TRUE(render_->HasSelection()) << "a face two groups down";
    Eval("$group.hidden = true");
    EXPECT_FALSE(render_->HasSelection()) << "a hidden group is not rendered";
}

// With a fixed aspect the result is the largest size of the viewport's aspect that fits inside w
// by h. For example, 800x600 in a 1000x500 viewport keeps the width and gets 800*500/1000 = 400,
// while a 500x1000 viewport keeps the height and gets 600*500/1000 = 300. A free aspect or a zero
// viewport side leaves the size as it was.
TEST(FitToView, TheRenderSizeTakesTheViewportsAspectWhenFixed) {
    struct Case {
        bool fixed;
        int w, h, vw, vh, expectW, expectH;
    } cases[] = {
        {true, 800, 600, 1000, 500, 800, 400},
        {true, 800, 600, 500, 1000, 300, 600},
        {true, 800, 600, 800, 600, 800, 600},
        {true, 640, 480, 1001, 333, 640, 213},
        {false, 800, 600, 1000, 500, 800, 600},
        {true, 800, 600, 0, 500, 800, 600}, // a viewport of no size divides nothing
        // A fitted side on a half pixel rounds as the division in double gives it.
        {true, 615, 2000, 600, 460, 615, 471},
        {true, 3000, 447, 600, 400, 671, 447},
    };
    for (const Case& c : cases) {
        orvelle::testkit::CameraValues values;
        values.fixedAspect = c.fixed;
        values.width = c.w;
        values.height = c.h;
        values.viewportWidth = c.vw;
        values.viewportHeight = c.vh;
        orvelle::testkit::RecordingCamera camera(values, nullptr);
        // Both start at -1 so the check proves that FitToView writes each side.
        int w = -1, h = -1;
        orvelle::SceneBuilder::FitToView(camera, w, h);
        EXPECT_EQ(w, c.expectW) << c.vw << "x" << c.vh;
        EXPECT_EQ(h, c.expectH) << c.vw << "x" << c.vh;
    }
}

// "NxM" gives N and M, with either case of x and a trailing space allowed, and "None" gives 1 by
// 1. A side that is not a number counts as 1, so "ax2" gives 1 by 2. Text without an x fails.
TEST(SuperSampling, TheEnginesTextGivesTheFactors) {
    struct Case {
        const char* text;
        bool parsed;
        int x, y;
    } cases[] = {
        {"2x2", true, 2, 2},  {"None", true, 1, 1}, {"3", false, 7, 7}, {"4X3", true, 4, 3},
        {"3x3 ", true, 3, 3}, {"ax2", true, 1, 2},  {"", false, 7, 7},  {"x", true, 1, 1},
    };
    for (const Case& c : cases) {
        // Seeding 7 shows that a failed parse leaves both factors untouched.
        int x = 7, y = 7;
        EXPECT_EQ(orvelle::ParseSuperSampling(c.text, x, y), c.parsed) << c.text;
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
    }
}

} // namespace

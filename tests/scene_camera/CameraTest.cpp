// Camera settings in "KT_Cam", the host camera behind them, and the engine cameras of the
// current view and of the pages.
#include "SceneFixture.h"

#include "Camera.h"
#include "CameraList.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"

#include <cmath>

using orvelle::testkit::Eval;

namespace {

using orvelle::Camera;
using orvelle::CameraList;

// The host's current camera: eye at the origin looking 100 inches (2.54 m) along +y,
// a 36 mm focal length on a film of `film` mm (0: none), 25 mm on the 25 mm film.
void SetHostCamera(bool perspective, double film = 0, double height = 100) {
    // The camera is built whole and set on the active view last, so the view takes its width,
    // focal length and height together.
    Eval("c = Sketchup::Camera.new([0, 0, 0], [0, 100, 0], [0, 0, 1], " + std::string(perspective ? "true" : "false") +
         "); c.image_width = " + std::to_string(film) + "; c.focal_length = 36; c.height = " + std::to_string(height) +
         "; Sketchup.active_model.active_view.camera = c");
}

// A call made under the engine path of camera `index`: the path is asked for first.
std::vector<std::string> Under(int index, const std::string& call) {
    const std::string i = std::to_string(index);
    // Each lookup of the path is followed by KSDK_Free, so each call made under a path adds three
    // expected entries.
    return {"KSDK_GetCameraIdentifier(" + i + ")", "KSDK_Free(ptr)", call};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The calls with which WriteCamera adds camera `index`.
std::vector<std::string> Added(int index, const std::string& name, const std::string& resolution,
                               const std::string& focal) {
    const std::string i = std::to_string(index);
    // The name is looked up before the pinhole camera is added and framed. {C} stands for the
    // camera's path, which each caller fills in by passing the list and Path(index) to
    // scene_test::Expand.
    return {"KSDK_FindCamera(\"" + name + "\")",
            "KSDK_AddPinholeCamera(\"" + name + "\")",
            "KSDK_SetCameraFrame(" + i + ", [12])",
            "KSDK_GetCameraIdentifier(" + i + ")",
            "KSDK_Free(ptr)",
            "KSDK_SetStringParameter(\"{C}/Resolution\", \"" + resolution + "\")",
            "KSDK_SetRealParameter(\"{C}/Focal Length (mm)\", " + focal + ")"};
}

class CameraTest : public scene_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Every test starts from a perspective host camera with no film width, which gives the 25
        // mm focal length and Planar projection expected by default.
        SetHostCamera(true);
    }
    // Each call builds a fresh Camera over the fixture's model, so a later Make sees only what an
    // earlier one left in the model's attributes.
    reference_pointer<Camera> Make() { return reference_pointer<Camera>(new Camera(Model(), owner_)); }
    static std::string Path(int index) {
        return orvelle::thea::EngineString(orvelle::thea::Engine().GetCameraIdentifier(index));
    }
};

// One row of the settings table: the attribute key (used only in failure messages), the value read
// when nothing is stored, a different value to store, and member pointers to the Camera getter and
// setter.
struct IntSetting {
    const char* key;
    int fallback, changed;
    int (Camera::*get)();
    void (Camera::*set)(int);
};

const IntSetting kInts[] = {
    {"render_width", 500, 1024, &Camera::GetRenderWidth, &Camera::SetRenderWidth},
    {"render_height", 500, 768, &Camera::GetRenderHeight, &Camera::SetRenderHeight},
    {"projection", 0, 2, &Camera::GetProjection, &Camera::SetProjection},
    {"fnumber", 0, 7, &Camera::GetFNumber, &Camera::SetFNumber},
    {"alt_index", -1, 2, &Camera::GetAltIndex, &Camera::SetAltIndex},
};

} // namespace

TEST_F(CameraTest, DefaultsThenStoredValuesWhichSurviveReopening) {
    {
        auto camera = Make();
        EXPECT_TRUE(camera->GetFixedAspect());
        for (const IntSetting& s : kInts) {
            // Each getter answers its fallback on a fresh model. The setter is then given that
            // same value, so the check below can tell whether writing a default stores anything.
            EXPECT_EQ(((*camera).*s.get)(), s.fallback) << s.key;
            ((*camera).*s.set)(s.fallback);
        }
        camera->SetFixedAspect(true);
        EXPECT_EQ(Eval("Sketchup.active_model.attribute_dictionary('KT_Cam')"), Qnil) << "defaults are not written";
        for (const IntSetting& s : kInts) ((*camera).*s.set)(s.changed);
        camera->SetFixedAspect(false);
    }
    // The camera ended with the block, so this reads the model directly; a false flag is stored as
    // the integer 0, not a Ruby boolean.
    EXPECT_EQ(Eval("Sketchup.active_model.get_attribute('KT_Cam', 'fixedaspect')"), INT2FIX(0));
    SaveAndReopen();
    auto camera = Make();
    EXPECT_FALSE(camera->GetFixedAspect());
    for (const IntSetting& s : kInts) EXPECT_EQ(((*camera).*s.get)(), s.changed) << s.key;
    // The viewport stays 800 by 600 even though the stored render size is now 1024 by 768.
    EXPECT_EQ(camera->GetViewportWidth(), 800);
    EXPECT_EQ(camera->GetViewportHeight(), 600);
}

TEST_F(CameraTest, AHostThatFailsToReadAnswersEachDefault) {
    auto camera = Make();
    // The camera exists before get_attribute is replaced by one that raises. The stored 0 and 640
    // are therefore never seen, and the getters fall back to true and 500.
    Eval(
        "m = Sketchup.active_model; m.set_attribute('KT_Cam', 'fixedaspect', 0);"
        "m.set_attribute('KT_Cam', 'render_width', 640); def m.get_attribute(*) = raise('host down')");
    const bool fixed = camera->GetFixedAspect();
    const int width = camera->GetRenderWidth();
    // The raising method is removed before any assertion, so the rest of the test and the fixture
    // read attributes normally again.
    Eval("Sketchup.active_model.singleton_class.send(:remove_method, :get_attribute)");
    EXPECT_TRUE(fixed);
    EXPECT_EQ(width, 500);
}

// Projection codes used here are 0 planar, 2 spherical and 3 parallel. A parallel host camera
// makes the getter answer 3 whatever is stored; a perspective one answers the stored value, or 0
// when none is stored.
TEST_F(CameraTest, ProjectionFollowsAParallelHostCamera) {
    struct Case {
        const char* what;
        bool perspective;
        int stored; // -1: none
        int expected;
    } cases[] = {
        {"perspective, nothing stored", true, -1, 0}, {"perspective, stored spherical", true, 2, 2},
        {"perspective, stored parallel", true, 3, 3}, {"parallel, stored planar", false, 0, 3},
        {"parallel, nothing stored", false, -1, 3},
    };
    auto camera = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHostCamera(c.perspective);
        Eval("Sketchup.active_model.delete_attribute('KT_Cam')");
        if (c.stored >= 0)
            Eval("Sketchup.active_model.set_attribute('KT_Cam', 'projection', " + std::to_string(c.stored) + ")");
        EXPECT_EQ(camera->GetProjection(), c.expected);
    }
    // Still parallel from the last case: choosing planar switches the host camera.
    camera->SetProjection(0);
    // Setting a projection also changes the host camera: 0 makes it perspective and is stored,
    // while 3 makes it parallel again.
    EXPECT_EQ(Eval("Sketchup.active_model.active_view.camera.perspective?"), Qtrue);
    EXPECT_EQ(Eval("Sketchup.active_model.get_attribute('KT_Cam', 'projection')"), INT2FIX(0));
    camera->SetProjection(3);
    EXPECT_EQ(Eval("Sketchup.active_model.active_view.camera.perspective?"), Qfalse);
    EXPECT_EQ(camera->GetProjection(), 3);
}

// View invalidations count the redraws. While the aspect is fixed, size changes never redraw. Once
// it is free, width 800 adds one redraw, repeating 800 adds none, and height 480 to 600 adds the
// second.
TEST_F(CameraTest, RenderSizeRedrawsTheViewOnlyWhenTheAspectIsFree) {
    auto camera = Make();
    const auto redraws = [] {
        return FIX2INT(Eval("Sketchup.active_model.active_view.invalidations"));
    };
    int before = redraws();
    camera->SetRenderWidth(640);
    camera->SetRenderHeight(480);
    EXPECT_EQ(redraws(), before) << "fixed aspect";
    camera->SetFixedAspect(false);
    camera->SetRenderWidth(800);
    EXPECT_EQ(redraws(), before + 1);
    camera->SetRenderWidth(800);
    camera->SetRenderHeight(600);
    EXPECT_EQ(redraws(), before + 2) << "an unchanged size writes and redraws nothing";
}

// Lengths are read against a 25 mm film: the host's 36 mm on a 50 mm film gives 36 × 25 / 50 = 18.
// A parallel camera uses its view height instead, and 100 inches is 2540 mm.
TEST_F(CameraTest, FocalLengthOnTheHostsFilm) {
    struct Case {
        const char* what;
        bool perspective;
        double film;
        float expected;
    } cases[] = {
        {"no film width", true, 0, 25.0f},
        {"a 50 mm film", true, 50, 18.0f},
        {"parallel, 100 inches high", false, 0, 2540.0f},
    };
    auto camera = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHostCamera(c.perspective, c.film);
        EXPECT_NEAR(camera->GetFocalLength(), c.expected, 1e-3f);
        camera->SetFocalLength(c.expected * 2);
        EXPECT_NEAR(camera->GetFocalLength(), c.expected * 2, 1e-3f) << "set back on the same film";
        // Zero, negative and NaN lengths are all ignored, so the doubled value must still be there
        // afterwards.
        for (float unusable : {0.0f, -5.0f, std::nanf("")}) camera->SetFocalLength(unusable);
        EXPECT_NEAR(camera->GetFocalLength(), c.expected * 2, 1e-3f) << "unusable lengths change nothing";
    }
}

// Each case rebuilds the engine scene, exports the current view's camera and compares the whole
// call log. The focus distance of 2.54 is the 100-inch eye-to-target distance in metres.
TEST_F(CameraTest, TheCurrentViewsEngineCamera) {
    struct Case {
        const char* what;
        bool perspective;
        const char* settings; // Ruby assignments into KT_Cam
        int width, height;
        std::vector<std::string> lens; // after the camera is added
    } cases[] = {
        {"defaults", true, "", 640, 480,
         Join({Under(0, "KSDK_SetStringParameter(\"{C}/Projection\", \"Planar\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focal Length (mm)\", 25)"),
               Under(0, "KSDK_SetStringParameter(\"{C}/f-number\", \"Pinhole\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focus Distance\", 2.54)")})},
        {"cylindrical at f/2.8, free aspect wider than the view", true,
         "d['projection'] = 1; d['fnumber'] = 4; d['fixedaspect'] = 0", 1000, 500,
         Join({Under(0, "KSDK_SetStringParameter(\"{C}/Projection\", \"Cylindrical\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focal Length (mm)\", 37.5)"),
               Under(0, "KSDK_SetStringParameter(\"{C}/f-number\", \"2.8\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focus Distance\", 2.54)")})},
        {"free aspect, render height 0", true, "d['fixedaspect'] = 0", 1000, 0,
         Join({Under(0, "KSDK_SetStringParameter(\"{C}/Projection\", \"Planar\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focal Length (mm)\", 25)"),
               Under(0, "KSDK_SetStringParameter(\"{C}/f-number\", \"Pinhole\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focus Distance\", 2.54)")})},
        {"parallel, unknown F-number", false, "d['fnumber'] = 12", 640, 480,
         Join({Under(0, "KSDK_SetStringParameter(\"{C}/Projection\", \"Parallel\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Film Height (mm)\", 2540)"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focal Length (mm)\", 2540)"),
               Under(0, "KSDK_SetStringParameter(\"{C}/f-number\", \"Pinhole\")"),
               Under(0, "KSDK_SetDoubleParameter(\"{C}/Focus Distance\", 2.54)")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHostCamera(c.perspective);
        Eval(
            "Sketchup.active_model.delete_attribute('KT_Cam'); d = Sketchup.active_model.attribute_dictionary("
            "'KT_Cam', true); " +
            std::string(c.settings));
        NewEngineScene();
        // Export answers the engine index of the added camera, 0 in a fresh scene. The cylindrical
        // case exports 2:1 against the 4:3 view, so 25 mm becomes 25 × 2 / (4/3) = 37.5; a zero
        // height leaves it at 25.
        EXPECT_EQ(Make()->Export(c.width, c.height), 0);
        const auto calls = Calls();
        // The camera is first added with the host's own lens and the stored render size, here the
        // default 500x500, whatever size Export is given.
        const std::string focal = c.perspective ? "25" : "2540";
        // F-number code 4 is written as 2.8, while 0 and the unknown 12 both become Pinhole. A
        // parallel camera also gets a film height equal to its 2540 mm focal length.
        EXPECT_EQ(calls, scene_test::Expand(Join({Added(0, "Camera", "500x500", focal), c.lens}), Path(0)));
    }
    // The frame left in the engine is the last case's: right +x, up +z, view +y, eye at the
    // origin.
    float frame[12] = {};
    ASSERT_TRUE(orvelle::thea::Engine().GetCameraFrame(0, frame));
    const float expected[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(frame[i], expected[i], 1e-5f) << i;
}

// The first export takes the name Camera. After that the name is taken, and numbers start at 2
// with no separator, giving Camera2 and Camera3 at indices 1 and 2.
TEST_F(CameraTest, ANameTakenInTheEngineGetsTheNextNumber) {
    auto camera = Make();
    EXPECT_EQ(camera->Export(500, 500), 0);
    EXPECT_EQ(camera->Export(500, 500), 1);
    EXPECT_EQ(camera->Export(500, 500), 2);
    EXPECT_EQ(orvelle::thea::Engine().FindCamera("Camera2"), 1);
    EXPECT_EQ(orvelle::thea::Engine().FindCamera("Camera3"), 2);
}

TEST_F(CameraTest, OneEngineCameraPerPage) {
    // Two pages share the name Scene 1. The view is then made parallel along +x and 50 inches high
    // before a third page is added whose name holds quotes, an ampersand and angle brackets.
    Eval(
        "m = Sketchup.active_model; m.pages.add('Scene 1'); m.pages.add('Scene 1');"
        "c = Sketchup::Camera.new([0, 0, 0], [100, 0, 0], [0, 0, 1], false); c.height = 50;"
        "m.active_view.camera = c; m.pages.add(%q(<Tom's & \"Jo\">))");
    // The current view changes only after the pages exist. The page exports below still show 25 mm
    // and no film, so each page keeps the camera it was added with.
    SetHostCamera(true, 50);
    auto camera = Make();
    Eval("Sketchup.active_model.set_attribute('KT_Cam', 'fnumber', 9)");
    CameraList pages(camera.get(), nullptr, Model(), owner_);
    pages.AddReference();
    EXPECT_EQ(pages.PageCount(), 3);
    // Each of < ' & " > in the page name becomes an underscore, while spaces stay.
    EXPECT_EQ(pages.PageName(2), L"_Tom_s _ _Jo__");
    EXPECT_EQ(pages.PageName(3), L"") << "no such page";
    EXPECT_EQ(pages.ExportPage(-1, 640, 480), -1);

    // Pages export in order at the size given here, so the resolution is 640x480 and f-number code
    // 9 is written as 22. The duplicate name costs the second page an extra FindCamera("Scene 1")
    // before it is added as Scene 12, and each page ends by setting its frame again.
    ASSERT_TRUE(pages.Export(640, 480));
    const auto calls = Calls();
    const auto page = [](int i, const std::string& name, const std::string& projection, const std::string& focal,
                         std::vector<std::string> film) {
        return Join({Added(i, name, "640x480", focal),
                     Under(i, "KSDK_SetStringParameter(\"{C}/Projection\", \"" + projection + "\")"),
                     film,
                     Under(i, "KSDK_SetStringParameter(\"{C}/f-number\", \"22\")"),
                     Under(i, "KSDK_SetDoubleParameter(\"{C}/Focal Length (mm)\", " + focal + ")"),
                     Under(i, "KSDK_SetDoubleParameter(\"{C}/Focus Distance\", 2.54)"),
                     {"KSDK_SetCameraFrame(" + std::to_string(i) + ", [12])"}});
    };
    // The first two pages hold the view camera of the fixture (perspective, no film width).
    std::vector<std::string> expected;
    // The third page is parallel, so its 50-inch height gives 1270 mm for both film height and
    // focal length.
    for (const auto& part :
         {scene_test::Expand(page(0, "Scene 1", "Planar", "25", {}), Path(0)),
          Join(
              {{"KSDK_FindCamera(\"Scene 1\")"}, scene_test::Expand(page(1, "Scene 12", "Planar", "25", {}), Path(1))}),
          scene_test::Expand(page(2, "_Tom_s _ _Jo__", "Parallel", "1270",
                                  Under(2, "KSDK_SetDoubleParameter(\"{C}/Film Height (mm)\", 1270)")),
                             Path(2))})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(calls, expected);
    float frame[12] = {};
    ASSERT_TRUE(orvelle::thea::Engine().GetCameraFrame(2, frame));
    const float along_x[12] = {0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(frame[i], along_x[i], 1e-5f) << i;
}

// The page list is made without a camera before the model closes. Afterwards it reports no pages
// and empty names, and its export succeeds without any engine call.
TEST_F(CameraTest, AClosedModelHasNoPages) {
    Eval("3.times { Sketchup.active_model.pages.add }");
    CameraList pages(nullptr, nullptr, Model(), owner_);
    pages.AddReference();
    Eval("Sketchup.active_model._close");
    NewEngineScene();
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(pages.PageName(0), L"");
    EXPECT_TRUE(pages.Export(640, 480));
    EXPECT_TRUE(Calls().empty());
}

// Filter code 2 is written as Linear and 0 as None; nothing stored, or an unknown code, gives
// Simple. Light and dark go to the bright and dark multipliers, and each value defaults to 1.
TEST_F(CameraTest, ToneMappingReachesTheEnginesSimpleFilter) {
    struct Case {
        const char* settings;
        std::vector<std::string> calls;
    } cases[] = {
        {"",
         {"KSDK_SetStringParameter(\"./Filters/Simple Tone Mapping/Method\", \"Simple\")",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Exposure\", 1)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Gamma\", 1)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Bright Multiplier\", 1)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Dark Multiplier\", 1)"}},
        {"d['filter'] = 2; d['exposure'] = 1.5; d['gamma'] = 2.2; d['light'] = 0.75; d['dark'] = 3",
         {"KSDK_SetStringParameter(\"./Filters/Simple Tone Mapping/Method\", \"Linear\")",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Exposure\", 1.5)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Gamma\", 2.2)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Bright Multiplier\", 0.75)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Dark Multiplier\", 3)"}},
        {"d['filter'] = 0",
         {"KSDK_SetStringParameter(\"./Filters/Simple Tone Mapping/Method\", \"None\")",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Exposure\", 1)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Gamma\", 1)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Bright Multiplier\", 1)",
          "KSDK_SetDoubleParameter(\"./Filters/Simple Tone Mapping/Dark Multiplier\", 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Eval(
            "Sketchup.active_model.delete_attribute('KT_Cam'); d = Sketchup.active_model.attribute_dictionary("
            "'KT_Cam', true); " +
            std::string(c.settings));
        NewEngineScene();
        // The render settings of a render bring the filter along.
        ASSERT_TRUE(orvelle::thea::Engine().ParseMessage("./Filters/Add Simple Tone Mapping"));
        // The log starts after the filter is added, so only the tone mapping writes are compared.
        orvelle::testkit::StartLog();
        EXPECT_TRUE(Make()->ExportToneMapping());
        EXPECT_EQ(Calls(), c.calls);
    }
    // No new scene is made here: the engine still holds None from the last case when the unknown
    // code 9 is exported.
    Eval("Sketchup.active_model.set_attribute('KT_Cam', 'filter', 9)");
    EXPECT_EQ(EngineText("./Filters/Simple Tone Mapping/Method"), "None") << "from the case before";
    EXPECT_TRUE(Make()->ExportToneMapping());
    EXPECT_EQ(EngineText("./Filters/Simple Tone Mapping/Method"), "Simple") << "an unknown method is Simple";
}

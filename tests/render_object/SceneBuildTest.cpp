// What each scene build sends to the engine: a single image by the model's update
// method, a frame of an animation by the frame manager's animation content, both
// overruled by the rebuild flag; read from the engine stand-in's call log.
#include "RenderFixture.h"

#include "IFrameManager.h"

#include <string>

using namespace render_test;

namespace {

// One letter per kind of engine write a build may send.
struct Write {
    char letter;
    const char* call;
};
const Write kWrites[] = {
    {'N', "KSDK_NewScene("},
    {'C', "KSDK_RemoveCamera("},
    {'L', "KSDK_RemoveLight("},
    {'K', "KSDK_AddPinholeCamera"},
    {'G', "KSDK_AddModel("},
    {'l', "KSDK_AddLight("},
    {'E', "KSDK_SetTransformParameter(\"./Scenes/OrvelleRender/Default Global Settings/Sky Frame"},
    {'T', "KSDK_SetBooleanParameter(\"./Filters/Simple Tone Mapping/Enabled\", false)"},
    {'R', "KSDK_ParseMessage(\"./Irradiance Estimators/Diffuse Interreflection/Reset Cache\")"},
    {'P', "KSDK_SetIntegerParameter(\"./Ray Tracers/Standard Ray Tracer/Irradiance Precomputation\", 4)"},
};

std::string WritesOf(const std::vector<std::string>& calls) {
    std::string letters;
    for (const Write& w : kWrites)
        if (std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(w.call); }))
            letters += w.letter;
    return letters;
}

TEST_F(RenderObjectTest, EachBuildSendsWhatItsUpdateMethodOrAnimationContentKeeps) {
    // A wall, a lamp component and three pages to step through.
    Eval(
        "m = Sketchup.active_model; "
        "m.entities.add_face([-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]); "
        "lamp = m.definitions.add('Lamp'); lamp.set_attribute('Kerkythea', 'Light_GUID', 6); "
        "lamp.entities.add_line([0, 0, 0], [1, 0, 0]); "
        "m.entities.add_instance(lamp, Geom::Transformation.new([0, -100, 0])); "
        "3.times { |i| m.active_view.camera = Sketchup::Camera.new([i * 50, -400, 0], [0, 0, 0], [0, 0, 1]); "
        "m.pages.add(\"P#{i}\") }");
    orvelle::iface::IFrameManager* frames = render_->GetFrameManager();
    frames->SetEnd(100);

    // Letters: N new scene, C cameras removed, L lights removed, K cameras added, G geometry,
    // l lights sent, E environment, T tone mapping, R caches reset, P light cache precomputation.
    struct Case {
        int update;
        bool rebuild;
        int animation; // the frame manager's content; 0: a single image
        bool laterFrame, lightCache;
        const char* writes;
    } cases[] = {
        // A single image: the update method decides, the rebuild flag makes all anew.
        {0, false, 0, false, false, "NCKGlETR"},
        {1, false, 0, false, false, "CLKlETR"},
        {2, false, 0, false, false, "CKTR"},
        {3, false, 0, false, false, "R"},
        {0, true, 0, false, false, "NCKGlETR"},
        {1, true, 0, false, false, "NCLKGlETR"},
        {2, true, 0, false, false, "NCKGlETR"},
        {3, true, 0, false, false, "NKGlETR"},
        // The first frame of an animation is built whole, whatever the update method.
        {3, false, 1, false, false, "NCKGlETR"},
        {2, false, 2, false, false, "NCKGlETR"},
        {1, false, 3, false, false, "NCKGlETR"},
        // A later frame keeps what its animation content allows; the update method counts
        // for nothing.
        {0, false, 1, true, false, "CKTR"},
        {1, false, 1, true, false, "CKTR"},
        {2, false, 1, true, false, "CKTR"},
        {3, false, 1, true, false, "CKTR"},
        {0, false, 2, true, false, "CLKlETR"},
        {1, false, 2, true, false, "CLKlETR"},
        {2, false, 2, true, false, "CLKlETR"},
        {3, false, 2, true, false, "CLKlETR"},
        {0, false, 3, true, false, "NCKGlETR"},
        {1, false, 3, true, false, "NCKGlETR"},
        {2, false, 3, true, false, "NCKGlETR"},
        {3, false, 3, true, false, "NCKGlETR"},
        {0, true, 1, true, false, "NCKGlETR"},
        {1, true, 1, true, false, "NCKGlETR"},
        {2, true, 2, true, false, "NCLKGlETR"},
        {3, true, 3, true, false, "NCKGlETR"},
        // With light cache the later frames of a kept scene reuse the locked caches.
        {0, false, 1, false, true, "NCKGlETRP"},
        {0, false, 1, true, true, "CKTP"},
        {0, false, 2, true, true, "CLKlETP"},
        {0, false, 3, true, true, "NCKGlETRP"},
        {0, true, 1, true, true, "NCKGlETRP"},
    };
    const wchar_t* presets[] = {L"RenderSettings/Express/1) Easy/01. Very Low.xml",
                                L"RenderSettings/Express/1) Easy/02. Low.xml"};
    int preset = 0;
    const std::string path = TempPath("build.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE("update " + std::to_string(c.update) + (c.rebuild ? ", rebuild" : "") + ", animation " +
                     std::to_string(c.animation) + (c.laterFrame ? ", later frame" : "") +
                     (c.lightCache ? ", light cache" : ""));
        // The scene of a whole build before: cameras, lights and geometry to keep or remove.
        frames->SetContent(0);
        render_->SetContent(0);
        ASSERT_TRUE(render_->ExportScene(Wide(path).c_str(), 0, 1));

        render_->SetContent(c.update);
        frames->SetContent(c.animation);
        frames->SetLightCache(c.lightCache);
        if (c.animation != 0) {
            ASSERT_TRUE(frames->BeginAnimation(0));
            if (c.laterFrame) frames->NextFrame(frames->GetEnd());
        }
        if (c.rebuild) render_->SetPreset(presets[preset++ % 2]);
        ASSERT_EQ(render_->Builder().NeedsRebuild(), c.rebuild);

        orvelle::testkit::StartLog();
        ASSERT_TRUE(render_->ExportScene(Wide(path).c_str(), 0, 1));
        EXPECT_EQ(WritesOf(orvelle::testkit::LoggedCalls()), c.writes);
        EXPECT_FALSE(render_->Builder().NeedsRebuild());
        if (c.animation != 0) frames->EndAnimation();
    }
    std::filesystem::remove(path);
}

} // namespace

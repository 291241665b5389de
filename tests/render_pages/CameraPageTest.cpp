// The camera page: what loading shows and never writes, each control's write
// inside its undo step, the filter's parameter groups, the tone-map
// announcement, the lens lock and the focal length read again on entry.

#include "PageFixture.h"
#include "ovEvents.h"
#include "renderCameraPanel.h"

#include <functional>

using namespace orvelle::testkit;

// Registers the toolkit environment once for the test binary.
static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

using pages_test::Log;

class CameraPageTest : public pages_test::PageFixture<renderCameraPanel> {
protected:
    // Counts every tone-map event the page raises. Each one must carry the page both as its event
    // object and as its client data.
    void SetUp() override {
        PageFixture::SetUp();
        page->Bind(ovEVT_TONEMAP_CHANGED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), page);
            EXPECT_EQ(event.GetClientData(), page);
            ++toneMapChanges;
        });
    }
    // Reset before each edit, so a case expects 1 or 0 events.
    int toneMapChanges = 0;
};

// Projection 3 shows "Parallel", f-number index 8 shows "16", and filter 2 shows "Linear" with
// only the linear group visible. Loading writes nothing, touches neither log and raises no
// tone-map event. Binding again with filter 1 swaps to the simple group, equally quietly.
TEST_F(CameraPageTest, LoadingShowsTheModelAndWritesNothing) {
    model.values.projection = 3;
    model.values.fNumber = 8;
    model.values.focalLength = 50;
    model.values.filter = 2;
    model.values.exposure = 3.5f;
    model.values.gamma = 1.8f;
    model.values.light = 2.25f;
    model.values.dark = 0.5f;
    Bind();
    EXPECT_EQ(Taken(), Log{});
    EXPECT_EQ(model.context.log, Log{});
    EXPECT_EQ(toneMapChanges, 0);
    EXPECT_EQ(page->GetProjectionChoice()->GetStringValue(), "Parallel");
    EXPECT_EQ(page->GetFNumberChoice()->GetStringValue(), "16");
    EXPECT_EQ(page->GetFocalLength()->GetValue(), 50.0f);
    EXPECT_EQ(page->GetFilterChoice()->GetStringValue(), "Linear");
    EXPECT_EQ(page->GetExposure()->GetValue(), 3.5f);
    EXPECT_EQ(page->GetGamma()->GetValue(), 1.8f);
    EXPECT_EQ(page->GetBrightness()->GetValue(), 2.25f);
    EXPECT_EQ(page->GetDarkness()->GetValue(), 0.5f);
    EXPECT_TRUE(page->IsLinearShown());
    EXPECT_FALSE(page->IsSimpleShown());

    // A second model bound later loads just as quietly.
    model.values.focalLength = 24;
    model.values.filter = 1;
    Bind();
    EXPECT_EQ(Taken(), Log{});
    EXPECT_EQ(toneMapChanges, 0);
    EXPECT_TRUE(page->IsSimpleShown());
    EXPECT_FALSE(page->IsLinearShown());
}

// Each control writes in its own named undo step. Only the filter and the tone values raise one
// tone-map event each; the lens controls raise none. A focal length of -5 is stored as 0.
TEST_F(CameraPageTest, EachEditWritesItsValueInsideItsOwnUndoStep) {
    struct Case {
        const char* name;
        std::function<void()> edit;
        Log expected;
        bool toneMap;
    };
    const std::vector<Case> cases = {
        {"Parallel",
         [&] { Choose(page->GetProjectionChoice(), 3); },
         {"start (ov) Change Projection", "SetProjection 3", "commit"},
         false},
        {"Planar",
         [&] { Choose(page->GetProjectionChoice(), 0); },
         {"start (ov) Change Projection", "SetProjection 0", "commit"},
         false},
        {"16",
         [&] { Choose(page->GetFNumberChoice(), 8); },
         {"start (ov) Change F-Number", "SetFNumber 8", "commit"},
         false},
        {"Pinhole",
         [&] { Choose(page->GetFNumberChoice(), 0); },
         {"start (ov) Change F-Number", "SetFNumber 0", "commit"},
         false},
        {"focal 85",
         [&] { Type(page->GetFocalLength(), "85"); },
         {"start (ov) Change Focal Length", "SetFocalLength 85", "commit"},
         false},
        {"focal -5 stops at the minimum",
         [&] { Type(page->GetFocalLength(), "-5"); },
         {"start (ov) Change Focal Length", "SetFocalLength 0", "commit"},
         false},
        {"Simple",
         [&] { Choose(page->GetFilterChoice(), 1); },
         {"start (ov) Change Filter Type", "SetFilter 1", "commit"},
         true},
        {"exposure",
         [&] { Type(page->GetExposure(), "1.5"); },
         {"start (ov) Change Exposure", "SetExposure 1.5", "commit"},
         true},
        {"gamma", [&] { Type(page->GetGamma(), "2.5"); }, {"start (ov) Change Gamma", "SetGamma 2.5", "commit"}, true},
        {"brightness",
         [&] { Type(page->GetBrightness(), "4"); },
         {"start (ov) Change Brightness", "SetLight 4", "commit"},
         true},
        {"darkness",
         [&] { Type(page->GetDarkness(), "0.25"); },
         {"start (ov) Change Darkness", "SetDark 0.25", "commit"},
         true},
    };
    Bind();
    for (const Case& c : cases) {
        toneMapChanges = 0;
        c.edit();
        EXPECT_EQ(Taken(), c.expected) << c.name;
        EXPECT_EQ(toneMapChanges, c.toneMap ? 1 : 0) << c.name;
    }
}

// Filter 0 shows neither group, 1 shows the simple one (exposure) and 2 the linear one (darkness).
// The final 0 after 2 checks that both groups hide again.
TEST_F(CameraPageTest, TheFilterShowsOnlyItsOwnParameters) {
    model.values.filter = 2;
    Bind();
    const struct {
        int filter;
        bool simple;
        bool linear;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {0, false, false}};
    for (const auto& c : cases) {
        Choose(page->GetFilterChoice(), c.filter);
        EXPECT_EQ(model.values.filter, c.filter);
        EXPECT_EQ(page->IsSimpleShown(), c.simple) << c.filter;
        EXPECT_EQ(page->IsLinearShown(), c.linear) << c.filter;
        EXPECT_EQ(page->GetExposure()->IsShownOnScreen(), c.simple) << c.filter;
        EXPECT_EQ(page->GetDarkness()->IsShownOnScreen(), c.linear) << c.filter;
    }
}

// EnableLensControls affects only projection, f-number and focal length; the filter and tone
// values stay enabled either way.
TEST_F(CameraPageTest, TheLensLocksWithoutTheToneMap) {
    Bind();
    page->EnableLensControls(false);
    EXPECT_FALSE(page->GetProjectionChoice()->IsEnabled());
    EXPECT_FALSE(page->GetFNumberChoice()->IsEnabled());
    EXPECT_FALSE(page->GetFocalLength()->IsEnabled());
    EXPECT_TRUE(page->GetFilterChoice()->IsEnabled());
    EXPECT_TRUE(page->GetExposure()->IsEnabled());
    EXPECT_TRUE(page->GetDarkness()->IsEnabled());
    page->EnableLensControls(true);
    EXPECT_TRUE(page->GetProjectionChoice()->IsEnabled());
    EXPECT_TRUE(page->GetFNumberChoice()->IsEnabled());
    EXPECT_TRUE(page->GetFocalLength()->IsEnabled());
}

// A zoom in the host's view shows when the pointer comes back, and is stored as an edit.
TEST_F(CameraPageTest, EnteringThePageReadsTheFocalLengthAgain) {
    Bind();
    EnterPage();
    EXPECT_EQ(Taken(), Log{}) << "unchanged: nothing to write";
    // Changed in the model behind the page. The previous entry found nothing changed and wrote
    // nothing; this one shows 70 and writes it in an undo step.
    model.values.focalLength = 70;
    EnterPage();
    EXPECT_EQ(page->GetFocalLength()->GetValue(), 70.0f);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Focal Length", "SetFocalLength 70", "commit"}));
}

TEST_F(CameraPageTest, UnboundItIgnoresEditsAndHoldsNothing) {
    Choose(page->GetProjectionChoice(), 3);
    Type(page->GetExposure(), "2");
    EnterPage();
    EXPECT_EQ(Taken(), Log{});
    EXPECT_EQ(toneMapChanges, 0);

    // The fixture counts live camera and tone-map objects. Rebinding must release the previous
    // pair, and unbinding must release both.
    Bind();
    EXPECT_EQ(model.render.camerasAlive, 1);
    EXPECT_EQ(model.render.toneMapsAlive, 1);
    Bind();
    EXPECT_EQ(model.render.camerasAlive, 1) << "the previous camera is released";
    EXPECT_EQ(model.render.toneMapsAlive, 1);
    page->SetRender(nullptr, nullptr);
    EXPECT_EQ(model.render.camerasAlive, 0);
    EXPECT_EQ(model.render.toneMapsAlive, 0);
    Choose(page->GetFNumberChoice(), 3);
    EXPECT_EQ(Taken(), Log{});
}

// Indexes 0 to 9 map to the names below; any index outside that range reads as "Pinhole", like
// index 0.
TEST(CameraPageNames, FNumbersByIndexPinholeOutside) {
    const char* expected[] = {"Pinhole", "1", "1.4", "2", "2.8", "4", "5.6", "8", "16", "22"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(FNumberName(i), expected[i]) << i;
    EXPECT_EQ(FNumberName(-1), "Pinhole");
    EXPECT_EQ(FNumberName(10), "Pinhole");
}

TEST_F(CameraPageTest, Page_picture) {
    // Filter 1 so the picture shows the simple group with an exposure value.
    model.values.filter = 1;
    model.values.focalLength = 35;
    model.values.exposure = 1.2f;
    Bind();
    SaveScreen(page, "render_page_camera");
}

} // namespace

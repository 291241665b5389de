// The size page: the aspect lock's proportional update, the actual size with
// the fit switch (and a viewport without proportions), the viewport's size at
// one click, sizes that would divide by zero, and each change as one named
// undo step.

#include "PageFixture.h"
#include "PathsManager.h"
#include "renderSizesSimplePanel.h"

#include <wx/bmpbuttn.h>
#include <wx/stattext.h>

#include <functional>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

using pages_test::Log;

// The writes of one size change, inside its undo step.
Log SizeStep(Log writes) {
    writes.insert(writes.begin(), "start (ov) Change Image Size");
    writes.push_back("commit");
    return writes;
}

class SizePageTest : public pages_test::PageFixture<renderSizesSimplePanel> {
protected:
    // Points the paths at the real plug-in folder before the page is made.
    void SetUp() override {
        PathsManager::Create(ORVELLE_PLUGIN_DIR "/", "", "", "");
        PageFixture::SetUp();
    }
    // A short frame is enough for the size page alone.
    wxSize FrameSize() const override { return wxSize(320, 220); }
    void Bind() { page->SetRender(&model.render, &model.context); }
    // The enter event comes first so the label reflects values set straight on the model, which
    // the page is not told about.
    wxString ActualSize() {
        EnterPage();
        return page->GetActualSize()->GetLabel();
    }
};

// Locked after binding, with the ratio taken from the stored 800 x 600. Width 1000 gives height
// 1000 / 1.3333 = 750; the typed side is written before the one derived from it.
TEST_F(SizePageTest, LockedTypingOneSideKeepsTheProportionsOfTheStoredSize) {
    Bind();
    EXPECT_EQ(Taken(), Log{}) << "binding writes nothing";
    ASSERT_TRUE(page->IsLocked());
    EXPECT_DOUBLE_EQ(page->GetAspectRatio(), 800.0 / 600.0);
    Type(page->GetWidth(), "1000");
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Image Size", "SetRenderWidth 1000", "SetRenderHeight 750", "commit"}));
    EXPECT_EQ(page->GetHeight()->GetValue(), 750);
    Type(page->GetHeight(), "601"); // 601 x 1.3333 + 0.5 = 801.8
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Image Size", "SetRenderHeight 601", "SetRenderWidth 801", "commit"}));
    EXPECT_EQ(page->GetWidth()->GetValue(), 801);
}

// Typed key by key, a side is one step when the typing ends; each control's change is one step named after it.
TEST_F(SizePageTest, EachChangeIsOneNamedUndoStep) {
    Bind();
    Click(page->GetLockButton());
    const struct {
        const char* what;
        std::function<void()> edit;
        Log expected;
    } cases[] = {
        {"width typed",
         [&] {
             TypeKeys(page->GetWidth()->GetTextField(), "1024");
             PressEnter(page->GetWidth()->GetTextField());
         },
         {"start (ov) Change Image Size", "SetRenderWidth 1024", "commit"}},
        {"height typed",
         [&] {
             TypeKeys(page->GetHeight()->GetTextField(), "768");
             LeaveField(page->GetHeight()->GetTextField());
         },
         {"start (ov) Change Image Size", "SetRenderHeight 768", "commit"}},
        {"fit",
         [&] { Tick(page->GetFitBox(), true); },
         {"start (ov) Change Fit to View", "SetFixedAspect true", "commit"}},
        {"full view",
         [&] { Click(page->GetFullViewButton()); },
         {"start (ov) Change Image Size", "SetRenderWidth 1000", "SetRenderHeight 500", "SetFixedAspect true",
          "commit"}},
    };
    for (const auto& c : cases) {
        c.edit();
        EXPECT_EQ(Taken(), c.expected) << c.what;
    }
}

// Unlocked, width 1000 leaves the height at 600; locking again takes 1000 / 600, so height 300
// gives width 500.
TEST_F(SizePageTest, UnlockedTypingChangesOneSideAndLockingAgainTakesTheNewProportions) {
    Bind();
    Click(page->GetLockButton());
    EXPECT_FALSE(page->IsLocked());
    Type(page->GetWidth(), "1000");
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Image Size", "SetRenderWidth 1000", "commit"}));
    EXPECT_EQ(page->GetHeight()->GetValue(), 600);
    Click(page->GetLockButton());
    EXPECT_TRUE(page->IsLocked());
    EXPECT_DOUBLE_EQ(page->GetAspectRatio(), 1000.0 / 600.0);
    Type(page->GetHeight(), "300");
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Image Size", "SetRenderHeight 300", "SetRenderWidth 500", "commit"}));
}

// With fit on, the largest size of the viewport's proportions inside 800 x 600: viewport 1000 x
// 500 (2:1) gives 800 x 400, and 500 x 1000 (1:2) gives 300 x 600.
TEST_F(SizePageTest, ActualSizeFitsTheViewportsProportionsInsideTheSize) {
    const struct {
        bool fit;
        int viewportWidth;
        int viewportHeight;
        const char* shown;
    } cases[] = {
        {true, 1000, 500, "Actual Size: 800x400"},
        {true, 500, 1000, "Actual Size: 300x600"},
        {true, 800, 600, "Actual Size: 800x600"},
        {false, 1000, 500, "Actual Size: 800x600"},
        // No proportions to keep: the stored size renders.
        {true, 0, 500, "Actual Size: 800x600"},
        {true, 1000, 0, "Actual Size: 800x600"},
        {true, 0, 0, "Actual Size: 800x600"},
    };
    Bind();
    // Values are set straight on the model, so the page writes nothing and the label only changes
    // when the page is entered.
    for (const auto& c : cases) {
        model.values.fixedAspect = c.fit;
        model.values.viewportWidth = c.viewportWidth;
        model.values.viewportHeight = c.viewportHeight;
        EXPECT_EQ(ActualSize(), c.shown) << c.viewportWidth << "x" << c.viewportHeight;
    }
}

// Ticking the fit box updates the label at once, without entering the page.
TEST_F(SizePageTest, TheFitSwitchIsStoredAndShownAtOnce) {
    Bind();
    EXPECT_FALSE(page->GetFitBox()->GetValue());
    Tick(page->GetFitBox(), true);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Fit to View", "SetFixedAspect true", "commit"}));
    EXPECT_EQ(page->GetActualSize()->GetLabel(), "Actual Size: 800x400");
    Tick(page->GetFitBox(), false);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Fit to View", "SetFixedAspect false", "commit"}));
    EXPECT_EQ(page->GetActualSize()->GetLabel(), "Actual Size: 800x600");
}

// Full view takes the viewport's 1234 x 567 as the size, turns fit on and locks the ratio to those
// sides.
TEST_F(SizePageTest, FullViewTakesTheViewportSizeAndFitsToIt) {
    model.values.viewportWidth = 1234;
    model.values.viewportHeight = 567;
    Bind();
    Click(page->GetFullViewButton());
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Image Size", "SetRenderWidth 1234", "SetRenderHeight 567",
                            "SetFixedAspect true", "commit"}));
    EXPECT_EQ(page->GetWidth()->GetValue(), 1234);
    EXPECT_EQ(page->GetHeight()->GetValue(), 567);
    EXPECT_TRUE(page->GetFitBox()->GetValue());
    EXPECT_DOUBLE_EQ(page->GetAspectRatio(), 1234.0 / 567.0);
    EXPECT_EQ(page->GetActualSize()->GetLabel(), "Actual Size: 1234x567");
}

// A side of 0 leaves no proportion to keep: the other side is left as it is.
TEST_F(SizePageTest, AZeroSideSwitchesTheProportionalUpdateOff) {
    const struct {
        int width;
        int height;
        const char* typed;
        bool typedWidth;
        Log expected;
    } cases[] = {
        {0, 600, "500", false, {"SetRenderHeight 500"}},
        {800, 0, "1000", true, {"SetRenderWidth 1000"}},
        {0, 0, "640", true, {"SetRenderWidth 640"}},
    };
    // With either side 0 the ratio is 0, so only the typed side is written.
    for (const auto& c : cases) {
        model.values.width = c.width;
        model.values.height = c.height;
        Bind();
        EXPECT_EQ(page->GetAspectRatio(), 0.0) << c.width << "x" << c.height;
        Type(c.typedWidth ? page->GetWidth() : page->GetHeight(), c.typed);
        EXPECT_EQ(Taken(), SizeStep(c.expected)) << c.width << "x" << c.height;
    }
    // The viewport without height gives the same through the full-view button.
    model.values.viewportWidth = 900;
    model.values.viewportHeight = 0;
    // A viewport of height 0 also gives ratio 0; the full view's own writes are dropped by the
    // next Taken.
    Click(page->GetFullViewButton());
    EXPECT_EQ(page->GetAspectRatio(), 0.0);
    Taken();
    Type(page->GetWidth(), "300");
    EXPECT_EQ(Taken(), SizeStep({"SetRenderWidth 300"}));
}

// Proportions far from square: the side they give stays within the sizes a side may have.
TEST_F(SizePageTest, TheLockedSideStaysWithinTheSizesASideMayHave) {
    const struct {
        int width;
        int height;
        const char* typed;
        bool typedWidth;
        Log expected;
        int other; // the other field afterwards
    } cases[] = {
        {1, 100000, "100000", true, {"SetRenderWidth 100000", "SetRenderHeight 100000"}, 100000},
        {100000, 1, "100000", false, {"SetRenderHeight 100000", "SetRenderWidth 100000"}, 100000},
        {100000, 1, "1", true, {"SetRenderWidth 1", "SetRenderHeight 1"}, 1},
        {1, 100000, "1", false, {"SetRenderHeight 1", "SetRenderWidth 1"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", typed " + c.typed);
        model.values.width = c.width;
        model.values.height = c.height;
        Bind();
        ASSERT_TRUE(page->IsLocked());
        Type(c.typedWidth ? page->GetWidth() : page->GetHeight(), c.typed);
        EXPECT_EQ(Taken(), SizeStep(c.expected));
        EXPECT_EQ((c.typedWidth ? page->GetHeight() : page->GetWidth())->GetValue(), c.other);
    }
}

// Unbound, clicks and typing write nothing and the lock button does not open the lock. Bound, no
// camera may stay alive between edits, and after unbinding typing writes nothing again.
TEST_F(SizePageTest, UnboundItWritesNothingAndHoldsNoCamera) {
    Click(page->GetFullViewButton());
    Click(page->GetLockButton());
    Type(page->GetWidth(), "300");
    EXPECT_EQ(Taken(), Log{});
    EXPECT_TRUE(page->IsLocked());
    Bind();
    EXPECT_EQ(model.render.camerasAlive, 0) << "each edit borrows a camera and gives it back";
    Type(page->GetWidth(), "400");
    EXPECT_EQ(model.render.camerasAlive, 0);
    page->SetRender(nullptr, nullptr);
    Taken();
    Type(page->GetWidth(), "500");
    EXPECT_EQ(Taken(), Log{});
}

// Fit is on so the picture shows the fitted actual size.
TEST_F(SizePageTest, Page_picture) {
    model.values.fixedAspect = true;
    Bind();
    EnterPage();
    SaveScreen(page, "render_page_size");
}

} // namespace

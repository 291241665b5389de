// The advanced page: the stored update method and grouping shown and written
// (the grouping against its inverted list), and the thread options of the
// options store with their floor of one thread.

#include "OptionsManager.h"
#include "PageFixture.h"
#include "renderAdvancedPanel.h"

using namespace orvelle::testkit;

// Registers the toolkit environment once for the whole test binary. The static pointer exists only
// so the registration runs at load time.
static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

using pages_test::Log;

class AdvancedPageTest : public pages_test::PageFixture<renderAdvancedPanel> {
protected:
    // Resets the shared options store for every test, so a test that ticks Maximum Threads or
    // types a count does not leak into the next. The count of 4 differs from the field's initial
    // 0, which is what makes the first Bind write it back.
    void SetUp() override {
        PageFixture::SetUp();
        OptionsManager::Get().ForceMaxThreads = false;
        OptionsManager::Get().UserThreads = 4;
    }
};

// The grouping choice shows "Definitions / Instances" only for export method 1; 0 and 7 both show
// "Per Material". Content values 0 to 3 map to All, Camera & Lights, Camera Only and None.
TEST_F(AdvancedPageTest, LoadingShowsTheStoredMethodsAndWritesNothingToTheModel) {
    const struct {
        int exportMethod;
        int content;
        const char* grouping;
        const char* update;
    } cases[] = {
        {1, 0, "Definitions / Instances", "All"},
        {0, 2, "Per Material", "Camera Only"},
        {7, 3, "Per Material", "None"},
        {1, 1, "Definitions / Instances", "Camera & Lights"},
    };
    // The first binding sets the thread field from the store (its own case below).
    Bind();
    // Drains the thread-count write of the first binding, so each case's check sees only what its
    // own Bind wrote, which should be nothing.
    Taken();
    for (const auto& c : cases) {
        model.render.exportMethod = c.exportMethod;
        model.render.content = c.content;
        Bind();
        EXPECT_EQ(page->GetGroupingChoice()->GetStringValue(), c.grouping) << c.exportMethod;
        EXPECT_EQ(page->GetUpdateMethodChoice()->GetStringValue(), c.update) << c.content;
        EXPECT_EQ(Taken(), Log{}) << c.exportMethod;
    }
}

TEST_F(AdvancedPageTest, GroupingIsAnUndoStepTheUpdateMethodIsNot) {
    Bind();
    Taken();
    // The grouping list is the inverse of the stored value: index 1 writes SetExport 0 and index 0
    // writes SetExport 1, each in its own undo step. The update method is written directly, with
    // no step.
    Choose(page->GetGroupingChoice(), 1);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Export Method", "SetExport 0", "commit"}));
    Choose(page->GetGroupingChoice(), 0);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Export Method", "SetExport 1", "commit"}));
    Choose(page->GetUpdateMethodChoice(), 2);
    EXPECT_EQ(Taken(), Log{"SetContent 2"});
}

TEST_F(AdvancedPageTest, MaximumThreadsGreysTheCountAndIsStored) {
    Bind();
    EXPECT_FALSE(page->GetMaximumThreadsBox()->GetValue());
    EXPECT_TRUE(page->GetThreadCount()->IsEnabled());
    Tick(page->GetMaximumThreadsBox(), true);
    EXPECT_TRUE(OptionsManager::Get().ForceMaxThreads);
    EXPECT_FALSE(page->GetThreadCount()->IsEnabled());
    Tick(page->GetMaximumThreadsBox(), false);
    EXPECT_FALSE(OptionsManager::Get().ForceMaxThreads);
    EXPECT_TRUE(page->GetThreadCount()->IsEnabled());

    // Changed in the store behind the page; the next Bind must show the store's value and grey the
    // count.
    OptionsManager::Get().ForceMaxThreads = true;
    Bind();
    EXPECT_TRUE(page->GetMaximumThreadsBox()->GetValue()) << "bound again: the store's value";
    EXPECT_FALSE(page->GetThreadCount()->IsEnabled());
}

// Typing 0 stores 1. Each value is one undo step with no setter entry, because the count goes to
// the options store rather than the model.
TEST_F(AdvancedPageTest, ThreadCountIsStoredInAnUndoStepAndNeverBelowOne) {
    Bind();
    Taken();
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"6", 6}, {"0", 1}, {"1", 1}, {"12", 12}};
    for (const auto& c : cases) {
        Type(page->GetThreadCount(), c.typed);
        EXPECT_EQ(OptionsManager::Get().UserThreads, c.stored) << c.typed;
        EXPECT_EQ(Taken(), (Log{"start (ov) Change Thread Count", "commit"})) << c.typed;
    }
    // The store holds 1 after this, but the field is not corrected.
    Type(page->GetThreadCount(), "0");
    EXPECT_EQ(page->GetThreadCount()->GetTextField()->GetValue(), "0") << "the field shows what was typed";
}

// The first Bind finds the field at 0 and the store at 4, so it writes 4 in an undo step. The
// second Bind finds them equal and writes nothing.
TEST_F(AdvancedPageTest, BindingWritesTheThreadCountBackOnlyWhenTheFieldDiffers) {
    Bind(); // the field showed 0, the store 4
    EXPECT_EQ(page->GetThreadCount()->GetValue(), 4);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Thread Count", "commit"}));
    EXPECT_EQ(OptionsManager::Get().UserThreads, 4);
    Bind();
    EXPECT_EQ(Taken(), Log{});
}

TEST_F(AdvancedPageTest, UnboundTheModelChoicesDoNothing) {
    // Before any binding, neither choice writes.
    Choose(page->GetUpdateMethodChoice(), 3);
    Choose(page->GetGroupingChoice(), 1);
    EXPECT_EQ(Taken(), Log{});
    Bind();
    page->SetRender(nullptr, nullptr);
    Choose(page->GetGroupingChoice(), 1);
    // After unbinding with SetRender(nullptr, nullptr) the grouping writes nothing; the only entry
    // left is the thread write from Bind.
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Thread Count", "commit"})) << "only the binding's own write";
}

TEST_F(AdvancedPageTest, Page_picture) {
    model.render.exportMethod = 0;
    Bind();
    SaveScreen(page, "render_page_advanced");
}

} // namespace

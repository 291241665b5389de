// The thumbnail grid: its grid maths, items, selection by clicks, hover
// labels, invalid pictures and the scroll offsets as the list is resized.

#include "ScrolledImageList.h"
#include "ScreenSaver.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "ovEvents.h"

#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Columns are how many 68-pixel cells the width holds, no more than there are thumbnails (300 wide
// with 2 gives 2 x 1), and one when it holds none; rows are the thumbnails divided by the columns,
// rounded up. 272 is exactly four cells, so 271 drops to three columns and 5 thumbnails need 2
// rows.
TEST(ImageGridTest, ColumnsAreWhatFitsRowsWhatTheThumbnailsNeed) {
    struct Case {
        int width;
        int count;
        wxSize grid;
    };
    // Cells of 68 pixels (64-pixel thumbnails with 2 pixels on each side).
    const std::vector<Case> cases = {
        {300, 9, {4, 3}}, {300, 8, {4, 2}}, {300, 2, {2, 1}}, {272, 5, {4, 2}}, {271, 5, {3, 2}},
        {50, 3, {1, 3}},  {0, 3, {1, 3}},   {300, 0, {0, 0}}, {50, 0, {1, 0}},  {-5, 2, {1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageGridSize(c.width, 68, c.count), c.grid) << c.width << " wide, " << c.count << " thumbnails";
}

namespace {

// A 300 x 150 list of 64-pixel thumbnails, id 41, in a frame with a status bar for the hover
// labels; each selection event it sends is checked and counted.
class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Thumbnails", wxDefaultPosition, wxSize(400, 300));
        frame->CreateStatusBar();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        list = new ScrolledImageList(frame, 41, wxDefaultPosition, wxSize(300, 150), wxSize(64, 64));
        // Proportion 0 and no border, so the list keeps the 300-pixel client width the first test
        // asserts.
        sizer->Add(list, 0, 0, 0);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        PumpEvents();
        list->Bind(ovEVT_IMAGE_LIST_SELECTED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), list);
            EXPECT_EQ(event.GetId(), 41);
            ++selections;
        });
    }
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
    }
    void AddThumbnails(int count) {
        for (int i = 0; i < count; ++i) {
            // Each picture is 100 x 50 in a colour that changes with i; for i = 7 the fill is red
            // 40, green 200, blue 80.
            wxImage image(100, 50);
            image.SetRGB(wxRect(0, 0, 100, 50), 40 * (i % 6), 200, 255 - 25 * (i % 10));
            auto* item = new ImageListItem;
            item->entry = static_cast<uint32_t>(100 + i);
            list->AddImage(image, item, wxString::Format("Material %d", i));
            // AddImage scales the image it is given, in place, to the thumbnail size.
            EXPECT_EQ(image.GetSize(), wxSize(64, 64)) << "the caller's image is the scaled one";
        }
    }
    // A release or motion on the canvas at a grid cell's middle (column, row).
    void Mouse(wxEventType type, int column, int row) {
        wxMouseEvent event(type);
        // A cell's middle: column 1, row 0 is the point (102, 34).
        event.SetPosition(wxPoint(68 * column + 34, 68 * row + 34));
        event.SetEventObject(list->GetCanvas());
        list->GetCanvas()->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    ScrolledImageList* list = nullptr;
    int selections = 0;
};

} // namespace

TEST_F(ImageListTest, ThumbnailsFillTheGridAndKeepTheirRecords) {
    ASSERT_EQ(list->GetClientSize().x, 300);
    AddThumbnails(9);
    // Nine thumbnails in 300 pixels: 4 columns and 3 rows, so the content is 4 x 68 = 272 by 3 x
    // 68 = 204.
    EXPECT_EQ(list->GetGridSize(), wxSize(4, 3));
    EXPECT_EQ(list->GetContentSize(), wxSize(272, 204));
    EXPECT_EQ(list->GetItem(0)->entry, 100u);
    EXPECT_EQ(list->GetItem(8)->entry, 108u);
    EXPECT_EQ(list->GetItem(9), nullptr);
    EXPECT_EQ(list->GetItem(-1), nullptr);
    // Column 3 of row 1 is index 1 x 4 + 3 = 7; the same sum at column 1 of row 2 gives 9, past
    // the last index of 8.
    EXPECT_EQ(list->HitTest(68 * 3 + 10, 68 * 1 + 10), 7);
    EXPECT_EQ(list->HitTest(68 * 1 + 10, 68 * 2 + 10), -1) << "past the last thumbnail";
    // x = 274 lies beyond the 272 pixels the four columns cover.
    EXPECT_EQ(list->HitTest(68 * 4 + 2, 10), -1) << "right of the last column";

    // An unreadable picture shows as a black thumbnail.
    wxImage broken;
    list->AddImage(broken, new ImageListItem, "Broken");
    ASSERT_TRUE(broken.IsOk());
    EXPECT_EQ(broken.GetSize(), wxSize(64, 64));
    EXPECT_EQ(broken.GetRed(30, 30) + broken.GetGreen(30, 30) + broken.GetBlue(30, 30), 0);
}

// With 5 thumbnails, cell (3, 1) is index 7 and therefore empty, while cell (0, 1) is index 4, the
// last thumbnail.
TEST_F(ImageListTest, ClicksSelectOnceAndEmptySpaceStopsTheClick) {
    AddThumbnails(5);
    int frameSaw = 0;
    // These count the releases that reach the frame after the list has handled them.
    frame->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent&) { ++frameSaw; });
    frame->Bind(wxEVT_RIGHT_UP, [&](wxMouseEvent&) { ++frameSaw; });

    Mouse(wxEVT_LEFT_UP, 1, 0);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(frameSaw, 1) << "a release on a thumbnail reaches the owner";
    Mouse(wxEVT_RIGHT_UP, 1, 0);
    EXPECT_EQ(selections, 1) << "the selected thumbnail again sends nothing";
    EXPECT_EQ(frameSaw, 2);
    Mouse(wxEVT_LEFT_UP, 3, 1);
    EXPECT_EQ(list->GetSelection(), 1) << "empty grid space leaves the selection";
    EXPECT_EQ(frameSaw, 2) << "and the release ends there";
    Mouse(wxEVT_RIGHT_UP, 0, 1);
    EXPECT_EQ(list->GetSelection(), 4);
    EXPECT_EQ(selections, 2);

    // Clearing the selection from code sends an event too, which makes the third.
    list->SetSelection(-1);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(selections, 3);
}

TEST_F(ImageListTest, HoveringShowsTheLabelAsTooltipAndStatus) {
    AddThumbnails(5);
    // Cell (2, 0) is index 2; cell (3, 1) is index 7, where no thumbnail is, so both the status
    // text and the tooltip are emptied.
    Mouse(wxEVT_MOTION, 2, 0);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Material 2");
    EXPECT_EQ(list->GetToolTipText(), "Material 2");
    Mouse(wxEVT_MOTION, 3, 1);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    EXPECT_EQ(list->GetToolTipText(), "");
}

TEST_F(ImageListTest, EnlargingAtTheBottomPullsTheOffsetBack) {
    // Twelve thumbnails fill 4 columns by 3 rows exactly.
    AddThumbnails(12);
    // 4 columns, 3 rows: 204 pixels of content in a view of about 150.
    ASSERT_TRUE(list->GetVerticalBar()->IsShown());
    const int content = list->GetContentSize().y;
    const int view = list->GetCanvas()->GetClientSize().y;
    ASSERT_LT(view, content);
    // Moving the thumb sends no event of its own, so a thumb release is processed to make the list
    // take up the new position.
    list->GetVerticalBar()->SetThumbPosition(content - view);
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBRELEASE, list->GetVerticalBar()->GetId());
    scroll.SetEventObject(list->GetVerticalBar());
    list->GetVerticalBar()->GetEventHandler()->ProcessEvent(scroll);
    // The view is now at the bottom, showing the last row.
    EXPECT_EQ(list->GetScrollOffset().y, content - view);
    SaveScreen(frame, "image_list");

    list->SetSize(300, 190);
    // The bars are recomputed straight after each resize; with the offset left unchanged, the
    // taller view would show empty space below the content.
    list->UpdateScrollBars();
    const int taller = list->GetCanvas()->GetClientSize().y;
    ASSERT_GT(taller, view);
    ASSERT_LT(taller, content);
    EXPECT_EQ(list->GetScrollOffset().y, content - taller) << "no empty band below the last row";

    // At 260 pixels the view exceeds the 204 pixels of content, so the bar is hidden and the
    // offset returns to 0.
    list->SetSize(300, 260);
    list->UpdateScrollBars();
    EXPECT_FALSE(list->GetVerticalBar()->IsShown());
    EXPECT_EQ(list->GetScrollOffset().y, 0);
}

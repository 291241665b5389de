/*
 * Tests LayoutManager, which holds named layouts, each with a description, and named window
 * rectangles, and saves both into one XML file under a Layouts root. Save writes layouts in name
 * order and then rectangles. Load adds what a file holds to what the store already has, and leaves
 * the store as it was when the file is damaged, missing or has another root. Rectangles go to and
 * from "x,y,width,height" text. FitRectToDisplays moves a rectangle onto a list of display areas
 * without changing its size.
 */
#include "LayoutManager.h"

#include "FreshHome.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

namespace {

using namespace orvelle::testkit;

// "b" is added before "a", so a saved "a" that comes first shows the order is by name, not by
// insertion. The second description holds a quote, angle brackets and an ampersand, which must
// come back unchanged through the XML text.
TEST(LayoutManager, SaveWritesLayoutsThenRectanglesInNameOrderAndLoadsThemBack) {
    TempFolder data;
    LayoutManager saved;
    saved.AddLayout("b")->description = "pane=b;size=3";
    saved.AddLayout("a")->description = "quotes \" and <tags> & more";
    WindowRectangle* render = saved.GetRectangle("Render");
    // The negative x checks that a sign survives the text form.
    render->x = -40;
    render->y = 20;
    render->width = 1024;
    render->height = 700;
    ASSERT_TRUE(saved.Save(data / "layouts.dat"));
    const std::string text = ReadBytes(data.path() / "layouts.dat");
    EXPECT_LT(text.find("<a "), text.find("<b "));
    // The rectangle element comes after every layout element.
    EXPECT_LT(text.find("<b "), text.find("<Render rect=\"-40,20,1024,700\"/>"));

    LayoutManager loaded;
    ASSERT_TRUE(loaded.Load(data / "layouts.dat"));
    EXPECT_EQ(loaded.GetLayoutNames(), saved.GetLayoutNames());
    EXPECT_EQ(loaded.FindLayout("a")->description, "quotes \" and <tags> & more");
    EXPECT_EQ(loaded.FindLayout("b")->description, "pane=b;size=3");
    EXPECT_EQ(loaded.GetRectangle("Render")->ToText(), "-40,20,1024,700");
}

TEST(LayoutManager, LayoutsAreReplacedRemovedAndFound) {
    LayoutManager store;
    store.AddLayout("xx_last_xx")->description = "old";
    // Adding a name that already exists replaces the old layout with a fresh, empty one, and
    // FindLayout hands back the new pointer.
    WindowLayout* fresh = store.AddLayout("xx_last_xx");
    EXPECT_TRUE(fresh->description.empty());
    EXPECT_EQ(store.FindLayout("xx_last_xx"), fresh);
    EXPECT_FALSE(store.HasLayout("XX_LAST_XX")) << "names compare with case";
    store.RemoveLayout("xx_last_xx");
    // Removing a name that is not there changes nothing and does not fail.
    store.RemoveLayout("never-there");
    EXPECT_EQ(store.FindLayout("xx_last_xx"), nullptr);
    EXPECT_TRUE(store.GetLayoutNames().empty());
}

TEST(LayoutManager, RectanglesStartAtTheDefaultAndAreSavedOnceAsked) {
    TempFolder data;
    LayoutManager store;
    // The first request creates the rectangle with the default 100,100,800,600, and later requests
    // return the same object.
    WindowRectangle* rectangle = store.GetRectangle("Material");
    EXPECT_EQ(rectangle->ToText(), "100,100,800,600");
    EXPECT_EQ(store.GetRectangle("Material"), rectangle);
    rectangle->x = 5;
    // ClearRectangles drops every rectangle, so the changed Material rectangle is not saved; only
    // Render, asked for after the clear, reaches the file.
    store.ClearRectangles();
    EXPECT_EQ(store.GetRectangle("Render")->ToText(), "100,100,800,600");
    ASSERT_TRUE(store.Save(data / "layouts.dat"));
    EXPECT_NE(ReadBytes(data.path() / "layouts.dat").find("<Render rect=\"100,100,800,600\"/>"), std::string::npos);
    EXPECT_EQ(ReadBytes(data.path() / "layouts.dat").find("Material"), std::string::npos);
}

TEST(LayoutManager, RectangleTextFillsThePlacesItReaches) {
    struct Case {
        const char* text;
        const char* result;
    };
    // Each piece of text fills the next place only when it reads as a whole integer, and pieces
    // that do not read are skipped. For example, "10,x,20,30,40" sets x=10, skips "x", then sets
    // y=20, width=30 and height=40, and the extra 40 is ignored. A leading space is accepted ("
    // 7") but a trailing one is not (" 8 "). "1.5" and an out-of-range number are skipped, and a
    // width or height of 0 or below keeps the old value.
    for (const Case& c :
         {Case{"10,x,20,30,40", "10,20,30,40"}, Case{"5", "5,1,2,3"}, Case{"", "0,1,2,3"},
          Case{" 7, 8 ,9,10", "7,9,10,3"}, Case{"1,2,3,4,5,6", "1,2,3,4"}, Case{"-3,-4,0,-5", "-3,-4,2,3"},
          Case{"1.5,2", "2,1,2,3"}, Case{"99999999999,4", "4,1,2,3"}}) {
        // Starting from 0,1,2,3 makes every place the text did not reach show up in the result.
        WindowRectangle rectangle("Render");
        rectangle.x = 0;
        rectangle.y = 1;
        rectangle.width = 2;
        rectangle.height = 3;
        rectangle.SetFromText(c.text);
        EXPECT_EQ(rectangle.ToText(), c.result) << '"' << c.text << '"';
    }
}

TEST(LayoutManager, LoadReadsLayoutsBeforeRectanglesAndKeepsWhatItHolds) {
    TempFolder data;
    // The file holds an element with both a description and a rect, one with only a rect, and one
    // with neither.
    WriteBytes(data.path() / "layouts.dat",
               "<?xml version=\"1.0\"?><Layouts>"
               "<Both description=\"d\" rect=\"1,2,3,4\"/>"
               "<Render rect=\"1,2,3,4\"/>"
               "<Plain/>"
               "</Layouts>");
    LayoutManager store;
    store.AddLayout("Kept")->description = "still here";
    // Kept is still there after the load, so Load adds to the store instead of replacing it. An
    // element with no description and no rect is not made into a layout.
    ASSERT_TRUE(store.Load(data / "layouts.dat"));
    ASSERT_NE(store.FindLayout("Both"), nullptr);
    EXPECT_EQ(store.FindLayout("Both")->description, "d");
    EXPECT_EQ(store.FindLayout("Kept")->description, "still here");
    EXPECT_FALSE(store.HasLayout("Plain"));
    EXPECT_EQ(store.GetRectangle("Render")->ToText(), "1,2,3,4");
}

TEST(LayoutManager, DamagedMissingOrForeignFileLeavesTheStoreUnchanged) {
    TempFolder data;
    // The first text is cut short before its closing tags; the second is well formed but has an
    // Options root.
    for (const std::string& text : {std::string("<?xml version=\"1.0\"?><Layouts><a description=\"x\">"),
                                    std::string("<?xml version=\"1.0\"?><Options><a description=\"x\"/></Options>")}) {
        WriteBytes(data.path() / "layouts.dat", text);
        LayoutManager store;
        store.AddLayout("mine")->description = "kept";
        LogRecorder log;
        EXPECT_FALSE(store.Load(data / "layouts.dat"));
        EXPECT_FALSE(log.messages.empty()) << text;
        // After each failed load the store holds exactly the one layout it had before.
        EXPECT_EQ(store.GetLayoutNames(), wxArrayString(1, wxString("mine")));
    }
    LayoutManager store;
    EXPECT_FALSE(store.Load(data / "none.dat"));
}

TEST(LayoutManager, NamesThatCannotBeStoredAreRefusedSoTheFileStaysReadable) {
    TempFolder data;
    LayoutManager store;
    store.AddLayout("good")->description = "g";
    // Each refused name either is empty, holds a space, quote or markup character, or starts with
    // a digit or dash. These could not be written as element names, and each refusal logs "cannot
    // be stored".
    for (const wchar_t* name : {L"", L"my layout", L"1st", L"a/><b", L"a&b", L"-dash", L"x\"y"}) {
        LogRecorder log;
        EXPECT_EQ(store.AddLayout(name), nullptr) << wxString(name);
        EXPECT_TRUE(log.Contains("cannot be stored")) << wxString(name);
    }
    // Non-ASCII letters, a leading underscore with dots and dashes, and a colon are all accepted.
    for (const wchar_t* name : {L"Caf\u00e9", L"\u5e03\u5c40", L"_x.y-z", L"a:b"})
        EXPECT_NE(store.AddLayout(name), nullptr) << wxString(name);
    store.GetRectangle("bad name"); // window names come from code, but must not spoil the file either
    {
        LogRecorder log;
        // Save still succeeds with the badly named rectangle and logs its name. The round trip
        // below shows the file stays readable.
        ASSERT_TRUE(store.Save(data / "layouts.dat"));
        EXPECT_TRUE(log.Contains("bad name"));
    }
    LayoutManager loaded;
    ASSERT_TRUE(loaded.Load(data / "layouts.dat"));
    EXPECT_EQ(loaded.GetLayoutNames(), store.GetLayoutNames());
}

TEST(FitRectToDisplays, MovesOntoTheDisplaysWithoutResizing) {
    // A single 1920x1080 display at the origin.
    const std::vector<wxRect> one = {wxRect(0, 0, 1920, 1080)};
    struct Case {
        wxRect in;
        wxRect out;
    };
    // Moved rectangles are pulled inside the display's last row and column. For example, x=1500
    // with width 800 becomes 1920-800-1 = 1119, and y=700 with height 600 becomes 1080-600-1 =
    // 479. When a rectangle is wider than the display, x is set to the left edge, 0.
    for (const Case& c : {
             Case{wxRect(-1000, -1000, 800, 600), wxRect(0, 0, 800, 600)},   // no corner on a display
             Case{wxRect(-300, 700, 800, 600), wxRect(0, 479, 800, 600)},    // no corner, bottom past the edge
             Case{wxRect(1500, 100, 800, 600), wxRect(1119, 100, 800, 600)}, // only the top-left corner
             Case{wxRect(-300, 200, 800, 600), wxRect(0, 200, 800, 600)},    // only the bottom-right corner
             Case{wxRect(100, 100, 2000, 600), wxRect(0, 100, 2000, 600)},   // wider than the display
             Case{wxRect(200, 300, 800, 600), wxRect(200, 300, 800, 600)},   // already visible
         }) {
        EXPECT_EQ(FitRectToDisplays(c.in, one), c.out) << c.in.x << "," << c.in.y;
    }
    // Corners on two different displays count as visible; the second display is used when it holds a corner.
    const std::vector<wxRect> two = {wxRect(0, 0, 1920, 1080), wxRect(1920, 0, 1280, 1024)};
    // The top-left corner (1500,100) is on the first display and the bottom-right (2299,699) is on
    // the second, so the rectangle stays where it is.
    EXPECT_EQ(FitRectToDisplays(wxRect(1500, 100, 800, 600), two), wxRect(1500, 100, 800, 600));
    // Only the top-left corner lies on the second display, so the rectangle is fitted to that
    // display: x = 3200-800-1 = 2399 and y = 1024-600-1 = 423.
    EXPECT_EQ(FitRectToDisplays(wxRect(3000, 900, 800, 600), two), wxRect(2399, 423, 800, 600));
    // With no displays the rectangle comes back unchanged.
    EXPECT_EQ(FitRectToDisplays(wxRect(-50, -50, 10, 10), {}), wxRect(-50, -50, 10, 10));
}

} // namespace

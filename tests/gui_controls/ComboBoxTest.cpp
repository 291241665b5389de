// The drop-down choice: what SetSelection commits and shows, the popup's size,
// the hover highlight and the committing click, announced once by the box.

#include "ExpandedComboBox.h"
#include "ScreenSaver.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"

#include <functional>

#include <wx/frame.h>
#include <wx/sizer.h>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Combo", wxDefaultPosition, wxSize(300, 200));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        box = new ExpandedComboBox(frame, 31, wxDefaultPosition, wxSize(200, -1));
        sizer->Add(box, 0, wxALL, 8);
        frame->SetSizer(sizer);
        frame->Layout();
        for (const char* entry : {"Shiny", "Brushed", "Flat", "Brushed", "Simple Dark"}) box->Append(entry);
        box->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), box);
            EXPECT_EQ(event.GetClientData(), box);
            EXPECT_EQ(event.GetId(), 31);
            ++choices;
        });
    }
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
    }
    wxString Shown() const { return box->GetComboCtrl()->GetValue(); }
    // A mouse event on the popup's list at the middle of an entry's row (or
    // at a point given in list coordinates).
    void Mouse(wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(box->GetPopup());
        box->GetPopup()->GetEventHandler()->ProcessEvent(event);
    }

    // Opens the list and answers a point on the row of entry 2 ("Flat"), hit-testing down the
    // list's height; y is -1 when no row shows it.
    wxPoint OpenOnFlat() {
        box->GetComboCtrl()->Popup();
        PumpEvents();
        ListBoxComboPopup* popup = box->GetPopup();
        popup->OnPopup();
        wxPoint onFlat(-1, -1);
        for (int y = 0; y < popup->GetClientSize().y && onFlat.y < 0; ++y)
            if (popup->HitTest(wxPoint(5, y)) == 2) onFlat = wxPoint(5, y + 1);
        return onFlat;
    }

    wxFrame* frame = nullptr;
    ExpandedComboBox* box = nullptr;
    int choices = 0;
};

} // namespace

TEST_F(ComboTest, SetSelectionCommitsAndShowsWithoutAnnouncing) {
    struct Case {
        int index;
        int value;
        wxString shown;
    };
    const std::vector<Case> cases = {
        {0, 0, "Shiny"},
        {2, 2, "Flat"},
        // Past the end: the committed entry and its text stay.
        {5, 2, "Flat"},
        {99, 2, "Flat"},
        // Entries 1 and 3 read alike: the first of them is committed.
        {3, 1, "Brushed"},
        {4, 4, "Simple Dark"},
        {-1, -1, ""},
        {1, 1, "Brushed"},
    };
    for (const Case& c : cases) {
        box->SetSelection(c.index);
        EXPECT_EQ(box->GetPopup()->GetValue(), c.value) << c.index;
        EXPECT_EQ(Shown(), c.shown) << c.index;
        EXPECT_EQ(box->GetStringValue(), c.shown) << c.index;
    }
    EXPECT_EQ(box->GetSelection(), 1);
    EXPECT_EQ(choices, 0);

    // Clearing keeps the committed index; its text is gone with the entries.
    box->Clear();
    EXPECT_EQ(box->GetCount(), 0);
    EXPECT_EQ(box->GetPopup()->GetValue(), 1);
    EXPECT_EQ(box->GetStringValue(), "");
    box->Append("English");
    box->Append("Deutsch");
    box->SetSelection(1);
    EXPECT_EQ(Shown(), "Deutsch");
}

TEST_F(ComboTest, PopupIsAsWideAsItsLongestEntryAndAsTallAsItsEntries) {
    ListBoxComboPopup* popup = box->GetPopup();
    const wxSize widest = popup->GetTextExtent("Simple Dark");
    const wxSize full = popup->GetAdjustedSize(30, 50, 400);
    EXPECT_EQ(full.x, std::max(30, widest.x) + 8);
    EXPECT_GT(full.y, 8 + 4 * widest.y);
    EXPECT_LE(full.y, 8 + 5 * (widest.y + 2));
    EXPECT_EQ(popup->GetAdjustedSize(500, 50, 400).x, 508) << "a wider minimum wins";
    EXPECT_EQ(popup->GetAdjustedSize(30, 50, 20).y, 20) << "capped at the maximum height";
    box->Clear();
    EXPECT_EQ(popup->GetAdjustedSize(30, 50, 400), wxSize(38, 8));
}

TEST_F(ComboTest, HoverHighlightsAndAClickInsideCommitsOnce) {
    frame->Show();
    box->SetSelection(0);
    const wxPoint onFlat = OpenOnFlat();
    ListBoxComboPopup* popup = box->GetPopup();
    ASSERT_GE(onFlat.y, 0) << "the list shows no row for entry 2";

    Mouse(wxEVT_MOTION, onFlat);
    EXPECT_EQ(popup->wxListBox::GetSelection(), 2);
    EXPECT_EQ(popup->GetValue(), 0) << "hovering commits nothing";
    EXPECT_EQ(choices, 0);

    // A release outside the list only closes it.
    Mouse(wxEVT_LEFT_UP, wxPoint(-10, -10));
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_EQ(choices, 0);

    Mouse(wxEVT_LEFT_UP, onFlat);
    EXPECT_EQ(popup->GetValue(), 2);
    EXPECT_EQ(choices, 1);
    PumpEvents();
    EXPECT_EQ(Shown(), "Flat");
    SaveScreen(frame, "combo_box");
}

// Hovering only highlights: a list closed without a choice leaves the box as it was, and
// Enter commits the entry highlighted.
TEST_F(ComboTest, OnlyAClickOrEnterChoosesTheHoveredEntry) {
    struct Case {
        const char* name;
        std::function<void()> close;
        int chosen;
        wxString shown;
        int choices;
    } cases[] = {
        {"closed without a click", [this] { box->GetComboCtrl()->Dismiss(); }, 0, "Shiny", 0},
        {"Enter",
         [this] {
             wxKeyEvent enter(wxEVT_KEY_DOWN);
             enter.m_keyCode = WXK_RETURN;
             enter.SetEventObject(box->GetPopup());
             box->GetPopup()->GetEventHandler()->ProcessEvent(enter);
         },
         2, "Flat", 1},
    };
    frame->Show();
    ListBoxComboPopup* popup = box->GetPopup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetSelection(0);
        choices = 0;
        const wxPoint onFlat = OpenOnFlat();
        ASSERT_GE(onFlat.y, 0) << "the list shows no row for entry 2";
        Mouse(wxEVT_MOTION, onFlat);
        c.close();
        PumpEvents();
        EXPECT_EQ(box->GetSelection(), c.chosen);
        EXPECT_EQ(popup->wxListBox::GetSelection(), c.chosen) << "the list highlights what the box shows";
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(choices, c.choices);
    }
}

// The Onyx buttons driven by synthetic mouse events: press, leave and release
// rules, the help text in the status bar, sizes, the greyed bitmap and the
// group look; and a picture of every look's buttons in every state.

#include "ICompositeOwner.h"
#include "KitTestSupport.h"
#include "OptionsManager.h"
#include "ovEvents.h"
#include "ovOnyxButton.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>

#include <memory>
#include <string>
#include <vector>

using namespace orvelle::testkit;

// Registers the toolkit environment for every test in this binary, as a side effect of
// initialising this static.
static auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit}));

namespace {

// Hands the event straight to the window's handler chain, at 5,5 inside the window; leftDown marks
// the left button as held, which the buttons read on enter and leave.
void Mouse(wxWindow* window, wxEventType type, bool leftDown = false) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(5, 5));
    event.SetLeftDown(leftDown);
    window->GetEventHandler()->ProcessEvent(event);
}

// An Onyx container that reports a fixed drawing state to its children.
class StatePanel : public ovSimplePanel, public IOnyxArt {
public:
    StatePanel(wxWindow* parent, int state)
        : ovSimplePanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel"), state(state) {}
    // Onyx buttons ask their parent for this state, so every button placed on the panel draws in
    // it (see ButtonsInheritTheStateOfAnOnyxParent).
    int GetArtState() override { return state; }
    int state;
};

// A vertical group of composite buttons that draws as one body.
class Group : public StatePanel, public ICompositeOwner {
public:
    Group(wxWindow* parent, int state, bool single = false) : StatePanel(parent, state), single(single) {
        SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    bool IsSingle() override { return single; }
    // Membership is by position in members: a lone button is both first and last, and only buttons
    // between the two ends are middle.
    bool IsFirst(ovOnyxCompositeButton* b) override { return b == members.front(); }
    bool IsLast(ovOnyxCompositeButton* b) override { return b == members.back(); }
    bool IsMiddle(ovOnyxCompositeButton* b) override { return !IsFirst(b) && !IsLast(b); }
    // Each member is at least 90 by 24 and is stretched across the group's width by the vertical
    // sizer, so members stack in the order they are added.
    ovOnyxCompositeButton* Add(const wxString& label) {
        auto* b = new ovOnyxCompositeButton(this, wxID_ANY, wxDefaultPosition, wxSize(90, 24));
        b->SetLabel(label);
        b->SetMinSize(wxSize(90, 24));
        members.push_back(b);
        GetSizer()->Add(b, 0, wxEXPAND);
        return b;
    }
    bool single;
    std::vector<ovOnyxCompositeButton*> members;
};

class OnyxButtons : public ::testing::Test {
protected:
    // Each test starts with a shown frame holding a status bar, a panel and one button labelled
    // Render with id 42.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Buttons", wxPoint(20, 20), wxSize(400, 200));
        // The help text test reads field 0 of this status bar.
        frame->CreateStatusBar();
        // Bound on the frame, so it sees button commands that travel up from the panel; each one
        // records its sender and must carry that sender as client data.
        frame->Bind(ovEVT_ONYX_COMMAND, [this](wxCommandEvent& event) {
            commands.push_back(event.GetEventObject());
            EXPECT_EQ(event.GetClientData(), event.GetEventObject());
        });
        // Buttons lie on a panel, as in the windows; a frame would stretch a lone child.
        panel = new wxPanel(frame);
        button = new ovOnyxButton(panel, 42, wxPoint(10, 10), wxSize(100, 24));
        button->SetLabel("Render");
        frame->Show();
        Turns(5, kDisplayPause);
    }
    void TearDown() override {
        // wxWidgets deletes a destroyed frame later, from the event loop, so the loop is given
        // turns again before the next test.
        frame->Destroy();
        Turns(5, kDisplayPause);
    }
    wxString Status() { return frame->GetStatusBar()->GetStatusText(0); }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    ovOnyxButton* button = nullptr;
    std::vector<wxObject*> commands;
};

} // namespace

TEST_F(OnyxButtons, ReleaseOutsideGivesNoCommandAndReenteringHeldDoes) {
    // Press inside, leave, release outside: nothing, and the button is back to normal.
    Mouse(button, wxEVT_ENTER_WINDOW);
    Mouse(button, wxEVT_LEFT_DOWN, true);
    EXPECT_TRUE(button->IsPressed());
    // Leaving while held clears the press, so no later release, inside or outside, completes a
    // click.
    Mouse(button, wxEVT_LEAVE_WINDOW, true);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsHovered());
    Mouse(panel, wxEVT_LEFT_UP);
    Mouse(button, wxEVT_LEFT_UP); // even if the release did reach it
    EXPECT_TRUE(commands.empty());

    // Pressed outside, entering with the button held and releasing inside: one command.
    Mouse(button, wxEVT_ENTER_WINDOW, true);
    EXPECT_TRUE(button->IsPressed());
    Mouse(button, wxEVT_LEFT_UP);
    // The second release finds the button no longer pressed and sends nothing, leaving one
    // command.
    Mouse(button, wxEVT_LEFT_UP);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], button);

    // An ordinary click, once more.
    Mouse(button, wxEVT_LEFT_DOWN, true);
    Mouse(button, wxEVT_LEFT_UP);
    EXPECT_EQ(commands.size(), 2u);
}

TEST_F(OnyxButtons, ASecondPressIsStoppedAtTheButton) {
    int seen = 0;
    // The test's handler sees only the first press, so the button takes a press while already
    // pressed without passing it on; releases when not pressed are held back the same way.
    button->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++seen; });
    Mouse(button, wxEVT_ENTER_WINDOW);
    Mouse(button, wxEVT_LEFT_DOWN, true);
    Mouse(button, wxEVT_LEFT_DOWN, true);
    EXPECT_EQ(seen, 1);
    int ups = 0;
    button->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent&) { ++ups; });
    Mouse(button, wxEVT_LEFT_UP);
    Mouse(button, wxEVT_LEFT_UP); // not pressed: stopped too
    EXPECT_EQ(ups, 1);
}

TEST_F(OnyxButtons, HelpTextIsTheToolTipAndTheStatusTextWhileHovered) {
    button->SetHelpText("Start render from current view...");
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetTip(), "Start render from current view...");
    Mouse(button, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(Status(), "Start render from current view...");
    Mouse(button, wxEVT_LEAVE_WINDOW);
    // Leaving clears the field because it still holds this button's own text.
    EXPECT_EQ(Status(), "");

    // Someone else's text is left alone on leave.
    Mouse(button, wxEVT_ENTER_WINDOW);
    frame->SetStatusText("Rendering 10%", 0);
    Mouse(button, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(Status(), "Rendering 10%");

    // An empty help text empties the field on enter.
    auto* quiet = new ovOnyxButton(panel, wxID_ANY, wxPoint(10, 40), wxSize(100, 24));
    Mouse(quiet, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(Status(), "");
    frame->SetStatusText("kept", 0);
    Mouse(quiet, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(Status(), "kept");
}

TEST_F(OnyxButtons, AutoSizeFollowsTheLabelAndKeepsTheHeight) {
    const wxFont font = button->GetArtProvider()->GetFont(ovONYX_CONTRAST);
    auto width = [&](const wxString& text) {
        wxCoord w = 0, h = 0;
        // Measured in the look's contrast font; the expected sizes are built on this width.
        panel->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        return w;
    };
    auto* ok = new ovOnyxAutoSizeButton(panel, wxID_ANY, wxPoint(5, 50), wxSize(200, 24));
    ok->SetLabel("OK");
    // Auto-sizing sets the width to the label plus 16 and keeps the given height of 24, not the
    // 200 asked for; the minimum size follows, and the position stays.
    EXPECT_EQ(ok->GetSize(), wxSize(width("OK") + 16, 24));
    EXPECT_EQ(ok->GetMinSize(), ok->GetSize());
    EXPECT_EQ(ok->GetPosition(), wxPoint(5, 50));

    auto* checked = new ovOnyxCheckedButton(panel, wxID_ANY, wxPoint(5, 80), wxSize(64, 24));
    checked->SetCheckSpace(true);
    checked->SetLabel("Layers");
    // With check space the margin grows to 23, 7 more than the plain auto-size.
    EXPECT_EQ(checked->GetSize(), wxSize(width("Layers") + 23, 24));

    // A plain button keeps whatever size it has.
    button->SetLabel("A much longer label than fits");
    EXPECT_EQ(button->GetSize(), wxSize(100, 24));
}

TEST_F(OnyxButtons, ButtonsInheritTheStateOfAnOnyxParent) {
    auto* inactive = new StatePanel(panel, ovONYX_STATE_INACTIVE);
    auto* child = new ovOnyxCloseButton(inactive, wxID_ANY, wxDefaultPosition, wxSize(24, 24));
    // The close button reads its parent's state, which StatePanel fixes at inactive.
    EXPECT_EQ(child->GetArtState(), ovONYX_STATE_INACTIVE);
    EXPECT_EQ(button->GetArtState(), ovONYX_STATE_NORMAL); // a plain parent
}

TEST_F(OnyxButtons, ImageButtonKeepsAGreyedCopy) {
    wxImage colour(8, 6);
    colour.SetRGB(wxRect(0, 0, 8, 6), 200, 40, 10);
    auto* image = new ovOnyxImageButton(panel, wxID_ANY, wxPoint(5, 50), wxSize(32, 32));
    image->SetBitmap(wxBitmap(colour));
    EXPECT_EQ(image->GetSize(), wxSize(32, 32));
    const wxImage grey = image->GetGreyedBitmap().ConvertToImage();
    ASSERT_EQ(grey.GetSize(), wxSize(8, 6));
    // 0.299 * 200 + 0.587 * 40 + 0.114 * 10 = 84.42, cut to 84; the tolerance of 1 allows the
    // greying to round instead.
    const int level = static_cast<int>(0.299 * 200 + 0.587 * 40 + 0.114 * 10);
    EXPECT_NEAR(grey.GetRed(3, 3), level, 1);
    EXPECT_EQ(grey.GetRed(3, 3), grey.GetGreen(3, 3));
    EXPECT_EQ(grey.GetGreen(3, 3), grey.GetBlue(3, 3));
    // With no bitmap there is no greyed copy either.
    image->SetBitmap(wxNullBitmap);
    EXPECT_FALSE(image->GetGreyedBitmap().IsOk());
}

TEST_F(OnyxButtons, ACompositeButtonAloneInItsGroupPaintsAsAPlainButton) {
    auto* alone = new Group(panel, ovONYX_STATE_NORMAL, true);
    alone->Add("Item");
    // Sized like the plain button so the two grabs can be compared pixel by pixel.
    alone->SetSize(10, 60, 90, 24);
    auto* member = new Group(panel, ovONYX_STATE_NORMAL, false);
    member->Add("Item");
    member->Add("Item");
    member->SetSize(150, 60, 90, 48);
    auto* plain = new ovOnyxCheckedButton(panel, wxID_ANY, wxPoint(10, 100), wxSize(90, 24));
    plain->SetLabel("Item");
    plain->SetSize(wxSize(90, 24));
    // Turns the event loop so the windows are painted before they are grabbed.
    Turns(5, kDisplayPause);
    const wxImage single = GrabWindow(alone->members[0]);
    const wxImage reference = GrabWindow(plain);
    const wxImage first = GrabWindow(member->members[0]);
    ASSERT_EQ(single.GetSize(), wxSize(90, 24));
    ASSERT_EQ(reference.GetSize(), wxSize(90, 24));
    ASSERT_EQ(first.GetSize(), wxSize(90, 24));
    EXPECT_TRUE(SamePixels(single, reference));
    // The first of two members draws as a group end, unlike a plain button.
    EXPECT_FALSE(SamePixels(first, reference));
}

TEST_F(OnyxButtons, LabelsAreShadowedInTheShinyLooksAndEngravedWhenDisabled) {
    // Drawn on magenta, the black face of Shiny and the black contrast of
    // Office leave the green channel at 0; only a light colour raises it.
    struct Case {
        int appearance;
        bool enabled;
        bool light, dark;
    };
    const Case cases[] = {
        {0, true, true, true},  // contrast over a face-coloured shadow
        {0, false, true, true}, // face over contrast
        {3, true, false, true}, // Office: once, in the contrast colour
        {3, false, true, true}, // disabled: contrast, then face one pixel off
        {4, true, true, false}, // Dark Office: once, in its light contrast
    };
    for (const Case& c : cases) {
        // A button takes its look from Appearance when it is made, so the option is set for the
        // constructor only.
        OptionsManager::Get().Appearance = c.appearance;
        auto* b = new ovOnyxButton(panel, wxID_ANY, wxPoint(10, 50), wxSize(120, 24));
        OptionsManager::Get().Appearance = 0;
        b->SetLabel("Save Image");
        b->Enable(c.enabled);
        // Draws only the button's content at 0,0 into a 120 by 24 picture.
        const wxImage text = Painted(120, 24, [&](wxDC& dc) { b->DrawContent(dc, 0, 0); });
        bool light = false, dark = false;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 120; ++x) {
                light |= text.GetGreen(x, y) > 128;
                // Magenta's red of 255 keeps the background out of the dark test; only near-black
                // text or shadow counts.
                dark |= text.GetRed(x, y) < 64 && text.GetGreen(x, y) < 64;
            }
        EXPECT_EQ(light, c.light) << c.appearance << (c.enabled ? " enabled" : " disabled");
        EXPECT_EQ(dark, c.dark) << c.appearance << (c.enabled ? " enabled" : " disabled");
        // Each case's button is destroyed before the next one is made on the same spot.
        b->Destroy();
    }
}

// Every look's buttons in the four states, alone and grouped, with the close,
// image, checked and disabled buttons beside them.
TEST(OnyxButtonScreens, EveryLookInEveryState) {
    const char* looks[] = {"Shiny", "Brushed", "Flat", "Office", "Dark Office"};
    const char* states[] = {"Normal", "Hover", "Pressed", "Inactive"};
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Buttons", wxPoint(0, 0), wxSize(1200, 700));
    auto* body = new wxPanel(frame);
    body->SetBackgroundColour(wxColour(128, 128, 128));
    auto* rows = new wxBoxSizer(wxVERTICAL);
    // Hover and press are applied through Mouse only after the frame is shown, so the buttons are
    // collected here with their state.
    std::vector<std::pair<ovOnyxButton*, int>> held; // buttons to hover or press
    wxImage picture(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) picture.SetRGB(x, y, 40 + 8 * x, 120, 230 - 8 * y);
    for (int look = 0; look < 5; ++look) {
        OptionsManager::Get().Appearance = look;
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* name = new wxStaticText(body, wxID_ANY, looks[look], wxDefaultPosition, wxSize(90, -1));
        name->SetForegroundColour(*wxWHITE);
        row->Add(name, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        for (int state = 1; state <= 4; ++state) {
            // State 4 is drawn through an inactive parent; states 2 and 3 sit on a normal parent
            // and are hovered or pressed later.
            auto* holder = new StatePanel(body, state == 4 ? ovONYX_STATE_INACTIVE : ovONYX_STATE_NORMAL);
            auto* single = new ovOnyxButton(holder, wxID_ANY, wxDefaultPosition, wxSize(90, 24));
            single->SetLabel(states[state - 1]);
            holder->SetSizer(new wxBoxSizer(wxVERTICAL));
            holder->GetSizer()->Add(single);
            row->Add(holder, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
            if (state == 2 || state == 3) held.emplace_back(single, state);
        }
        for (int state = 1; state <= 4; ++state) {
            auto* group = new Group(body, state == 4 ? ovONYX_STATE_INACTIVE : ovONYX_STATE_NORMAL);
            for (const char* label : {"First", "Middle", "Last"}) group->Add(label);
            // In a group one member at a time is hovered or pressed.
            if (state == 2 || state == 3) held.emplace_back(group->members[state == 2 ? 1 : 0], state);
            row->Add(group, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        }
        auto* close = new ovOnyxCloseButton(body, wxID_ANY, wxDefaultPosition, wxSize(24, 24));
        row->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        auto* image = new ovOnyxImageButton(body, wxID_ANY, wxDefaultPosition, wxSize(32, 32));
        image->SetBitmap(wxBitmap(picture));
        row->Add(image, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        auto* greyed = new ovOnyxImageButton(body, wxID_ANY, wxDefaultPosition, wxSize(32, 32));
        greyed->SetBitmap(wxBitmap(picture));
        greyed->Disable();
        row->Add(greyed, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        auto* checked = new ovOnyxCheckedButton(body, wxID_ANY, wxDefaultPosition, wxSize(64, 24));
        checked->SetCheckSpace(true);
        checked->SetChecked(true);
        checked->SetLabel("Checked");
        row->Add(checked, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        auto* disabled = new ovOnyxAutoSizeButton(body, wxID_ANY, wxDefaultPosition, wxSize(64, 24));
        disabled->SetLabel("Disabled");
        disabled->Disable();
        row->Add(disabled, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        rows->Add(row, 0, wxALL, 6);
    }
    OptionsManager::Get().Appearance = 0;
    body->SetSizer(rows);
    // Sizes the frame to fit every row.
    frame->SetClientSize(body->GetBestSize());
    frame->Show();
    Turns(5, kDisplayPause);
    for (auto [b, state] : held) {
        // Entering with the left button held presses, as in
        // ReleaseOutsideGivesNoCommandAndReenteringHeldDoes; without it the button is only
        // hovered.
        Mouse(b, wxEVT_ENTER_WINDOW, state == 3);
        EXPECT_EQ(b->IsPressed(), state == 3);
    }
    SaveScreen(GrabWindow(frame), "onyx_buttons");
    frame->Destroy();
    Turns(5, kDisplayPause);
}

// The spinners: clamping, what is shown, what is announced, typed text taken
// once when the typing ends and in the user's number format, the arrows,
// re-entrant sets and limits set later.

#include "ScreenSaver.h"
#include "Spinner.h"
#include "EditEnd.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "ovEvents.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <chrono>
#include <clocale>
#include <climits>
#include <functional>
#include <vector>
#include <string>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

// A frame holding one spinner of each kind, counting their announcements.
class SpinnerTest : public ::testing::Test {
protected:
    // Builds a fresh frame for each test, so every test starts with both spinners at 0 and both
    // counters at zero. The ids 11 and 12 let the float handler below check which spinner sent the
    // announcement.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Spinners", wxDefaultPosition, wxSize(300, 120));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        real = new Spinner(frame, 11, wxDefaultPosition, wxSize(160, -1));
        whole = new Int32Spinner(frame, 12);
        sizer->Add(real, 0, wxALL, 5);
        sizer->Add(whole, 0, wxALL, 5);
        frame->SetSizer(sizer);
        frame->Layout();
        // Each float announcement must name this spinner as its event object and its client data,
        // and must carry id 11. Any mismatch fails the test from inside the handler, before the
        // count goes up.
        real->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), real);
            EXPECT_EQ(event.GetClientData(), real);
            EXPECT_EQ(event.GetId(), 11);
            ++realEvents;
        });
        // This handler only counts, so tests can check that acting on one spinner never announces
        // on the other.
        whole->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent&) { ++wholeEvents; });
    }
    // Destroy defers deletion, so PumpEvents lets it finish before the next test builds its own
    // frame. Resetting LC_NUMERIC to "C" undoes the German format set by the number-format test,
    // which would otherwise change how later tests show and read numbers.
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
        std::setlocale(LC_NUMERIC, "C");
    }
    // Stands in for an arrow click by handing a spin event with the button's id and object
    // straight to its handler. No mouse, focus or event loop is needed, and the spinner reacts
    // before this returns.
    static void Arrow(wxSpinButton* spin, wxEventType type) {
        wxSpinEvent event(type, spin->GetId());
        event.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    Spinner* real = nullptr;
    Int32Spinner* whole = nullptr;
    // Tests reset these before acting, so the counts hold only the announcements of the step under
    // test.
    int realEvents = 0;
    int wholeEvents = 0;
};

} // namespace

TEST_F(SpinnerTest, FloatSpinnerClampsShowsAndAnnounces) {
    EXPECT_EQ(real->GetTextField()->GetValue(), "0");
    EXPECT_EQ(real->GetValue(), 0.0f);

    struct Case {
        std::string what;
        std::function<void(Spinner*)> act;
        float value;
        wxString text;
        int events;
    };
    // The cases run in order on one spinner, and each starts from the value the previous case
    // left. -5 clamping to 0 and 250000 clamping to 100000 show the range is 0 to 100000. Values
    // set by the program show three decimals (1.23456 is shown as "1.235"), while accepted typed
    // text stays as typed ("12.5").
    const std::vector<Case> cases = {
        {"set 0 on a new spinner", [](Spinner* s) { s->SetValue(0); }, 0.0f, "0", 0},
        {"set 1.23456", [](Spinner* s) { s->SetValue(1.23456f); }, 1.23456f, "1.235", 1},
        {"set the same again", [](Spinner* s) { s->SetValue(1.23456f); }, 1.23456f, "1.235", 0},
        {"set -5", [](Spinner* s) { s->SetValue(-5); }, 0.0f, "0.000", 1},
        {"set 250000", [](Spinner* s) { s->SetValue(250000); }, 100000.0f, "100000.000", 1},
        // At the limit, a value past it still differs before clamping.
        {"set 300000 at the maximum", [](Spinner* s) { s->SetValue(300000); }, 100000.0f, "100000.000", 1},
        {"set NaN", [](Spinner* s) { s->SetValue(std::nanf("")); }, 100000.0f, "100000.000", 0},
        {"type letters", [](Spinner* s) { Type(s, "abc"); }, 100000.0f, "100000.000", 0},
        {"type nan", [](Spinner* s) { Type(s, "nan"); }, 100000.0f, "100000.000", 0},
        {"type inf", [](Spinner* s) { Type(s, "inf"); }, 100000.0f, "100000.000", 0},
        {"type 1e999", [](Spinner* s) { Type(s, "1e999"); }, 100000.0f, "100000.000", 0},
        {"type 12.5", [](Spinner* s) { Type(s, "12.5"); }, 12.5f, "12.5", 1},
        // The value in use, written otherwise: nothing changed, nothing to announce.
        {"type 12.5 again", [](Spinner* s) { Type(s, "12.50"); }, 12.5f, "12.50", 0},
        {"type -3", [](Spinner* s) { Type(s, "-3"); }, 0.0f, "0.000", 1},
        {"arrow down at 0", [](Spinner* s) { Arrow(s->GetSpinButton(), wxEVT_SPIN_DOWN); }, 0.0f, "0.000", 1},
    };
    // The count is reset per case, so each expectation covers only that case's action.
    for (const Case& c : cases) {
        realEvents = 0;
        c.act(real);
        EXPECT_FLOAT_EQ(real->GetValue(), c.value) << c.what;
        EXPECT_EQ(real->GetTextField()->GetValue(), c.text) << c.what;
        EXPECT_EQ(realEvents, c.events) << c.what;
    }
    // None of the float spinner's steps may announce on the integer spinner.
    EXPECT_EQ(wholeEvents, 0);
}

// The typed text is taken when the field loses the focus; text that was refused
// or clamped then gives way to the value in use, text that is the value in use
// stays as typed.
TEST_F(SpinnerTest, EndingAnEditTakesTheTextAndShowsTheValueInUse) {
    // Narrowing both ranges to 0..100 makes "250" and "1e308" clamp to 100 and "-1" clamp to 0.
    real->SetRange(0.0f, 100.0f);
    whole->SetRange(0, 100);
    struct Case {
        wxString typed;
        wxString realShown;
        float realValue;
        wxString wholeShown;
        int wholeValue;
        int events; // of both spinners
    };
    // The events column adds up both spinners. "-1" gives 2 because both clamp from 7 to 0.
    // "1e308" gives 1: the float spinner clamps it to 100, but the integer spinner refuses it and
    // stays at 7. "12.5" and "0.1" are taken only by the float spinner.
    const std::vector<Case> cases = {
        {"abc", "7.250", 7.25f, "7", 7, 0},        {"NaN", "7.250", 7.25f, "7", 7, 0},
        {"1e308", "100.000", 100.0f, "7", 7, 1},   {"-1", "0.000", 0.0f, "0", 0, 2},
        {"250", "100.000", 100.0f, "100", 100, 2}, {"", "7.250", 7.25f, "7", 7, 0},
        {"12.5", "12.5", 12.5f, "7", 7, 1},        {"0.1", "0.1", 0.1f, "7", 7, 1},
        {"42", "42", 42.0f, "42", 42, 2},          {"100", "100", 100.0f, "100", 100, 2},
    };
    for (const Case& c : cases) {
        // Both spinners are reset before the counts are zeroed, so the reset's own announcements
        // are not counted.
        real->SetValue(7.25f);
        whole->SetValue(7);
        realEvents = wholeEvents = 0;
        // Setting the field text stands in for typing. The checks that follow show that nothing is
        // parsed or rewritten until the field is left.
        real->GetTextField()->SetValue(c.typed);
        whole->GetTextField()->SetValue(c.typed);
        EXPECT_EQ(real->GetTextField()->GetValue(), c.typed) << "while typing " << c.typed;
        EXPECT_EQ(whole->GetTextField()->GetValue(), c.typed) << "while typing " << c.typed;
        EXPECT_EQ(realEvents + wholeEvents, 0) << "nothing is taken while typing: " << c.typed;
        LeaveField(real->GetTextField());
        LeaveField(whole->GetTextField());
        EXPECT_EQ(real->GetTextField()->GetValue(), c.realShown) << c.typed;
        EXPECT_FLOAT_EQ(real->GetValue(), c.realValue) << c.typed;
        EXPECT_EQ(whole->GetTextField()->GetValue(), c.wholeShown) << c.typed;
        EXPECT_EQ(whole->GetValue(), c.wholeValue) << c.typed;
        EXPECT_EQ(realEvents + wholeEvents, c.events) << c.typed;
    }
}

// However many keys a number takes, it is one change, when the typing ends: at
// Enter, when the focus leaves, or after a pause.
TEST_F(SpinnerTest, ANumberTypedKeyByKeyIsOneChangeWhenTheTypingEnds) {
    // The pause case does nothing at all. It relies on the event loop turned below until the
    // spinner's pause timer ends the edit.
    const struct {
        const char* end;
        std::function<void(wxTextCtrl*)> ending;
    } ends[] = {
        {"Enter",
         [](wxTextCtrl* field) {
             PressEnter(field);
         }},
        {"the focus leaving",
         [](wxTextCtrl* field) {
             LeaveField(field);
         }},
        {"a pause",
         [](wxTextCtrl*) {
         }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.end);
        real->SetValue(1.0f);
        whole->SetValue(1);
        realEvents = wholeEvents = 0;
        // TypeKeys sends "400" one key at a time, so the partial texts "4" and "40" must not each
        // be taken.
        TypeKeys(real->GetTextField(), "400");
        TypeKeys(whole->GetTextField(), "400");
        EXPECT_EQ(realEvents + wholeEvents, 0) << "nothing is taken key by key";
        EXPECT_FLOAT_EQ(real->GetValue(), 1.0f);
        e.ending(real->GetTextField());
        e.ending(whole->GetTextField());
        // Waits up to ten seconds for one announcement from each spinner. The further wait of
        // PauseMs plus 200 ms checks that the pause timer adds no second announcement after Enter
        // or leaving the field already took the text.
        EXPECT_TRUE(TurnUntil([&] { return realEvents + wholeEvents == 2; }, std::chrono::seconds(10)));
        TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 200));
        EXPECT_EQ(realEvents, 1);
        EXPECT_EQ(wholeEvents, 1);
        EXPECT_FLOAT_EQ(real->GetValue(), 400.0f);
        EXPECT_EQ(whole->GetValue(), 400);
    }
}

// A value set by the program (a page loading others) or an arrow click while a
// number is still being typed: the typed number is taken first, as typed for the
// value in use, and announced before the new value is.
TEST_F(SpinnerTest, ANumberStillBeingTypedIsTakenBeforeTheNextValue) {
    std::vector<float> announced;
    // Records the value at each announcement, so the order of typed and later values can be
    // compared. Skip lets the fixture's counting handler still receive the event.
    real->Bind(ovEVT_VALUE_CHANGED, [&](wxCommandEvent& event) {
        announced.push_back(real->GetValue());
        event.Skip();
    });
    // An increment of 1 makes the arrow case step from the typed 55 to 56.
    real->SetIncrement(1.0f);
    const struct {
        const char* typed;
        std::function<void()> next;
        std::vector<float> announced;
        const char* shown;
    } cases[] = {
        {"55", [&] { real->SetValue(9.0f); }, {55.0f, 9.0f}, "9.000"},
        {"9", [&] { real->SetValue(9.0f); }, {9.0f}, "9"},
        {"abc", [&] { real->SetValue(9.0f); }, {9.0f}, "9.000"},
        {"55", [&] { Arrow(real->GetSpinButton(), wxEVT_SPIN_UP); }, {55.0f, 56.0f}, "56.000"},
    };
    // Typed "9" followed by a set of 9 announces once, and the text stays "9" because the set
    // brings no change. Typed "abc" is refused, so only the 9 is announced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        real->SetValue(1.0f);
        announced.clear();
        TypeKeys(real->GetTextField(), c.typed);
        c.next();
        // Enter and the pause come after the next value has replaced the typed text; the
        // expectations show they take nothing further.
        PressEnter(real->GetTextField());
        TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 200));
        EXPECT_EQ(announced, c.announced);
        EXPECT_EQ(real->GetTextField()->GetValue(), c.shown);
    }

    // The integer spinner is checked with no Enter or pause: SetValue alone must first take "55"
    // and then 9.
    whole->SetValue(1);
    wholeEvents = 0;
    TypeKeys(whole->GetTextField(), "55");
    whole->SetValue(9);
    EXPECT_EQ(wholeEvents, 2) << "the typed number, then the program's";
    EXPECT_EQ(whole->GetValue(), 9);
}

TEST_F(SpinnerTest, TenUpArrowsStepByTheIncrement) {
    // Ten steps from 0 reaching 0.1 means the default step is 0.01. EXPECT_NEAR allows the float
    // rounding that accumulates over ten additions.
    for (int i = 0; i < 10; ++i) Arrow(real->GetSpinButton(), wxEVT_SPIN_UP);
    EXPECT_NEAR(real->GetValue(), 0.1f, 1e-5);
    EXPECT_EQ(real->GetTextField()->GetValue(), "0.100");
    EXPECT_EQ(realEvents, 10);

    // With an increment of 5, one step from about 0.1 gives 5.1, so the arrow adds to the current
    // value instead of snapping to a multiple of the step.
    real->SetIncrement(5.0f);
    Arrow(real->GetSpinButton(), wxEVT_SPIN_UP);
    EXPECT_NEAR(real->GetValue(), 5.1f, 1e-5);
}

TEST_F(SpinnerTest, IntegerSpinnerClampsShowsAndAnnounces) {
    EXPECT_EQ(whole->GetTextField()->GetValue(), "0");
    // At the maximum of 100000, an up arrow still announces once, even though the value stays the
    // same.
    whole->SetValue(100000);
    wholeEvents = 0;
    Arrow(whole->GetSpinButton(), wxEVT_SPIN_UP);
    EXPECT_EQ(whole->GetValue(), 100000);
    EXPECT_EQ(whole->GetTextField()->GetValue(), "100000");
    EXPECT_EQ(wholeEvents, 1);

    struct Case {
        wxString typed;
        int value;
        wxString shown;
        int events;
    };
    // "007" is taken as 7 but shown as typed. "1.5" is refused rather than truncated.
    // "99999999999999", far outside the int range, is clamped to 100000 rather than refused.
    const std::vector<Case> cases = {
        {"007", 7, "007", 1}, {"abc", 7, "7", 0}, {"nan", 7, "7", 0},
        {"1.5", 7, "7", 0},   {"-40", 0, "0", 1}, {"99999999999999", 100000, "100000", 1},
    };
    for (const Case& c : cases) {
        wholeEvents = 0;
        Type(whole, c.typed);
        EXPECT_EQ(whole->GetValue(), c.value) << c.typed;
        EXPECT_EQ(whole->GetTextField()->GetValue(), c.shown) << c.typed;
        EXPECT_EQ(wholeEvents, c.events) << c.typed;
    }
    whole->SetValue(-1);
    EXPECT_EQ(whole->GetTextField()->GetValue(), "0");
}

TEST_F(SpinnerTest, ASetFromInsideTheAnnouncementIsIgnored) {
    // Each handler tries to set 42 while its announcement is running. The expectations show those
    // sets are dropped. The float spinner counts 2 (the set to 3 and the typed 4); the integer
    // spinner counts 1.
    real->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent& event) {
        real->SetValue(42.0f);
        event.Skip();
    });
    whole->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent& event) {
        whole->SetValue(42);
        event.Skip();
    });
    real->SetValue(3.0f);
    Type(real, "4");
    whole->SetValue(3);
    EXPECT_FLOAT_EQ(real->GetValue(), 4.0f);
    EXPECT_EQ(real->GetTextField()->GetValue(), "4");
    EXPECT_EQ(whole->GetValue(), 3);
    EXPECT_EQ(realEvents, 2);
    EXPECT_EQ(wholeEvents, 1);
}

TEST_F(SpinnerTest, LimitsSetAfterConstructionBoundLaterChanges) {
    // The range replaces the default 0..100000 from here on: -5 is now kept, 20 clamps to 10, and
    // typed "-11" clamps to -10.
    real->SetRange(-10.0f, 10.0f);
    real->SetValue(-5.0f);
    EXPECT_FLOAT_EQ(real->GetValue(), -5.0f);
    real->SetValue(20.0f);
    EXPECT_FLOAT_EQ(real->GetValue(), 10.0f);
    Type(real, "-11");
    EXPECT_FLOAT_EQ(real->GetValue(), -10.0f);

    // With the range 1..8, -3 clamps up to 1, and a down arrow at 1 stays at 1.
    whole->SetRange(1, 8);
    whole->SetValue(-3);
    EXPECT_EQ(whole->GetValue(), 1);
    Arrow(whole->GetSpinButton(), wxEVT_SPIN_DOWN);
    EXPECT_EQ(whole->GetValue(), 1);

    // The arrow at the end of the int range clamps instead of wrapping.
    whole->SetRange(INT_MIN, INT_MAX);
    // One step up from INT_MAX would overflow an int; the test expects the value to hold at
    // INT_MAX, and likewise at INT_MIN going down.
    whole->SetValue(INT_MAX);
    Arrow(whole->GetSpinButton(), wxEVT_SPIN_UP);
    EXPECT_EQ(whole->GetValue(), INT_MAX);
    whole->SetValue(INT_MIN);
    Arrow(whole->GetSpinButton(), wxEVT_SPIN_DOWN);
    EXPECT_EQ(whole->GetValue(), INT_MIN);
}

// The user reads and types numbers in their own format; the GUI library sets the
// process's number format to theirs at start-up.
TEST_F(SpinnerTest, NumbersFollowTheUsersNumberFormat) {
    // The test stops here if the locale is missing instead of checking in the "C" format. Under
    // the German format a set value is shown with a comma ("1,500"), and typed "2,25" reads as
    // 2.25.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the German locale is not installed";
    real->SetValue(1.5f);
    EXPECT_EQ(real->GetTextField()->GetValue(), "1,500");
    Type(real, "2,25");
    EXPECT_FLOAT_EQ(real->GetValue(), 2.25f);
}

TEST_F(SpinnerTest, RealAndWholeWithValues_picture) {
    real->SetValue(12.345f);
    whole->SetValue(250);
    // The frame is shown only in this test, because drawing needs a window that is on screen.
    // SaveScreen then writes spinners.png and fails if the picture is one flat fill.
    frame->Show();
    PumpEvents();
    SaveScreen(frame, "spinners");
}

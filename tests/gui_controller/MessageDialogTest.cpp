// The message dialog: its parts, the answers of its buttons, close and Esc,
// and answers remembered in the options file.

#include "OptionsManager.h"
#include "DialogAnswers.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "ovMessageDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/statbmp.h>

#include <memory>

using namespace orvelle::testkit;

// Registers the toolkit environment once for the whole test program, before any test runs, with
// toolkit logging on and no image handlers loaded.
static auto* const environment = ::testing::AddGlobalTestEnvironment(
    new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit, .imageHandlers = false}));

namespace {

// A dialog is a top-level window, so it is ended with Destroy rather than delete. This deleter
// lets each test's unique_ptr do that when the dialog leaves scope, even after a failed assertion.
struct DialogDeleter {
    void operator()(wxDialog* dialog) const { dialog->Destroy(); }
};
using DialogPtr = std::unique_ptr<ovMessageDialog, DialogDeleter>;

// Builds a parentless dialog with a fixed caption and the given button and icon style bits. The
// message defaults to the overwrite question.
DialogPtr Make(long style, const wxString& message = "Overwrite the file?") {
    return DialogPtr(new ovMessageDialog(nullptr, wxID_ANY, "Question...", message, style));
}

class MessageDialogTest : public ::testing::Test {
protected:
    // Remembered answers are cleared before and after each test, so an answer stored by one test
    // cannot answer, unseen, a dialog in the next.
    void SetUp() override { OptionsManager::Get().ClearDialogAnswers(); }
    void TearDown() override {
        OptionsManager::Get().ClearDialogAnswers();
        // Destroy only schedules deletion of top-level windows, so the dialogs a test ended are
        // actually deleted here, before the next test starts.
        PumpEvents();
    }
    // The tests queue one action per expected dialog with Play, and read from asked the dialogs
    // that were really opened, with their message and whether the check box was enabled.
    DialogAnswers answers;
};

} // namespace

// Before it is shown, the dialog must have its named children, a white background and a zero
// return code. It must also carry the caption, stay-on-top and close-box bits.
TEST_F(MessageDialogTest, IsBuiltWithItsNamedPartsOnTheOnyxBackground) {
    auto dialog = Make(wxYES_NO | wxICON_QUESTION);
    auto* check = dynamic_cast<wxCheckBox*>(dialog->FindWindowByName("check", dialog.get()));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetLabel(), "Do not show this dialog again.");
    EXPECT_FALSE(check->GetValue());
    EXPECT_NE(dialog->FindWindowByName("staticText", dialog.get()), nullptr);
    EXPECT_NE(dialog->FindWindowByName("staticLine", dialog.get()), nullptr);
    EXPECT_EQ(dialog->GetName(), "ovMessageDialog");
    // The mask takes four bits but the expected value holds only three, so this also checks that
    // wxRESIZE_BORDER is off.
    EXPECT_EQ(dialog->GetWindowStyleFlag() & (wxCAPTION | wxSTAY_ON_TOP | wxCLOSE_BOX | wxRESIZE_BORDER),
              wxCAPTION | wxSTAY_ON_TOP | wxCLOSE_BOX);
    EXPECT_EQ(dialog->GetBackgroundColour(), wxColour(255, 255, 255));
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    // The icon bit gives no picture; the Yes/No bits give exactly those buttons.
    EXPECT_NE(dynamic_cast<wxButton*>(dialog->FindWindow(wxID_YES)), nullptr);
    EXPECT_NE(dynamic_cast<wxButton*>(dialog->FindWindow(wxID_NO)), nullptr);
    EXPECT_EQ(dialog->FindWindow(wxID_OK), nullptr);
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL), nullptr);
    // IsKindOf, not wxDynamicCast: the macro static_casts before it checks, which UBSan rightly flags.
    for (wxWindow* child : dialog->GetChildren()) EXPECT_FALSE(child->IsKindOf(wxCLASSINFO(wxStaticBitmap)));
}

// Each case pairs a style with the id pressed. For example, wxOK|wxCANCEL with Cancel pressed must
// return wxID_CANCEL, and Help and Apply must also end the loop with their own ids.
TEST_F(MessageDialogTest, EachButtonEndsTheLoopWithItsId) {
    const std::vector<std::pair<long, int>> cases = {
        {wxOK, wxID_OK},     {wxOK | wxCANCEL, wxID_CANCEL}, {wxYES_NO, wxID_YES},
        {wxYES_NO, wxID_NO}, {wxYES_NO | wxHELP, wxID_HELP}, {wxOK | wxAPPLY, wxID_APPLY},
    };
    for (const auto& [style, id] : cases) {
        // ShowModal without a key, so nothing is remembered between cases.
        answers.Play(DialogAnswers::Pressing(id));
        EXPECT_EQ(Make(style)->ShowModal(), id);
    }
}

// Pressing Yes with the box ticked under "overwrite" stores wxID_YES. The second call with the
// same key must return it without opening, so asked stays at one.
TEST_F(MessageDialogTest, ATickedAnswerIsRememberedAndThenGivenWithoutShowing) {
    answers.Play(DialogAnswers::Pressing(wxID_YES, true));
    EXPECT_EQ(Make(wxYES_NO)->ShowModal("overwrite"), wxID_YES);
    EXPECT_EQ(OptionsManager::Get().GetDialogAnswer("overwrite"), wxID_YES);
    EXPECT_TRUE(answers.asked.back().checkEnabled);

    EXPECT_EQ(Make(wxYES_NO)->ShowModal("overwrite"), wxID_YES);
    EXPECT_EQ(answers.asked.size(), 1u);
    // Keys are told apart exactly.
    answers.Play(DialogAnswers::Pressing(wxID_NO));
    // "Overwrite" differs from the stored key only in case, so it is a new key: the dialog opens
    // and asked grows to two.
    EXPECT_EQ(Make(wxYES_NO)->ShowModal("Overwrite"), wxID_NO);
    EXPECT_EQ(answers.asked.size(), 2u);
}

TEST_F(MessageDialogTest, UntickedHelpAndApplyAnswersAreNotRemembered) {
    // Three answers must leave the key unset, for which the options expect -1: No with the box
    // unticked, and Help or Apply even with the box ticked.
    const std::vector<std::pair<long, DialogAnswers::Action>> cases = {
        {wxYES_NO, DialogAnswers::Pressing(wxID_NO, false)},
        {wxYES_NO | wxHELP, DialogAnswers::Pressing(wxID_HELP, true)},
        {wxOK | wxAPPLY, DialogAnswers::Pressing(wxID_APPLY, true)},
    };
    for (const auto& [style, action] : cases) {
        answers.Play(action);
        Make(style)->ShowModal("key");
        EXPECT_EQ(OptionsManager::Get().GetDialogAnswer("key"), -1);
    }
    // The final Yes proves the key is still unset. The dialog opens, so asked holds the three
    // cases plus one.
    answers.Play(DialogAnswers::Pressing(wxID_YES));
    EXPECT_EQ(Make(wxYES_NO)->ShowModal("key"), wxID_YES);
    EXPECT_EQ(answers.asked.size(), cases.size() + 1);
}

// For each of the three styles, both the close box and Escape, with the box ticked, must return
// wxID_CANCEL and remember it. This holds even for wxOK, which has no Cancel button.
TEST_F(MessageDialogTest, CloseBoxAndEscapeTakeTheCancelPath) {
    const std::vector<DialogAnswers::Action> ways = {
        [](wxDialog* d) { d->Close(false); },
        [](wxDialog* d) {
            // Escape is sent as a char-hook event to the dialog's own handler, the route a key
            // press takes to a top-level window first.
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(d);
            d->GetEventHandler()->ProcessEvent(escape);
        },
    };
    for (long style : {wxYES_NO, wxOK | wxCANCEL, wxOK}) {
        for (const auto& way : ways) {
            // The previous pass remembered wxID_CANCEL under "closed". Without clearing, the next
            // ShowModal would return at once and its queued action would never play.
            OptionsManager::Get().ClearDialogAnswers();
            // The box is ticked before the close so that the cancel answer is remembered.
            answers.Play([way](wxDialog* d) {
                DialogAnswers::Tick(d);
                way(d);
            });
            EXPECT_EQ(Make(style)->ShowModal("closed"), wxID_CANCEL) << style;
            EXPECT_EQ(OptionsManager::Get().GetDialogAnswer("closed"), wxID_CANCEL) << style;
        }
    }
}

// Stored values are given without opening the dialog, so asked must stay empty. The old bits
// wxYES, wxNO, wxCANCEL and wxOK map to their wxID_ ids. wxID_ values, 0 and the combination
// wxYES|wxNO come back unchanged.
TEST_F(MessageDialogTest, RememberedValuesInTheOldStyleBitFormAreTranslated) {
    const std::vector<std::pair<int, int>> cases = {
        {wxYES, wxID_YES},
        {wxNO, wxID_NO},
        {wxCANCEL, wxID_CANCEL},
        {wxOK, wxID_OK},
        {0, 0},
        {wxID_YES, wxID_YES},
        {wxID_NO, wxID_NO},
        {wxID_CANCEL, wxID_CANCEL},
        {wxYES | wxNO, wxYES | wxNO},
    };
    for (const auto& [stored, expected] : cases) {
        // Every case overwrites the same key, so only the current value is read.
        OptionsManager::Get().SetDialogAnswer("stored", stored);
        EXPECT_EQ(Make(wxYES_NO)->ShowModal("stored"), expected) << stored;
    }
    EXPECT_TRUE(answers.asked.empty());
}

// Without a key, the dialog opens with the check box disabled and shows the given message.
TEST_F(MessageDialogTest, ThePlainFormOffersNoRemembering) {
    answers.Play(DialogAnswers::Pressing(wxID_OK));
    EXPECT_EQ(Make(wxOK, "Render failed")->ShowModal(), wxID_OK);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_FALSE(answers.asked[0].checkEnabled);
    EXPECT_EQ(answers.asked[0].message, "Render failed");
}

// Shown modelessly, the box is disabled. The pressed button's id, or wxID_CANCEL on a close,
// becomes the return code, and the dialog hides. No modal hook is involved, so asked stays empty.
TEST_F(MessageDialogTest, ModelessAnswersArriveAsTheReturnCode) {
    auto answered = Make(wxYES_NO);
    answered->ShowModeless();
    EXPECT_FALSE(answered->FindWindowByName("check", answered.get())->IsEnabled());
    DialogAnswers::Press(answered.get(), wxID_NO);
    EXPECT_EQ(answered->GetReturnCode(), wxID_NO);
    EXPECT_FALSE(answered->IsShown());

    auto closed = Make(wxYES_NO);
    closed->ShowModeless();
    closed->Close(false);
    EXPECT_EQ(closed->GetReturnCode(), wxID_CANCEL);
    EXPECT_FALSE(closed->IsShown());
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(MessageDialogTest, RememberedAnswersSurviveARestartThroughTheOptionsFile) {
    // CreateTempFileName creates an empty file under a unique name. Removing it and making a
    // folder of that name gives a fresh folder for this run.
    const wxString folder = wxFileName::CreateTempFileName("orvelle-options");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    const wxString file = wxFileName(folder, "options.xml").GetFullPath();

    answers.Play(DialogAnswers::Pressing(wxID_NO, true));
    EXPECT_EQ(Make(wxYES_NO)->ShowModal("stop render"), wxID_NO);
    ASSERT_TRUE(OptionsManager::Get().Save(file));

    // A new session starts from the file alone.
    OptionsManager::Get().ClearDialogAnswers();
    ASSERT_TRUE(OptionsManager::Get().Load(file, folder, wxString()));
    // The stored No is given without opening the dialog, so asked still holds only the first
    // dialog.
    EXPECT_EQ(Make(wxYES_NO)->ShowModal("stop render"), wxID_NO);
    EXPECT_EQ(answers.asked.size(), 1u);
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

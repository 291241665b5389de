#pragma once
// The toolkit and the paths manager started once for the channel panel tests,
// the user's actions on the panels' controls, and the user's part in file
// dialogs.

#include "ExpandedComboBox.h"
#include "PathsManager.h"
#include "Spinner.h"
#include "TestWait.h"
#include "WxTestEnvironment.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>

namespace channel_test {

// Pictures come from the built plug-in folder; remembered folders and the
// rest of the user's data go to a folder of the test's own.
class PanelEnvironment : public WxTestEnvironment {
public:
    void SetUp() override {
        WxTestEnvironment::SetUp();
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxImage::AddHandler(new wxPNGHandler);
        const wxString data = wxFileName::CreateTempFileName("ov_panels");
        wxRemoveFile(data);
        wxFileName::Mkdir(data, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        PathsManager::Create(ORVELLE_PLUGIN_DIR "/", data + "/", data + "/", data + "/");
    }
};

template <class Event>
void Send(wxWindow* control, Event& event) {
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

inline void Click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    Send(button, event);
}

// An entry chosen in the drop-down, as the box announces it to its owner.
inline void Choose(ExpandedComboBox* box, int index) {
    box->GetPopup()->SetSelection(index); // committed, as a click commits it
    wxCommandEvent choice(wxEVT_CHOICE, box->GetId());
    Send(box, choice);
}

inline void PickColour(wxColourPickerCtrl* picker, const wxColour& colour) {
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    Send(picker, event);
}

inline void Tick(wxCheckBox* box, bool value) {
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(value);
    Send(box, event);
}

// The user types into the field; the spinner parses every change.
inline void Type(Spinner* spinner, const wxString& text) {
    spinner->GetTextField()->SetValue(text);
}

// Runs the toolkit's loop (timers included) for a while.
inline void RunLoopFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Plays the user's part in file dialogs: once a dialog shows, the next answer
// fills it in and closes it. This toolkit's file dialog passes through the
// hooks twice (its own show and the dialog show inside it); the second pass
// belongs to the same showing.
class FileAnswers : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxFileDialog*)>;
    FileAnswers() { Register(); }
    ~FileAnswers() override { Unregister(); }
    void Then(Answer answer) { answers.push_back(std::move(answer)); }
    void Cancel() {
        Then([](wxFileDialog*) { return wxID_CANCEL; });
    }
    // Picks a file in the folder the dialog opened in. The chooser selects it only
    // once it has read the folder, which a loaded machine does late, and a selection
    // asked for before then can be lost: it is asked again each second until it takes.
    void ChooseFile(const wxString& name) {
        Then([name](wxFileDialog* dialog) {
            int turns = 0;
            EXPECT_TRUE(test_support::WaitUntil([&] { return wxFileName(dialog->GetPath()).GetFullName() == name; },
                                                [&] {
                                                    if (turns++ % 100 == 0) dialog->SetFilename(name);
                                                    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
                                                },
                                                std::chrono::milliseconds(10)))
                << "the file dialog never selected " << name << " (it holds " << dialog->GetPath() << ")";
            return wxID_OK;
        });
    }
    bool AllUsed() const { return answers.empty(); }
    int shown = 0;
    wxString lastTitle;

protected:
    int Enter(wxDialog* dialog) override {
        if (dialog == showing) return wxID_NONE;
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files || answers.empty()) {
            ADD_FAILURE() << "unexpected dialog";
            return wxID_CANCEL;
        }
        ++shown;
        lastTitle = files->GetMessage();
        showing = dialog;
        Answer answer = std::move(answers.front());
        answers.pop_front();
        dialog->CallAfter([files, answer] { files->EndModal(answer(files)); });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == showing && !dialog->IsModal()) showing = nullptr;
    }

private:
    std::deque<Answer> answers;
    wxDialog* showing = nullptr;
};

} // namespace channel_test

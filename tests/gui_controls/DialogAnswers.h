#pragma once
// Answers modal dialogs without showing them: each next answer may fill the
// dialog in (tick its box) and gives the button the user pressed. Records the
// caption and message of every dialog asked.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>
#include <functional>
#include <vector>

class DialogAnswers : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxDialog*)>;
    struct Asked {
        wxString caption;
        wxString message;
    };

    DialogAnswers() { Register(); }
    void Then(Answer answer) { answers.push_back(std::move(answer)); }
    void Then(int button, bool tick = false) {
        Then([button, tick](wxDialog* dialog) {
            if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindowByName("check", dialog)); box && tick)
                box->SetValue(true);
            return button;
        });
    }
    bool AllUsed() const { return answers.empty(); }

    std::vector<Asked> asked;

protected:
    int Enter(wxDialog* dialog) override {
        Asked record{dialog->GetTitle(), {}};
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            record.caption = box->GetTitle();
            record.message = box->GetMessage();
        } else if (wxWindow* text = dialog->FindWindowByName("staticText", dialog)) {
            record.message = text->GetLabel();
        }
        asked.push_back(record);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << record.caption << "\"";
            return wxID_CANCEL;
        }
        Answer answer = std::move(answers.front());
        answers.pop_front();
        return answer(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<Answer> answers;
};

#pragma once
// Answers modal dialogs in tests: lets each dialog show, then plays the next
// scripted action inside its modal loop (tick the box, press a button, close).

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedAnswers : public wxModalDialogHook {
public:
    using Action = std::function<void(wxDialog*)>;

    ScriptedAnswers() { Register(); }

    void Then(Action action) { actions.push_back(std::move(action)); }

    // What each shown dialog looked like when it opened.
    struct Shown {
        wxString caption;
        wxString message;
        bool checkEnabled = false;
    };
    std::vector<Shown> shown;

    static void Press(wxDialog* dialog, int id) {
        wxWindow* button = dialog->FindWindow(id);
        if (!button) {
            // Fail loudly but still end the loop, so the test cannot hang.
            ADD_FAILURE() << "no button " << id;
            dialog->EndModal(-1);
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    static void Tick(wxDialog* dialog) {
        if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindowByName("check", dialog))) box->SetValue(true);
    }
    static Action Answer(int id, bool tick = false) {
        return [id, tick](wxDialog* dialog) {
            if (tick) Tick(dialog);
            Press(dialog, id);
        };
    }

protected:
    int Enter(wxDialog* dialog) override {
        Shown record;
        record.caption = dialog->GetTitle();
        if (auto* text = dialog->FindWindowByName("staticText", dialog)) record.message = text->GetLabel();
        if (auto* box = dialog->FindWindowByName("check", dialog)) record.checkEnabled = box->IsEnabled();
        shown.push_back(record);
        if (actions.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << record.caption << "\"";
            return wxID_ABORT;
        }
        Action action = std::move(actions.front());
        actions.pop_front();
        dialog->CallAfter([action, dialog] { action(dialog); });
        return wxID_NONE;
    }

private:
    std::deque<Action> actions;
};

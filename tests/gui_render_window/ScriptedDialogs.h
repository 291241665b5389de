#pragma once
// Plays the user's part in the render window's dialogs: each dialog takes the
// next scripted answer. A file dialog is filled in (a path typed, a filter
// chosen) and closed with its button once it shows; a message box or a text
// prompt answers at once. Every dialog asked is recorded.

#include "TestWait.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxDialog*)>;
    struct Asked {
        wxString title;
        wxString message;
    };

    ScriptedDialogs() { Register(); }
    ~ScriptedDialogs() override { Unregister(); }

    void Then(Answer answer) { answers.push_back(std::move(answer)); }
    // A button; with tick, "Do not show this dialog again." is ticked first.
    void Button(int id, bool tick = false) {
        Then([id, tick](wxDialog* dialog) {
            if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindowByName("check", dialog)); box && tick)
                box->SetValue(true);
            return id;
        });
    }
    // A full path typed into a file dialog, with the filter chosen.
    void File(const wxString& path, int filter = 0) {
        Then([path, filter](wxDialog* dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            EXPECT_NE(files, nullptr) << "a file dialog";
            if (!files) return static_cast<int>(wxID_CANCEL);
            // This toolkit's dialog reads a typed path back as folder and name.
            // This toolkit's dialog changes folders while its loop runs.
            const wxFileName typed(path);
            files->SetDirectory(typed.GetPath());
            files->SetFilename(typed.GetFullName());
            files->SetFilterIndex(filter);
            // A busy machine can take seconds over reading the folder; the bound only keeps a dialog that never
            // gets there from hanging.
            EXPECT_TRUE(
                test_support::WaitUntil([&] { return wxFileName(files->GetPath()).GetPath() == typed.GetPath(); },
                                        [] {
                                            while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
                                        },
                                        std::chrono::milliseconds(1)))
                << "the file dialog never went to " << typed.GetPath();
            EXPECT_EQ(files->GetPath(), path);
            return static_cast<int>(wxID_OK);
        });
    }
    // A text typed into a prompt (empty: the prompt is cancelled).
    void Text(const wxString& text) {
        Then([text](wxDialog* dialog) {
            auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
            EXPECT_NE(entry, nullptr) << "a text prompt";
            if (!entry || text.empty()) return static_cast<int>(wxID_CANCEL);
            entry->SetValue(text);
            return static_cast<int>(wxID_OK);
        });
    }
    bool AllUsed() const { return answers.empty(); }
    std::vector<wxString> Titles() const {
        std::vector<wxString> titles;
        for (const Asked& a : asked) titles.push_back(a.title);
        return titles;
    }

    std::vector<Asked> asked;

protected:
    int Enter(wxDialog* dialog) override {
        // This toolkit's file dialog passes through the hook twice in one showing.
        if (dialog == showing) return wxID_NONE;
        Asked record{dialog->GetTitle(), {}};
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            record.message = box->GetMessage();
        else if (wxWindow* text = dialog->FindWindowByName("staticText", dialog))
            record.message = text->GetLabel();
        // A file dialog's message is its title.
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) record.title = files->GetMessage();
        asked.push_back(record);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << record.title << "\" " << record.message;
            return wxID_CANCEL;
        }
        Answer answer = std::move(answers.front());
        answers.pop_front();
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            showing = dialog;
            dialog->CallAfter([files, answer] { files->EndModal(answer(files)); });
            return wxID_NONE;
        }
        return answer(dialog);
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == showing && !dialog->IsModal()) showing = nullptr;
    }

private:
    std::deque<Answer> answers;
    wxDialog* showing = nullptr;
};

#pragma once
// Plays the user's part in the dialogs the pages open: an open-file dialog
// gets the next path (empty: cancelled), any other dialog the next button,
// with its caption and message recorded. This toolkit's file dialog passes
// through the hooks twice (its own show and the dialog show inside it); the
// second pass belongs to the same showing.

#include "TestWait.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <deque>

class FileAnswers : public wxModalDialogHook {
public:
    struct Shown {
        wxString title;
        wxString directory;
    };
    struct Asked {
        wxString caption;
        wxString message;
    };

    FileAnswers() { Register(); }
    // An empty path cancels.
    void Then(const wxString& path) { paths.push_back(path); }
    void ThenButton(int button) { buttons.push_back(button); }
    bool AllUsed() const { return paths.empty() && buttons.empty(); }

    std::vector<Shown> shown;
    std::vector<Asked> asked;

protected:
    int Enter(wxDialog* dialog) override {
        if (dialog == showing) return wxID_NONE;
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files) return Answer(dialog);
        if (paths.empty()) {
            ADD_FAILURE() << "unexpected file dialog \"" << files->GetMessage() << "\"";
            return wxID_CANCEL;
        }
        shown.push_back({files->GetMessage(), files->GetDirectory()});
        showing = dialog;
        const wxString path = paths.front();
        paths.pop_front();
        dialog->CallAfter([files, path] {
            if (path.empty()) return files->EndModal(wxID_CANCEL);
            files->SetPath(path);
            // The chooser selects a file in another folder only once it has
            // read that folder, which a busy machine can take seconds over, and
            // a selection asked for before then can be lost to the first file it
            // shows once it has: asked again each second, it takes.
            int turns = 0;
            const bool selected = test_support::WaitUntil([&] { return files->GetPath() == path; },
                                                          [&] {
                                                              if (++turns % 100 == 0) files->SetPath(path);
                                                              while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
                                                          },
                                                          std::chrono::milliseconds(10));
            if (!selected)
                ADD_FAILURE() << "the file chooser never selected " << path << " (it holds " << files->GetPath() << ")";
            files->EndModal(wxID_OK);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == showing && !dialog->IsModal()) showing = nullptr;
    }

private:
    int Answer(wxDialog* dialog) {
        wxWindow* text = dialog->FindWindowByName("staticText", dialog);
        asked.push_back({dialog->GetTitle(), text ? text->GetLabel() : wxString()});
        if (buttons.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        const int button = buttons.front();
        buttons.pop_front();
        return button;
    }

    std::deque<wxString> paths;
    std::deque<int> buttons;
    wxDialog* showing = nullptr;
};

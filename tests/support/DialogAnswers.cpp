#include "DialogAnswers.h"

#include "TestWait.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace orvelle::testkit {

namespace {

void RunToolkitSources() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

wxFileDialog* AsFileDialog(wxDialog* dialog) {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    EXPECT_NE(files, nullptr) << "a file dialog";
    return files;
}

} // namespace

DialogAnswers::DialogAnswers() {
    Register();
}

DialogAnswers::~DialogAnswers() {
    Unregister();
}

void DialogAnswers::Queue(Answer answer, bool shown) {
    answers.push_back({std::move(answer), shown});
}

void DialogAnswers::Then(Answer answer) {
    Queue(std::move(answer), false);
}

void DialogAnswers::Then(int button, bool tick) {
    Then([button, tick](wxDialog* dialog) {
        if (tick) Tick(dialog);
        return button;
    });
}

void DialogAnswers::Text(const wxString& text) {
    Then([text](wxDialog* dialog) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
        EXPECT_NE(entry, nullptr) << "a text prompt";
        if (!entry || text.empty()) return static_cast<int>(wxID_CANCEL);
        entry->SetValue(text);
        return static_cast<int>(wxID_OK);
    });
}

void DialogAnswers::Play(Action action) {
    Queue(
        [action](wxDialog* dialog) {
            action(dialog);
            return static_cast<int>(wxID_NONE);
        },
        true);
}

void DialogAnswers::ThenFile(FileAnswer answer) {
    Queue(
        [answer](wxDialog* dialog) {
            wxFileDialog* files = AsFileDialog(dialog);
            return files ? answer(files) : static_cast<int>(wxID_CANCEL);
        },
        true);
}

void DialogAnswers::File(const wxString& path, int filter) {
    ThenFile([path, filter](wxFileDialog* files) {
        // This toolkit's dialog reads a typed path back as folder and name, and changes folders while its loop runs.
        const wxFileName typed(path);
        files->SetDirectory(typed.GetPath());
        files->SetFilename(typed.GetFullName());
        files->SetFilterIndex(filter);
        // A busy machine can take seconds over reading the folder; the bound only keeps a dialog that never gets
        // there from hanging.
        EXPECT_TRUE(
            orvelle::testkit::WaitUntil([&] { return wxFileName(files->GetPath()).GetPath() == typed.GetPath(); },
                                        RunToolkitSources, std::chrono::milliseconds(1)))
            << "the file dialog never went to " << typed.GetPath();
        EXPECT_EQ(files->GetPath(), path);
        return static_cast<int>(wxID_OK);
    });
}

void DialogAnswers::Path(const wxString& path) {
    ThenFile([path](wxFileDialog* files) {
        if (path.empty()) return static_cast<int>(wxID_CANCEL);
        files->SetPath(path);
        // The chooser selects a file in another folder only once it has read that folder, which a busy machine can
        // take seconds over, and a selection asked for before then can be lost to the first file it shows once it
        // has: asked again each second, it takes.
        int turns = 0;
        const bool selected = orvelle::testkit::WaitUntil([&] { return files->GetPath() == path; },
                                                          [&] {
                                                              if (++turns % 100 == 0) files->SetPath(path);
                                                              RunToolkitSources();
                                                          },
                                                          std::chrono::milliseconds(10));
        if (!selected)
            ADD_FAILURE() << "the file chooser never selected " << path << " (it holds " << files->GetPath() << ")";
        return static_cast<int>(wxID_OK);
    });
}

void DialogAnswers::ChooseFile(const wxString& name) {
    ThenFile([name](wxFileDialog* files) {
        // The chooser selects it only once it has read the folder, which a loaded machine does late, and a selection
        // asked for before then can be lost: it is asked again each second until it takes.
        int turns = 0;
        EXPECT_TRUE(orvelle::testkit::WaitUntil([&] { return wxFileName(files->GetPath()).GetFullName() == name; },
                                                [&] {
                                                    if (turns++ % 100 == 0) files->SetFilename(name);
                                                    RunToolkitSources();
                                                },
                                                std::chrono::milliseconds(10)))
            << "the file dialog never selected " << name << " (it holds " << files->GetPath() << ")";
        return static_cast<int>(wxID_OK);
    });
}

void DialogAnswers::TypeName(const wxString& name, int filter) {
    ThenFile([name, filter](wxFileDialog* files) {
        files->SetFilename(name);
        files->SetFilterIndex(filter);
        return static_cast<int>(wxID_OK);
    });
}

void DialogAnswers::Cancel() {
    ThenFile([](wxFileDialog*) { return static_cast<int>(wxID_CANCEL); });
}

void DialogAnswers::Press(wxDialog* dialog, int id) {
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

void DialogAnswers::Tick(wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindowByName("check", dialog))) box->SetValue(true);
}

DialogAnswers::Action DialogAnswers::Pressing(int id, bool tick) {
    return [id, tick](wxDialog* dialog) {
        if (tick) Tick(dialog);
        Press(dialog, id);
    };
}

std::vector<wxString> DialogAnswers::Titles() const {
    std::vector<wxString> titles;
    for (const Asked& a : asked) titles.push_back(a.title);
    return titles;
}

std::vector<DialogAnswers::Asked> DialogAnswers::Files() const {
    std::vector<Asked> files;
    for (const Asked& a : asked)
        if (a.file) files.push_back(a);
    return files;
}

std::vector<DialogAnswers::Asked> DialogAnswers::Messages() const {
    std::vector<Asked> messages;
    for (const Asked& a : asked)
        if (!a.file) messages.push_back(a);
    return messages;
}

int DialogAnswers::Enter(wxDialog* dialog) {
    if (dialog == showing) return wxID_NONE;
    Asked record;
    record.title = dialog->GetTitle();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        record.message = box->GetMessage();
    else if (wxWindow* text = dialog->FindWindowByName("staticText", dialog))
        record.message = text->GetLabel();
    if (wxWindow* box = dialog->FindWindowByName("check", dialog)) record.checkEnabled = box->IsEnabled();
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
        record.file = true;
        record.title = files->GetMessage();
        record.directory = files->GetDirectory();
    }
    asked.push_back(record);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << record.title << "\" " << record.message;
        return wxID_CANCEL;
    }
    Entry entry = std::move(answers.front());
    answers.pop_front();
    if (!entry.shown) return entry.answer(dialog);
    showing = dialog;
    dialog->CallAfter([dialog, answer = std::move(entry.answer)] {
        const int button = answer(dialog);
        if (button != wxID_NONE) dialog->EndModal(button);
    });
    return wxID_NONE;
}

void DialogAnswers::Exit(wxDialog* dialog) {
    if (dialog == showing && !dialog->IsModal()) showing = nullptr;
}

} // namespace orvelle::testkit

#pragma once
// Plays the user's part in modal dialogs, from a script of answers taken in order, and records every dialog asked.
// An answer either closes the dialog before it shows (the button the user pressed, maybe with its box ticked or a
// text typed), or is played inside the dialog's own loop once it shows: a file dialog filled in and closed with its
// button, or any action on the dialog that ends it. This toolkit's file dialog passes through the hooks twice (its
// own show and the dialog show inside it); the second pass belongs to the same showing.

#include <wx/modalhook.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <vector>

class wxDialog;
class wxFileDialog;

namespace orvelle::testkit {

class DialogAnswers : public wxModalDialogHook {
public:
    // The button that closes the dialog.
    using Answer = std::function<int(wxDialog*)>;
    using FileAnswer = std::function<int(wxFileDialog*)>;
    // Played inside the shown dialog's loop; it ends the dialog itself.
    using Action = std::function<void(wxDialog*)>;

    struct Asked {
        wxString title; // the caption; a file dialog's message
        wxString message;
        wxString directory; // the folder a file dialog opened in
        bool checkEnabled = false;
        bool file = false;
    };

    DialogAnswers();
    ~DialogAnswers() override;
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // Answered before it shows.
    void Then(Answer answer);
    // A button; with tick, "Do not show this dialog again." is ticked first.
    void Then(int button, bool tick = false);
    void Button(int button, bool tick = false) { Then(button, tick); }
    // A text typed into a prompt (empty: the prompt is cancelled).
    void Text(const wxString& text);

    // Played once the dialog shows.
    void Play(Action action);
    void ThenFile(FileAnswer answer);
    // A full path typed into a file dialog, with the filter chosen.
    void File(const wxString& path, int filter = 0);
    // A full path selected in an open-file dialog (empty: cancelled).
    void Path(const wxString& path);
    // A file picked in the folder the dialog opened in.
    void ChooseFile(const wxString& name);
    // A name typed into the folder the dialog opened in, with the filter chosen.
    void TypeName(const wxString& name, int filter);
    // The file dialog cancelled.
    void Cancel();

    // The dialog's own parts, as the user works them.
    static void Press(wxDialog* dialog, int id);
    static void Tick(wxDialog* dialog);
    static Action Pressing(int id, bool tick = false);

    bool AllUsed() const { return answers.empty(); }
    std::vector<wxString> Titles() const;
    wxString LastTitle() const { return asked.empty() ? wxString() : asked.back().title; }
    std::vector<Asked> Files() const;
    std::vector<Asked> Messages() const;

    std::vector<Asked> asked;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    struct Entry {
        Answer answer;
        bool shown = false; // played inside the dialog's loop
    };
    void Queue(Answer answer, bool shown);

    std::deque<Entry> answers;
    wxDialog* showing = nullptr;
};

} // namespace orvelle::testkit

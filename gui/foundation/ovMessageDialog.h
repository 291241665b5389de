#pragma once
// The library's message box: caption, message, the standard buttons chosen by
// style flags, and "Do not show this dialog again.". Shown with a key, a ticked
// box makes the answer remembered in the options, and later calls with that key
// answer at once without showing anything.

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;

class ovMessageDialog : public wxDialog {
public:
    // The style chooses the buttons only; icon bits are ignored.
    ovMessageDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxString& message, long style,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Shows the question without offering to remember the answer.
    int ShowModal() override;
    // Answers from the options when the key has a remembered answer; otherwise
    // shows, and remembers the answer when the box was ticked.
    virtual int ShowModal(const wxString& key);
    virtual void ShowModeless();

    virtual void OnApply(wxCommandEvent& event);
    virtual void OnCancel(wxCommandEvent& event);
    virtual void OnHelp(wxCommandEvent& event);
    virtual void OnNo(wxCommandEvent& event);
    virtual void OnOk(wxCommandEvent& event);
    virtual void OnSave(wxCommandEvent& event);
    virtual void OnYes(wxCommandEvent& event);

    // A remembered answer as the dialog returns it: the message-box style bits
    // that older options files hold become the matching button ids.
    static int AnswerFromStored(int stored);

private:
    void EndWith(int id);
    void OnCloseBox(wxCloseEvent& event);
    void OnEscape(wxKeyEvent& event);

    wxStaticText* messageText;
    wxCheckBox* checkBox;
    bool modal;
};

#pragma once
// A path field with a "Browse" button: picks an image (or any) file and can
// remember the folder it was picked from under a key shared by every picker
// with that key. A path is picked when it is chosen in the browse dialog, or
// when its typing ends (Enter, the focus leaving, a pause), so a path typed key
// by key is one pick; each pick sends ovEVT_FILE_PICKED once.

#include "PathProblems.h"
#include "ovPanel.h"

#include <functional>
#include <memory>

class EditEnd;
class wxButton;
class wxTextCtrl;

class CategoryFilePicker : public ovPanel {
public:
    // Why a path cannot be picked, in words for the user; empty when it can.
    using PathCheck = std::function<wxString(const wxString& path)>;

    // wxVERTICAL in the style stacks the field over the button.
    CategoryFilePicker(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0);
    ~CategoryFilePicker() override;

    wxString GetPath() const;
    // Shows the path in use, set by the program: nothing is announced. A path
    // still being typed is picked first, for what it was typed for.
    void SetPath(const wxString& path);

    // Each takes effect at the next browse.
    void SetWildcard(const wxString& filter) { wildcard = filter; }
    void SetMessage(const wxString& title) { message = title; }
    void SetDialogStyle(int style) { dialogStyle = style; }
    // Empty: nothing is remembered.
    void SetDirectoryKey(const wxString& key) { directoryKey = key; }
    // Without a leading dot.
    void SetDefaultExtension(const wxString& extension) { defaultExtension = extension; }
    // A path the check refuses is told once (TellPathProblem) and not picked: the
    // field shows the path in use again when its edit ends. Without a check every
    // path is picked.
    void SetPathCheck(PathCheck check) { pathCheck = std::move(check); }

    void SetToolTip(const wxString& tip);
    wxTextCtrl* GetTextField() const { return text; }
    wxButton* GetBrowseButton() const { return button; }

private:
    void OnBrowse(wxCommandEvent& event);
    // The path in the field, through the check, as a pick.
    void Pick();
    void ShowPathInUse();
    void ShowPath(const wxString& path);

    wxString wildcard;
    wxString message;
    int dialogStyle;
    wxString directoryKey;
    wxString defaultExtension;
    PathCheck pathCheck;
    wxString inUse;
    // The refusal the status line tells, taken back once a good path is picked.
    ToldPathProblem told;
    wxTextCtrl* text;
    wxButton* button;
    std::unique_ptr<EditEnd> typing;
};

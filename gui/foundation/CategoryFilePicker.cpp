/*
 * A path field and a browse button that turn a typed or chosen path into one pick: Pick runs the
 * field's text through the optional check, makes it the path in use and sends ovEVT_FILE_PICKED.
 * The EditEnd watch calls Pick when typing ends and ShowPathInUse when the edit ends, so a refused
 * path gives way to the one in use. OnBrowse drops any pending typing and picks what the dialog
 * returns.
 */
#include "CategoryFilePicker.h"

#include "EditEnd.h"
#include "FileDialogs.h"
#include "PathProblems.h"
#include "PathsManager.h"
#include "ovEvents.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CategoryFilePicker::CategoryFilePicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style)
    : ovPanel(parent, id, pos, size, style, "panel"),
      wildcard(
          "Common (*.jpg, *.jpeg, *.png, *.bmp, *.gif, *.tif, *.hdr)|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.hdr;"
          "*.exr|All (*.*)|*.*|JPG (*.jpg)|*.jpg|PNG (*.png)|*.png|HDR (*.hdr)|*.hdr"),
      message(wxTRANSLATE("Select an image file")),
      dialogStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST) {
    const bool stacked = (style & wxVERTICAL) != 0;
    auto* sizer = new wxBoxSizer(stacked ? wxVERTICAL : wxHORIZONTAL);
    // Enter ends the typing of a path.
    text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                          wxDefaultValidator, "text");
    // Stacked, the field keeps its own width with a gap below; side by side it takes all the width
    // the button leaves.
    if (stacked)
        sizer->Add(text, 0, wxEXPAND | wxBOTTOM, 3);
    else
        sizer->Add(text, 1, wxEXPAND | wxRIGHT, 5);
    button =
        new wxButton(this, wxID_ANY, _("Browse"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    sizer->Add(button, 0, wxEXPAND, 0);

    typing = std::make_unique<EditEnd>(
        text, [this] { Pick(); }, [this] { ShowPathInUse(); });
    button->Bind(wxEVT_BUTTON, &CategoryFilePicker::OnBrowse, this);
    SetSizer(sizer);
    Layout();
}

CategoryFilePicker::~CategoryFilePicker() = default;

wxString CategoryFilePicker::GetPath() const {
    return text->GetValue();
}

void CategoryFilePicker::SetPath(const wxString& path) {
    // Taken first, so that a typed path is picked for whatever it was typed for before the program
    // overwrites the field.
    typing->Take();
    inUse = path;
    ShowPath(path);
}

void CategoryFilePicker::SetToolTip(const wxString& tip) {
    button->SetToolTip(tip);
    text->SetToolTip(tip);
}

void CategoryFilePicker::Pick() {
    const wxString path = text->GetValue();
    if (pathCheck) {
        const wxString problem = pathCheck(path);
        if (!problem.empty()) {
            // The refusal is kept in `told` and inUse stays as it was, so the field shows the old
            // path again when the edit ends.
            told = TellPathProblem(this, problem, path, told);
            return;
        }
    }
    ClearPathProblem(this, told);
    told = {};
    inUse = path;
    text->SetInsertionPointEnd();
    wxCommandEvent event(ovEVT_FILE_PICKED, GetId());
    event.SetEventObject(this);
    event.SetClientData(this);
    GetEventHandler()->ProcessEvent(event);
}

void CategoryFilePicker::ShowPathInUse() {
    // Rewritten only when different, so a field already showing the path keeps its caret.
    if (text->GetValue() != inUse) ShowPath(inUse);
}

// A field narrower than the path shows its end, the file's name, rather than its folder.
void CategoryFilePicker::ShowPath(const wxString& path) {
    text->ChangeValue(path);
    text->SetInsertionPointEnd();
}

void CategoryFilePicker::OnBrowse(wxCommandEvent&) {
    PathsManager* paths = directoryKey.empty() ? nullptr : PathsManager::Get();
    const wxString current = text->GetValue();
    wxString folder = paths ? paths->GetNamedPath(directoryKey) : wxString();
    const wxString currentFolder = wxFileName(current).GetPath();
    // For "/a/b/x.png" the dialog opens in "/a/b" when the file or that folder exists; otherwise
    // in the folder remembered under the key.
    if (!current.empty() && (wxFileName::FileExists(current) || wxFileName::DirExists(currentFolder)))
        folder = currentFolder;

    // Looked up now, so that a message set by an owner is translated as well.
    // The toolkit takes the current file's name apart from its folder.
    wxFileDialog dialog(this, wxGetTranslation(message), folder, wxFileName(current).GetFullName(), wildcard,
                        dialogStyle, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) return;
    wxFileName chosen(dialog.GetPath());
    if (!chosen.HasExt()) {
        // A name typed without an extension gets the one of the chosen filter, or the default
        // extension.
        const wxString extension = ExtensionForFilter(dialog.GetFilterIndex(), wildcard, defaultExtension);
        if (!extension.empty()) chosen.SetExt(extension);
    }
    if (paths) paths->SetLastDirectory(directoryKey, chosen.GetFullPath());
    // The dialog's choice replaces whatever was typed; a path the check refuses is then undone by
    // ShowPathInUse.
    typing->Drop();
    ShowPath(chosen.GetFullPath());
    Pick();
    ShowPathInUse();
}

/*
 * Runs the light editor's IES page: a path field, Load and Remove buttons and a notice line, all
 * acting on the light last given to SetLight. A path reaches the light through the Load dialog,
 * through typing in the field ended and taken by TakeTyped, or as the empty path Remove stores;
 * each is one undo step under the same label. TryFile stores a path and puts the previous one back
 * when the light then reports no IES data. Until a light is set, every handler returns without
 * acting.
 */
#include "ovLightIES.h"

#include "ApplyWindowTextColour.h"
#include "EditEnd.h"
#include "FileDialogs.h"
#include "LightPageParts.h"
#include "PathProblems.h"
#include "PathsManager.h"
#include "UndoableEdit.h"
#include "ovMessageDialog.h"

#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string_view>

using orvelle::iface::ILight;
using orvelle::iface::ISketchupContext;

namespace {

constexpr int kPathLength = 1024;
// Width in pixels the notice is wrapped at; SetNotice wraps again after every new text.
constexpr int kNoticeWrap = 100;
const char* const kUndoIES = "(ov) Change Light IES";

// The longest line the light's IES reader reads; it gives up at a longer one.
constexpr size_t kLongestLine = 1023;

// A photometric file has a line starting "TILT=" before its lamp data, after a header of any length: a file without
// one is refused before the light is asked, since the light tries a file by storing it, which would cost the user an
// undo step for nothing. Read as the reader reads it, line by line up to that line or to a line too long for the
// reader, so the page takes every file the light takes.
bool MayBeIesFile(const wxString& path) {
    // A path FileProblem reports any problem for is refused without being opened.
    if (!FileProblem(path).empty()) return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened()) return false;
    static constexpr std::string_view kTilt = "TILT=";
    // column counts the characters since the last line break; tiltSoFar stays true only while
    // every character of the line so far matches the start of "TILT=".
    size_t column = 0;
    bool tiltSoFar = true;
    char buffer[4096];
    while (const size_t read = file.Read(buffer, sizeof buffer)) {
        for (size_t i = 0; i < read; ++i) {
            const char c = buffer[i];
            // Both '\n' and '\r' end a line, so a CRLF pair just adds an empty line.
            if (c == '\n' || c == '\r') {
                column = 0;
                tiltSoFar = true;
                continue;
            }
            // Example: "TILT=NONE" matches T, I, L, T and = at columns 0 to 4, so the next line
            // returns true after its fifth character; " TILT=" fails at its leading space.
            if (column < kTilt.size()) tiltSoFar = tiltSoFar && c == kTilt[column];
            if (++column == kTilt.size() && tiltSoFar) return true;
            // A line starting with "TILT=" has already returned at column 5, so only a line of
            // more than 1023 characters that does not start with it refuses the file.
            if (column > kLongestLine) return false;
        }
    }
    // Reached at the end of the file, including an empty file, when no line started with "TILT=".
    return false;
}

} // namespace

ovLightIES::ovLightIES(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name)
    : ovPanel(parent, id, pos, size, style, name) {
    PrepareLightPage(this);
    // Enter ends the typing of a path.
    pathField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                               wxDefaultValidator, "text");
    pathField->SetToolTip(_("The filepath of the Photometric .ies file used by the light."));
    loadButton =
        PageButton(this, _("Load"), _("Browse to and load the Photometric .ies file to be used by the light."));
    removeButton = PageButton(this, _("Remove"), _("Remove all Photometric data from the light."));
    notice = PageLabel(this, wxEmptyString, kNoticeWrap);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(loadButton, 0, wxALL, 2);
    buttons->Add(removeButton, 0, wxALL, 2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(PageLabel(this, _("IES (Photometric) data file:")), 0, wxALL, 5);
    sizer->Add(pathField, 0, wxALL | wxEXPAND, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->Add(notice, 0, wxALL | wxEXPAND, 5);
    SetSizer(sizer);

    // The field's end-of-typing helper is given both TakeTyped and ShowStoredPath.
    typing = std::make_unique<EditEnd>(
        pathField, [this] { TakeTyped(); }, [this] { ShowStoredPath(); });
    loadButton->Bind(wxEVT_BUTTON, &ovLightIES::OnLoad, this);
    removeButton->Bind(wxEVT_BUTTON, &ovLightIES::OnRemove, this);
    ApplyWindowTextColour(this);
}

ovLightIES::~ovLightIES() = default;

wxString ovLightIES::StoredPath() const {
    // The light must be set: callers check it first. The last character is forced to the
    // terminator so a path that fills the buffer still ends.
    wchar_t path[kPathLength] = {};
    light->GetIES(path, kPathLength);
    path[kPathLength - 1] = L'\0';
    return wxString(path);
}

void ovLightIES::SetNotice(const wxString& text) {
    notice->SetLabel(text);
    // The new text arrives unwrapped, so it is wrapped again; Layout lets the sizer make room for
    // its line count.
    notice->Wrap(kNoticeWrap);
    Layout();
}

void ovLightIES::SetLight(ILight* held, ISketchupContext* owner) {
    // Runs while light and context still hold the previous light, so what it takes from the field
    // goes to the light it was typed for.
    typing->Take();
    light = held;
    context = owner;
    if (!light) return;
    const wxString stored = StoredPath();
    // Three states: IES data present shows the path with Remove enabled and a notice only when the
    // file was found elsewhere; no data but a stale path shows the path, disables Remove and
    // warns; neither clears the field and the notice.
    if (light->HasIESData()) {
        pathField->ChangeValue(stored);
        removeButton->Enable(true);
        SetNotice(light->IsIESPathStale() ? _("The IES file was found in an alternate location.") : wxString());
    } else if (light->IsIESPathStale()) {
        pathField->ChangeValue(stored);
        removeButton->Enable(false);
        SetNotice(_("The IES file could not be located.  Light will not render with IES data"));
    } else {
        pathField->ChangeValue(wxEmptyString);
        removeButton->Enable(false);
        SetNotice(wxEmptyString);
    }
}

bool ovLightIES::TryFile(const wxString& path) {
    const wxString previous = StoredPath();
    // Storing the path is the only way to try a file, so both the try and the restore happen
    // inside the caller's undo step.
    light->SetIES(path.wc_str());
    if (light->HasIESData()) return true;
    light->SetIES(previous.wc_str());
    return false;
}

void ovLightIES::OnLoad(wxCommandEvent&) {
    if (!light) return;
    const wxString stored = StoredPath();
    PathsManager* paths = PathsManager::Get();
    // Without a paths manager the dialog opens with no starting folder.
    const wxString folder = paths ? paths->GetLastDirectory(stored, "IES") : wxString();
    const wxString chosen = ShowOpenFileDialog(this, _("Select IES light file..."), folder,
                                               wxFileName(stored).GetFullName(), _("IES (*.ies)|*.ies|All (*.*)|*.*"));
    // An empty result means the dialog was cancelled.
    if (chosen.empty()) return;
    // The folder is remembered even if the file then proves not to be an IES file.
    if (paths) paths->SetLastDirectory("IES", chosen);
    UndoableEdit(kUndoIES, context, [&] {
        // On failure TryFile has already put back the previous path; the field, notice and Remove
        // button stay as they were.
        if (!TryFile(chosen)) {
            ovMessageDialog error(this, wxID_ANY, _("IES File Error..."),
                                  _("The selected file could not be loaded as an IES file."), wxOK);
            error.ShowModal();
            return;
        }
        pathField->ChangeValue(StoredPath());
        SetNotice(wxEmptyString);
        removeButton->Enable(light->HasIESData());
    });
}

void ovLightIES::OnRemove(wxCommandEvent&) {
    if (!light) return;
    UndoableEdit(kUndoIES, context, [&] {
        // An empty path removes the light's IES data.
        light->SetIES(L"");
        pathField->ChangeValue(wxEmptyString);
        SetNotice(wxEmptyString);
        removeButton->Enable(light->HasIESData());
    });
}

void ovLightIES::TakeTyped() {
    if (!light) return;
    const wxString typed = pathField->GetValue();
    // Checked before any undo step opens, so a file without a "TILT=" line costs no step.
    if (!MayBeIesFile(typed)) {
        SetNotice(_("The specified file is not a valid IES file."));
        return;
    }
    UndoableEdit(kUndoIES, context, [&] {
        // A file that passes MayBeIesFile can still be refused by the light; the notice then
        // reports it.
        SetNotice(TryFile(typed) ? wxString() : _("The specified file is not a valid IES file."));
        removeButton->Enable(light->HasIESData());
    });
}

// A path the light did not take gives way to the one it holds; the notice says why.
void ovLightIES::ShowStoredPath() {
    if (!light) return;
    // Example: a light with no data and no stale path has the field emptied.
    const wxString stored = light->HasIESData() || light->IsIESPathStale() ? StoredPath() : wxString();
    // ChangeValue sends no text event, and comparing first leaves a field that already shows the
    // path untouched.
    if (pathField->GetValue() != stored) pathField->ChangeValue(stored);
}

/*
 * Builds the options frame: a bar from the Onyx title-bar factory sits above a tree book of four
 * pages, and one vertical sizer stacks them. The background takes the dock art's colour. Refresh
 * passes on to the three pages that can change; the about page is left out. Closing checks the
 * same three pages' changed flags before the close goes on.
 */
#include "ovOptions.h"

#include "ApplyWindowTextColour.h"
#include "OptionsPages.h"
#include "ovAuiDockArt.h"
#include "ovMessageDialog.h"
#include "ovOnyxArtProvider.h"
#include "ovOnyxTitleBar.h"

#include <wx/sizer.h>
#include <wx/treebook.h>

namespace {

// The window wears its own title bar instead of the system's caption; it floats over its owner and stays off the
// task bar.
constexpr long kFrameStyle = wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxCLIP_CHILDREN;

} // namespace

ovOptions::ovOptions(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : ovFrame(parent, wxID_ANY, _("Orvelle Options"), pos, size, kFrameStyle, "frame") {
    titleBar = ovOnyxTitleBar::CreateFor(this, _("Options"));

    book = new wxTreebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxEmptyString);
    book->SetMinSize(wxSize(600, 300));
    directories = new directoryPage(book);
    dialogs = new dialogPage(book);
    about = new aboutPage(book);
    translation = new translationPage(book);
    // The pages are added in display order with none selected. SetSelection(0) then opens About.
    book->AddPage(about, _("About"), false);
    book->AddPage(directories, _("Directories and Files"), false);
    book->AddPage(dialogs, _("Dialogs"), false);
    book->AddPage(translation, _("Language"), false);
    book->SetSelection(0);
    ApplyWindowTextColour(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(titleBar, 0, wxALL | wxEXPAND, 0);
    sizer->Add(book, 1, wxALL | wxEXPAND, 2);
    SetSizer(sizer);
    Layout();
    // The title bar is laid out again after the frame's sizer has given it its width.
    titleBar->Layout();

    // A temporary dock art is made only to read its background colour.
    ovAuiDockArt art;
    SetBackgroundColour(art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR));
}

void ovOptions::Refresh() {
    directories->Refresh();
    dialogs->Refresh();
    translation->Refresh();
}

void ovOptions::OnClose(wxCloseEvent& event) {
    // The warning shows once, however many pages changed.
    if (translation->IsChanged() || dialogs->IsChanged() || directories->IsChanged()) {
        ovMessageDialog warning(this, wxID_ANY, _("Options changed..."),
                                _("Options have changed.  Restarting SketchUp may be required to effect all changes."),
                                wxOK);
        warning.ShowModal("OptionsChangedWarning");
    }
    // Skipping lets the default close handling go on, so the frame closes whether or not the
    // warning was shown.
    event.Skip();
}

/*
 * Builds and drives the shared channel row. The constructor loads the pictures, and CreateControls
 * lays out the lock button, the style picture, the caption with its style list, and a value column
 * where the subclass's controls sit above the texture picker. The subclass supplies the label,
 * pictures, value controls and help texts through the pure hooks, which CreateControls calls in an
 * order that makes each control exist before it is used. User actions and setters both end in the
 * On… hooks, and each hook sends one editor event for the owner to act on.
 */
#include "BaseChannelEdit.h"

#include "ApplyWindowTextColour.h"
#include "ButtonPicture.h"
#include "CategoryFilePicker.h"
#include "PathProblems.h"
#include "EditorLook.h"
#include "ExpandedComboBox.h"
#include "ImageCarousel.h"
#include "SendEditorEvent.h"
#include "ovEvents.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// Used as both the caption's width and its wrap width, so a long label breaks into lines instead
// of widening the row.
constexpr int kCaptionWidth = 68;

} // namespace

BaseChannelEdit::BaseChannelEdit(wxWindow* parent)
    : ovPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      chainBitmap(LoadButtonPicture("Images/chain.png", 24)),
      brokenChainBitmap(LoadButtonPicture("Images/chain_broken.png", 24)),
      textureBitmap(LoadButtonPicture("Images/texture.png", 48)),
      noTextureBitmap(LoadButtonPicture("Images/no_texture.png", 48)),
      paintbrushBitmap(LoadButtonPicture("Images/paintbrush.png", 48)) {
    SetBackgroundColour(EditorBackgroundColour());
}

// The first filter, offered first in the dialog, gathers every image type; the rest narrow to one
// type or open to all files.
wxString BaseChannelEdit::TextureWildcard() {
    return "Common (*.jpg, *.jpeg, *.png, *.bmp, *.gif, *.tif, *.hdr)|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.hdr|"
           "All (*.*)|*.*|HDR (*.hdr)|*.hdr|JPG (*.jpg)|*.jpg|PNG (*.png)|*.png";
}

wxString BaseChannelEdit::GetStyleName(int style) const {
    // Any style other than TextureStyle gets the plain style's name.
    return style == TextureStyle ? _("Texture") : _("Solid Color");
}

void BaseChannelEdit::CreateControls() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    lockButton = new wxBitmapButton(this, wxID_ANY, chainBitmap, wxDefaultPosition, wxDefaultSize,
                                    wxBU_AUTODRAW | wxBU_EXACTFIT, wxDefaultValidator, "button");
    row->Add(lockButton, 0, wxEXPAND | wxALL, 1);

    styleImage = new ImageCarousel(this, wxID_ANY, wxDefaultPosition, wxSize(48, 48));
    // Needs styleImage to exist already, since subclasses fill its PlainStyle and TextureStyle
    // slots.
    AddStyleImages();
    row->Add(styleImage, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    auto* captionColumn = new wxBoxSizer(wxVERTICAL);
    caption = new wxStaticText(this, wxID_ANY, GetChannelLabel(), wxDefaultPosition, wxSize(kCaptionWidth, -1),
                               wxALIGN_RIGHT, "staticText");
    caption->Wrap(kCaptionWidth);
    captionColumn->Add(caption, 0, wxALL, 2);
    styleList = new ExpandedComboBox(this, wxID_ANY, wxDefaultPosition, wxSize(kEditorStyleListWidth, -1));
    styleList->Append(GetStyleName(PlainStyle));
    styleList->Append(GetStyleName(TextureStyle));
    // Items are appended in style order, so a selection index is the style number.
    styleList->SetSelection(PlainStyle);
    captionColumn->Add(styleList, 0, wxALL, 2);
    row->Add(captionColumn, 0, wxALIGN_CENTER_VERTICAL);

    row->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL, "staticLine"), 0,
             wxEXPAND | wxALL, 3);

    auto* valueColumn = new wxBoxSizer(wxVERTICAL);
    // Subclass controls go in before the picker, so they sit above it in the column.
    CreateValueControls(valueColumn);
    texturePicker = new CategoryFilePicker(this, wxID_ANY);
    texturePicker->SetMessage(wxTRANSLATE("Select a texture image"));
    texturePicker->SetWildcard(TextureWildcard());
    texturePicker->SetDefaultExtension("jpg");
    texturePicker->SetDirectoryKey("Material");
    texturePicker->SetPathCheck(PictureProblem);
    texturePicker->Disable();
    texturePicker->GetTextField()->SetMinSize(wxSize(kEditorFieldWidth, -1));
    valueColumn->Add(texturePicker, 0, wxEXPAND | wxALL, 2);
    row->Add(valueColumn, 1, wxALIGN_CENTER_VERTICAL);

    // Handlers are bound only after every control exists, since OnStyleChanged reaches into the
    // subclass's value controls.
    lockButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLockButton(); });
    styleList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStyleChanged(); });
    texturePicker->Bind(ovEVT_FILE_PICKED, [this](wxCommandEvent&) { OnTextureChanged(); });

    locked = true;
    // Shows the chain and sends the lock event once at build; then OnStyleChanged, dispatched to
    // the subclass, sets the enabled state of the value controls for the plain style.
    OnLockChanged();
    OnStyleChanged();
    // Set directly, so OnChannelChanged does not run for the starting id.
    channelId = 0;
    // Last of the hooks, because it sets tooltips on every control made above, including the
    // subclass's.
    SetHelpTexts();
    SetSizer(row);
    Layout();
    ApplyWindowTextColour(this);
}

void BaseChannelEdit::OnLockChanged() {
    lockButton->SetBitmapLabel(locked ? chainBitmap : brokenChainBitmap);
    SendEditorEvent(this, ovEVT_CHANNEL_LOCK_CHANGED);
}

void BaseChannelEdit::OnStyleChanged() {
    const bool textured = IsTextured();
    styleImage->current = textured ? TextureStyle : PlainStyle;
    styleImage->Refresh();
    texturePicker->Enable(textured);
    SendEditorEvent(this, ovEVT_CHANNEL_STYLE_CHANGED);
}

void BaseChannelEdit::OnTextureChanged() {
    SendEditorEvent(this, ovEVT_CHANNEL_TEXTURE_CHANGED);
}

void BaseChannelEdit::OnLockButton() {
    // Goes through SetLocked, so a click is reported the same way as a lock set by code.
    SetLocked(!locked);
}

void BaseChannelEdit::SetChannelId(int id) {
    // Setting the id already held, such as 0 on a fresh row, calls no hook.
    if (id == channelId) return;
    channelId = id;
    OnChannelChanged();
}

void BaseChannelEdit::SetLocked(bool lock) {
    if (lock == locked) return;
    locked = lock;
    OnLockChanged();
}

bool BaseChannelEdit::IsTextured() const {
    return styleList->GetSelection() == TextureStyle;
}

void BaseChannelEdit::SetTextured(bool textured) {
    if (textured == IsTextured()) return;
    styleList->SetSelection(textured ? TextureStyle : PlainStyle);
    OnStyleChanged();
}

wxString BaseChannelEdit::GetTexturePath() const {
    return texturePicker->GetPath();
}

// The picker announces no path set by the program: the hook announces it, as
// the spinners announce a value set.
void BaseChannelEdit::SetTexturePath(const wxString& path) {
    if (path == texturePicker->GetPath()) return;
    texturePicker->SetPath(path);
    OnTextureChanged();
}

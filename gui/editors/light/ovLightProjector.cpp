/*
 * Drives a projector light's page, which holds two spinners for the projected rectangle, an aspect
 * lock and an image path that can be typed or browsed to. SetLight copies the projector part's
 * values into the controls while the loading guard is up. Each user change is written into the
 * projector inside UndoableEdit, so one gesture is one undo step. aspectRatio is state shared by
 * several methods: RatioOf sets it from the spinners, FitToImage sets it from the image's pixel
 * size, and the width and height handlers use it to move the other side.
 */
#include "ovLightProjector.h"

#include "ApplyWindowTextColour.h"
#include "ButtonPicture.h"
#include "EditEnd.h"
#include "FileDialogs.h"
#include "IProjectorLight.h"
#include "LightPageParts.h"
#include "PathsManager.h"
#include "PictureFile.h"
#include "Spinner.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

using orvelle::iface::ILight;
using orvelle::iface::IProjectorLight;
using orvelle::iface::ISketchupContext;

namespace {

// Buffer size, in wide characters and terminator included, for the projector's texture path.
constexpr int kPathLength = 1024;
const char* const kUndoTexture = "(ov) Change Projector Texture";

// The buffer starts zeroed, and the last slot is forced to the terminator, so the string ends even
// when the path fills all 1024 places.
wxString TextureOf(IProjectorLight* projector) {
    wchar_t path[kPathLength] = {};
    projector->GetProjTexture(path, kPathLength);
    path[kPathLength - 1] = L'\0';
    return wxString(path);
}

// Ends a loading guard however the scope is left.
class Guard {
public:
    // Raises the flag for the Guard's lifetime and sets it to false when the scope is left,
    // whether by return or by exception.
    explicit Guard(bool& flag) : flag(flag) { flag = true; }
    ~Guard() { flag = false; }

private:
    bool& flag;
};

} // namespace

// The loading flag, true from its initialiser, is cleared only at the end, so nothing the
// construction triggers reaches the size handlers.
ovLightProjector::ovLightProjector(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                   const wxString& name)
    : ovPanel(parent, id, pos, size, style, name) {
    PrepareLightPage(this);
    lockedBitmap = LoadButtonPicture("Images/chain.png");
    unlockedBitmap = LoadButtonPicture("Images/chain_broken.png");

    width = new Spinner(this, wxID_ANY);
    width->SetIncrement(1.0f);
    width->SetToolTip(_("The width of the projection, in SketchUp scene units, at 1 meter from the light."));
    height = new Spinner(this, wxID_ANY);
    height->SetIncrement(1.0f);
    height->SetToolTip(_("The height of the projection, in SketchUp scene units, at 1 meter from the light."));
    lockButton = new wxBitmapButton(this, wxID_ANY, lockedBitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                    wxDefaultValidator, "button");
    lockButton->SetToolTip(_("Lock / Unlock the image aspect ratio"));
    // Enter ends the typing of a path.
    imageField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                                wxDefaultValidator, "text");
    imageField->SetToolTip(_("The filepath to the image used by the projector."));
    textureButton = PageButton(this, _("Texture"), _("Browse to and load the image file used by the projector."));
    removeButton = PageButton(this, _("Remove"),
                              _("Remove the image from the projector.  Projection will be specified by Light Color."));

    auto* sizes = new wxBoxSizer(wxVERTICAL);
    sizes->Add(PageLabelledRow(this, _("Width:"), width), 0, wxEXPAND);
    sizes->Add(PageLabelledRow(this, _("Height:"), height), 0, wxEXPAND);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(sizes, 1, wxEXPAND);
    sizeRow->Add(lockButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(textureButton, 0, wxALL, 2);
    buttons->Add(removeButton, 0, wxALL, 2);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(PageLabel(this, _("Rectangular projection with optional image.")), 0, wxALL, 5);
    sizer->Add(sizeRow, 0, wxEXPAND);
    sizer->Add(PageLabel(this, _("Projected image:")), 0, wxALL, 5);
    sizer->Add(imageField, 0, wxALL | wxEXPAND, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);

    width->Bind(ovEVT_VALUE_CHANGED, &ovLightProjector::OnWidth, this);
    height->Bind(ovEVT_VALUE_CHANGED, &ovLightProjector::OnHeight, this);
    lockButton->Bind(wxEVT_BUTTON, &ovLightProjector::OnLock, this);
    // The first callback takes the typed path; the second shows the texture in use again.
    imageTyping = std::make_unique<EditEnd>(
        imageField, [this] { TakeTypedImage(); }, [this] { ShowImageInUse(); });
    textureButton->Bind(wxEVT_BUTTON, &ovLightProjector::OnTexture, this);
    removeButton->Bind(wxEVT_BUTTON, &ovLightProjector::OnRemove, this);
    aspectLock = true;
    loading = false;
    ApplyWindowTextColour(this);
}

ovLightProjector::~ovLightProjector() = default;

// Null when no light is held or the light has no projector part; every handler checks this before
// writing.
IProjectorLight* ovLightProjector::Projector() const {
    return light ? light->GetProjectorLight() : nullptr;
}

// The negated test also sends a NaN height to 0. Examples: 4 and 2 give 2, 4 and 0 give 0, and an
// infinite width gives inf, which isfinite turns into 0. A ratio of 0 turns off the locked
// coupling in OnWidth and OnHeight.
float ovLightProjector::RatioOf(float w, float h) {
    if (!(h > 0.0f)) return 0.0f;
    const float ratio = w / h;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

void ovLightProjector::SetLight(ILight* held, ISketchupContext* owner) {
    // Runs before light and context are replaced, so whatever it triggers still meets the previous
    // ones.
    EditEnd::TakeWithin(this);
    light = held;
    context = owner;
    if (!light) return;
    Guard guard(loading);
    IProjectorLight* projector = Projector();
    // Such a light shows 0, 0 and no image, and aspectRatio keeps its earlier value; the handlers
    // write nothing while Projector() is null.
    if (!projector) {
        width->SetValue(0.0f);
        height->SetValue(0.0f);
        imageField->ChangeValue(wxEmptyString);
        return;
    }
    const float w = projector->GetProjWidthInModelUnits();
    const float h = projector->GetProjHeightInModelUnits();
    width->SetValue(w);
    height->SetValue(h);
    imageField->ChangeValue(TextureOf(projector));
    aspectRatio = RatioOf(w, h);
}

// With the lock on and a usable ratio, the height is derived inside the same undo step: with a
// ratio of 2, a width of 6 gives a height of 3. Under the guard, any value-changed event from the
// height spinner returns early in OnHeight instead of deriving the width again. The height is read
// back from the spinner, so the projector and the control hold the same number.
void ovLightProjector::OnWidth(wxCommandEvent&) {
    IProjectorLight* projector = Projector();
    if (loading || !projector) return;
    UndoableEdit("(ov) Change Projector Width", context, [&] {
        projector->SetProjWidthInModelUnits(width->GetValue());
        if (!aspectLock || !(aspectRatio > 0.0f)) return;
        Guard guard(loading);
        height->SetValue(width->GetValue() / aspectRatio);
        projector->SetProjHeightInModelUnits(height->GetValue());
    });
}

void ovLightProjector::OnHeight(wxCommandEvent&) {
    IProjectorLight* projector = Projector();
    if (loading || !projector) return;
    UndoableEdit("(ov) Change Projector Height", context, [&] {
        projector->SetProjHeightInModelUnits(height->GetValue());
        if (!aspectLock || !(aspectRatio > 0.0f)) return;
        Guard guard(loading);
        width->SetValue(height->GetValue() * aspectRatio);
        projector->SetProjWidthInModelUnits(width->GetValue());
    });
}

// Locking takes the ratio of the sizes shown now, so 6 and 2 give 3. Unlocking keeps the old
// ratio, which goes unused until the next lock.
void ovLightProjector::OnLock(wxCommandEvent&) {
    aspectLock = !aspectLock;
    lockButton->SetBitmapLabel(aspectLock ? lockedBitmap : unlockedBitmap);
    lockButton->Refresh();
    if (aspectLock) aspectRatio = RatioOf(width->GetValue(), height->GetValue());
}

// w and h are written only on success. Only the header is read, and Measure reports a problem as a
// non-empty string.
bool ovLightProjector::ReadImageSize(const wxString& path, int& w, int& h) {
    if (path.empty() || !wxFileName::FileExists(path)) return false;
    PictureFile::Header header;
    if (!PictureFile::Measure(path, header).empty()) return false;
    w = static_cast<int>(header.width);
    h = static_cast<int>(header.height);
    return true;
}

// aspectRatio is cleared first, so an image that cannot be measured also turns off the locked
// coupling. Example: an 800 by 400 image in a 3 by 3 rectangle gives a ratio of 2 and a scale of
// min(3/400, 3/800) = 0.00375, so the rectangle becomes 3 by 1.5. The scale is not finite only
// when a stored size is not; the ratio then stays set and no size changes.
void ovLightProjector::FitToImage(const wxString& path) {
    IProjectorLight* projector = Projector();
    if (!projector) return;
    aspectRatio = 0.0f;
    int imageWidth = 0, imageHeight = 0;
    if (!ReadImageSize(path, imageWidth, imageHeight) || imageWidth <= 0 || imageHeight <= 0) return;
    aspectRatio = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
    const float w = projector->GetProjWidthInModelUnits();
    const float h = projector->GetProjHeightInModelUnits();
    const float scale = std::min(h / imageHeight, w / imageWidth);
    if (!std::isfinite(scale)) return;
    Guard guard(loading);
    const float fittedWidth = imageWidth * scale;
    const float fittedHeight = imageHeight * scale;
    width->SetValue(fittedWidth);
    height->SetValue(fittedHeight);
    projector->SetProjWidthInModelUnits(fittedWidth);
    projector->SetProjHeightInModelUnits(fittedHeight);
}

// Both callers here run it inside an UndoableEdit, so the texture, the black colour and the fitted
// size form one undo step.
void ovLightProjector::UseImage(IProjectorLight* projector, const wxString& path) {
    projector->SetProjTexture(path.wc_str());
    light->SetColor(0.0f, 0.0f, 0.0f);
    FitToImage(path);
}

// The dialog starts from the folder PathsManager last remembered for materials, or from no set
// folder when there is no PathsManager. An empty choice changes nothing.
void ovLightProjector::OnTexture(wxCommandEvent&) {
    IProjectorLight* projector = Projector();
    if (!projector) return;
    const wxString current = TextureOf(projector);
    PathsManager* paths = PathsManager::Get();
    const wxString folder = paths ? paths->GetLastDirectory(current, "Material") : wxString();
    const wxString chosen = ShowOpenFileDialog(
        this, _("Select texture..."), folder, wxFileName(current).GetFullName(),
        _("Common (*.jpg, *.jpeg, *.png, *.bmp, *.gif, *.tif)|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif|All (*.*)|*.*|"
          "JPG (*.jpg)|*.jpg;*.jpeg|PNG (*.png)|*.png"));
    if (chosen.empty()) return;
    if (paths) paths->SetLastDirectory("Material", chosen);
    // A browsed file takes back any refused path the status line was telling, before the edit
    // starts.
    ClearPathProblem(this, told);
    told = {};
    UndoableEdit(kUndoTexture, context, [&] {
        imageField->ChangeValue(chosen);
        UseImage(projector, chosen);
    });
}

// When PictureProblem finds a problem, the typed text stays in the field and told is updated from
// the path told before; no undo step is made.
void ovLightProjector::TakeTypedImage() {
    IProjectorLight* projector = Projector();
    if (!projector) return;
    const wxString typed = imageField->GetValue();
    const wxString problem = PictureProblem(typed);
    if (!problem.empty()) {
        told = TellPathProblem(this, problem, typed, told);
        return;
    }
    ClearPathProblem(this, told);
    told = {};
    UndoableEdit(kUndoTexture, context, [&] { UseImage(projector, typed); });
}

// With no projector the field is emptied. ChangeValue sends no text event, and it is skipped when
// the field already shows the path.
void ovLightProjector::ShowImageInUse() {
    IProjectorLight* projector = Projector();
    const wxString inUse = projector ? TextureOf(projector) : wxString();
    if (imageField->GetValue() != inUse) imageField->ChangeValue(inUse);
}

// A colour is given back only when the light is pure black, the colour UseImage set: 0, 0, 0
// becomes white, while any other colour stays.
void ovLightProjector::OnRemove(wxCommandEvent&) {
    IProjectorLight* projector = Projector();
    if (!projector) return;
    UndoableEdit(kUndoTexture, context, [&] {
        projector->SetProjTexture(L"");
        imageField->ChangeValue(wxEmptyString);
        float red = 1.0f, green = 1.0f, blue = 1.0f;
        light->GetColor(&red, &green, &blue);
        if (red == 0.0f && green == 0.0f && blue == 0.0f) light->SetColor(1.0f, 1.0f, 1.0f);
    });
}

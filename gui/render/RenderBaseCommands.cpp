// The render window's commands: the start of a render with the questions
// that come first, the image and host-view saves, the scene export, the
// camera and layer choices and the pane layouts.

#include "RenderBase.h"

#include "DisplayImage.h"
#include "CameraLightNumbers.h"
#include "ICamera.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "FileDialogs.h"
#include "FileReplacement.h"
#include "LayoutManager.h"
#include "MenuTags.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "RenderImageFiles.h"
#include "RenderManager.h"
#include "RenderNumbers.h"
#include "SavedPictures.h"

#include <wx/busyinfo.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

using orvelle::iface::ICamera;
using orvelle::iface::IFrameManager;
using orvelle::iface::ISceneIterator;

namespace {

// The size, in wide characters, of the path buffers that the render and the frame manager fill.
// Each buffer's last character is forced to a terminator before it is read, so a path that fills
// the buffer is cut short rather than read past its end.
constexpr int kPathLength = 1024;
// Used when the model names no preset that resolves here. The model stores it exactly as written,
// while the render gets the resolved path.
constexpr const char* kDefaultPreset = "RenderSettings/Express/1) Easy/02. Low.xml";
// The paths manager keeps one folder under this key. Image saves, host-view saves, animation names
// and scene exports all share it, so each dialog opens where the last one chose.
constexpr const char* kDestinationKey = "Destination";
// A layer tag below zero, so it can never clash with a layer index. OnLayerItem treats a tag of
// zero or more as an index.
constexpr int kAllLayers = -9;
// What a file beside the host's picture is written with to learn what keeps a picture from the disk.
constexpr std::size_t kProbeBytes = 1 << 20;
// The other negative layer tag. With kAllLayers it sets every layer at once, here to not rendered.
constexpr int kNoLayers = -8;

// Labels and patterns alternate, split by '|', in the toolkit's wildcard form.
wxString ImageFilter() {
    return "Common (*.jpg, *.png, *.bmp *.tif, *.hdr)|*.jpg;*.png;*.bmp;*.tif;*.hdr|All (*.*)|*.*|JPG (*.jpg)|*.jpg|"
           "PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|HDR (*.hdr)|*.hdr|EXR (*.exr)|*.exr";
}

wxString SceneFilter() {
    return "XML (*.xml)|*.xml|Zipped (*.kzx)|*.kzx|All (*.*)|*.*";
}

// With a paths manager, the path is resolved by it. Without one, the path counts only when that
// exact file exists. Otherwise the result is an empty string, which ResolvePreset takes as "no
// preset".
wxString Resolved(const wxString& path) {
    if (const PathsManager* paths = PathsManager::Get()) return paths->ResolvePath(path);
    return wxFileName::FileExists(path) ? path : wxString();
}

// Empty when there is no paths manager, so the dialog falls back to its own start folder.
wxString DestinationFolder() {
    const PathsManager* paths = PathsManager::Get();
    return paths ? paths->GetLastDirectory(wxString(), kDestinationKey) : wxString();
}

void RememberDestination(const wxString& chosen) {
    if (PathsManager* paths = PathsManager::Get()) paths->SetLastDirectory(kDestinationKey, chosen);
}

// An extension is added only when there is none: "frame" becomes "frame.jpg", and "frame.png"
// stays as it is.
wxString WithJpgWhenBare(const wxString& path) {
    wxFileName name(path);
    if (!name.HasExt()) name.SetExt("jpg");
    return name.GetFullPath();
}

// What the system says of a picture-sized file written beside the path; empty when it took it.
wxString WhyNoPictureFits(const wxString& path) {
    // Only the size matters, so the content is zero bytes: 1 << 20 gives 1048576 bytes.
    const std::string probe(kProbeBytes, '\0');
    // The probe goes under a temporary name beside the target, so the user's path is never
    // touched. It is removed only after a successful write; on failure the writer's problem text
    // is returned.
    const wxString beside = FileReplacement::TemporaryName(path);
    wxString problem;
    if (!FileReplacement::Write(beside, probe.data(), probe.size(), problem)) return problem;
    wxRemoveFile(beside);
    return wxString();
}

// `found` tells a tag whose id is 0 apart from no tag at all, since both return 0.
int TagOf(const wxEvent& event, bool& found) {
    const auto* tag = dynamic_cast<const MenuIDTag*>(event.GetEventUserData());
    found = tag != nullptr;
    return tag ? tag->id : 0;
}

// An event with no MenuStringTag yields an empty name.
wxString NameTagOf(const wxEvent& event) {
    const auto* tag = dynamic_cast<const MenuStringTag*>(event.GetEventUserData());
    return tag ? tag->value : wxString();
}

// The export may make the scene's folder the working folder (the engine
// writes the resource files relative to it); whatever happens, the folder
// before is current again afterwards.
class WorkingFolderChange {
public:
    // With change false, nothing is recorded and the destructor restores nothing.
    WorkingFolderChange(const wxString& folder, bool change) {
        if (!change) return;
        previous = wxGetCwd();
        // `changed` is true only when the folder could be entered. A failed change therefore
        // leaves the current folder alone at the end too.
        changed = wxSetWorkingDirectory(folder);
    }
    ~WorkingFolderChange() {
        if (changed) wxSetWorkingDirectory(previous);
    }
    // Not copyable, so the earlier folder is restored exactly once, by the one object that changed
    // it.
    WorkingFolderChange(const WorkingFolderChange&) = delete;
    WorkingFolderChange& operator=(const WorkingFolderChange&) = delete;

private:
    wxString previous;
    bool changed = false;
};

} // namespace

// ---- Dialog helpers ----

wxString RenderBase::AskImageFile(const wxString& title) {
    // Every image prompt starts in the last destination folder, with jpg as the default extension
    // and the image filter.
    return ShowSaveFileDialog(this, title, DestinationFolder(), wxString(), "jpg", ImageFilter());
}

// ---- Start ----

bool RenderBase::ResolvePreset(wxString& preset, bool logCancel) {
    wchar_t buffer[kPathLength] = {};
    render->GetPreset(buffer, kPathLength);
    // The render may fill the whole buffer without a terminator, so the last slot is set to one.
    buffer[kPathLength - 1] = L'\0';
    const wxString stored(buffer);
    // The model keeps a path stored on another machine: the render finds the file here too.
    preset = Resolved(stored);
    // A stored preset that resolves is used without asking anything.
    if (!preset.empty()) return true;
    // Declining ends with a bell. Only the start passes logCancel true; CheckPreset, used by the
    // export, stays silent in the log.
    if (AskMessage("NoPresetWarning", _("No selected preset..."), _("No render preset has been selected.  Continue?"),
                   wxYES_NO) != wxID_YES) {
        wxBell();
        if (logCancel) wxLogMessage(_("Render canceled: No selected preset."));
        return false;
    }
    // Stored as the plug-in folder names it, so that the model finds it on any machine.
    preset = Resolved(kDefaultPreset);
    render->SetPreset(wxString(kDefaultPreset).wc_str());
    return true;
}

// With no bound render, this is false and nothing is asked.
bool RenderBase::CheckPreset() {
    wxString preset;
    return render && ResolvePreset(preset, false);
}

bool RenderBase::AskAnimationName(IFrameManager& frames) {
    wchar_t buffer[kPathLength] = {};
    frames.GetFilename(buffer, kPathLength);
    buffer[kPathLength - 1] = L'\0';
    wxString baseName(buffer);
    // The frame manager has no base name, so the user is asked. Cancelling the dialog ends the
    // start.
    if (baseName.empty()) {
        const wxString chosen = AskImageFile(_("Select the animation base name"));
        if (chosen.empty()) return false;
        baseName = WithJpgWhenBare(chosen);
        RememberDestination(baseName);
    }
    // The name is handed to the frame manager before the overwrite question, whatever the answer
    // turns out to be.
    frames.SetFilename(baseName.wc_str());
    // The frames are numbered from the starting frame number, so that is the file an earlier animation left.
    if (!wxFileName::FileExists(FrameFileName(baseName, frames.GetFramePreset()))) return true;
    if (AskMessage("AnimationOverwrite", _("Files exist..."),
                   _("Files already exist with the specified animation base name.  Overwrite?"), wxYES_NO) == wxID_YES)
        return true;
    // Declining the overwrite ends the start with a status message, a bell and a log entry.
    ShowStatusMessage(_("Files exist; won't overwrite..."));
    wxBell();
    wxLogMessage(_("Render canceled: No specified animation base name."));
    return false;
}

bool RenderBase::AskSaveFileName() {
    OptionsManager& options = OptionsManager::Get();
    // Save method 0 asks for no file and clears any earlier save name.
    if (options.SaveMethod == 0) {
        options.SetSaveFileName(wxString());
        return true;
    }
    const wxString chosen = AskImageFile(_("Save image..."));
    if (!chosen.empty()) {
        options.SetSaveFileName(WithJpgWhenBare(chosen));
        RememberDestination(chosen);
        return true;
    }
    options.SetSaveFileName(wxString());
    // Method 1 lets a render go on without a file. Any other method needs a name, so an empty
    // choice ends the start with a box and a log entry.
    if (options.SaveMethod == 1) return true;
    AskMessage("NoProgressiveSaveName", _("No filename specified for Save"),
               _("A filename must be specified when using progressive Save Methods."), wxOK);
    wxLogMessage(_("Render canceled: No specified progressive save name."));
    return false;
}

// Runs only with a bound render while the manager is idle. The questions come in a fixed order:
// preset, then file names, then selection. Any of them can end the start before Start is called.
void RenderBase::OnStartRender(wxCommandEvent&) {
    if (!render || !IsIdle()) return;
    // The camera is only needed for the size in the log line. With no camera, a
    // default-constructed size is logged.
    const reference_pointer<ICamera> camera(render->CreateCamera());
    wxString preset;
    if (!ResolvePreset(preset, true)) return;
    // The size the engine renders, by the fit rule, not the one typed.
    const orvelle::iface::RenderSize size =
        camera ? orvelle::iface::ActualRenderSize(*camera) : orvelle::iface::RenderSize{};
    wxLogMessage("%s%dx%d %s", _("Render Started "), size.width, size.height, preset);
    const reference_pointer<IFrameManager> frames(render->GetFrameManager());
    // An animation asks for a base name for its frame files. A still asks for one save name by the
    // save method.
    if (frames && frames->IsAnimated()) {
        if (!AskAnimationName(*frames)) return;
    } else if (!AskSaveFileName()) {
        return;
    }
    int mode = 0;
    // The selection question is asked only when the render reports a selection; otherwise mode
    // stays 0.
    if (render->HasSelection() && AskMessage("SelectedOnly", _("Selection..."),
                                             _("Geometry is selected.  Render only selection?"), wxYES_NO) == wxID_YES)
        mode = orvelle::iface::start_mode::kSelectionOnly;
    const wxString wait = _("Please wait, processing model...");
    SetStatusField(2, wait);
    // The disabler and the busy box live until the method returns. The windows stay disabled
    // through Start and UpdateControls, and are enabled again only on return.
    wxWindowDisabler disabled;
    wxBusyInfo busy(wait, this);
    renderManager->Start(mode);
    UpdateControls();
}

// ---- Saves ----

void RenderBase::OnSaveImage(wxCommandEvent&) {
    // The engine's picture before its first pass is black: no file is asked for, none written.
    if (renderManager->ShowsNoPicture()) {
        ShowNotice(_("No Image..."), _("There is no picture to save yet: the render ended before its first pass."));
        return;
    }
    const wxString path = AskImageFile(_("Save image..."));
    if (path.empty()) return;
    RememberDestination(path);
    SavedPictures::Get().Remember(SavedPictures::kSaved, path);
    // Only these exact extensions take the float image.
    const wxString extension = wxFileName(path).GetExt();
    // The test is case-sensitive: "hdr" and "exr" take the float route, while "HDR" falls through
    // to the 8-bit save below.
    if (extension == "hdr" || extension == "exr") {
        // The float picture comes from the render manager, not from the view.
        if (!renderManager->SaveHdrImage(path)) ReportImageNotSaved(path);
        return;
    }
    wxImage image;
    // Other formats save the picture the view holds, as a wxImage.
    if (!imageView->GetImage(image)) {
        AskMessage("NoImage", _("No Image..."), _("There is no image to save"), wxOK);
        return;
    }
    if (!renderManager->SaveImage(path, image, wxString(), false)) ReportImageNotSaved(path);
}

void RenderBase::ReportImageNotSaved(const wxString& path) {
    TellImageNotSaved(path, renderManager->GetSaveProblem());
}

// The same reason appears twice: in status field 1 until its timer clears it, and in a box that
// stays until dismissed.
void RenderBase::TellImageNotSaved(const wxString& path, const wxString& reason) {
    ShowStatusMessage(_("Save failed:") + path + " (" + reason + ")");
    ShowNotice(_("Save Failed..."), _("Unable to save image.") + "\n" + path + "\n" + reason);
}

void RenderBase::OnSaveHostView(wxCommandEvent&) {
    if (!render) return;
    const wxString path = AskImageFile(_("Save image..."));
    if (path.empty()) return;
    RememberDestination(path);
    // On success, nothing is shown.
    if (render->SaveImage(path.wc_str())) return;
    // The host answers only whether it wrote the picture: the folder, and what the system says of a
    // file written there (a full disk), tell why it could not.
    const wxString folder = wxFileName(path).GetPath();
    wxString reason;
    // Checked from broad to narrow: a missing folder, then an unwritable folder, then a real 1 MB
    // write beside the file. The first check that finds a cause supplies the reason.
    if (!wxFileName::DirExists(folder))
        reason = wxString::Format(_("the folder %s does not exist"), folder);
    else if (!wxFileName::IsDirWritable(folder))
        reason = wxString::Format(_("the folder %s is not writable"), folder);
    else
        reason = WhyNoPictureFits(path);
    // Every check passed, probe write included, so no cause was found and a general reason is
    // given.
    if (reason.empty()) reason = _("the modeller could not write the view's picture");
    TellImageNotSaved(path, reason);
}

// ---- Scene export ----

int RenderBase::AskExportOptions() {
    // Two independent questions, each ORing in its own bit; declining both returns 0.
    int flags = 0;
    if (render->HasSelection() && AskMessage("SelectedOnly", _("Selection..."),
                                             _("Geometry is selected.  Render only selection?"), wxYES_NO) == wxID_YES)
        flags |= orvelle::iface::export_mode::kSelectionOnly;
    const wxString question =
        _("Do you want to export texture images and IES Files?") + "\r\n" + _("(Will overwrite existing files)");
    if (AskMessage("ExportImages", _("Resource Files..."), question, wxYES_NO | wxICON_QUESTION) == wxID_YES)
        flags |= orvelle::iface::export_mode::kCopyTextures;
    return flags;
}

bool RenderBase::ExportSceneToFile(const wxString& path, int flags) {
    const wxString folder = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    // The working folder changes only when textures are copied. It is restored when `working` is
    // destroyed at return, whatever ExportScene did.
    const WorkingFolderChange working(folder, (flags & orvelle::iface::export_mode::kCopyTextures) != 0);
    const wxString wait = _("Please wait, processing model...");
    SetStatusField(2, wait);
    bool exported = false;
    {
        // The inner block ends the disabler and the busy box before the status field is cleared.
        wxWindowDisabler disabled;
        wxBusyInfo busy(wait, this);
        exported = render->ExportScene(path.wc_str(), flags, OptionsManager::Get().GetThreadCount());
    }
    // Cleared whether the export succeeded or not; the outcome shows later in field 1.
    SetStatusField(2, wxString());
    return exported;
}

void RenderBase::OnExportScene(wxCommandEvent&) {
    // CheckPreset may ask about the preset and store the default one. Declining ends the command
    // before any file dialog opens.
    if (!render || !CheckPreset()) return;
    const wxString path =
        ShowSaveFileDialog(this, _("Export Kerkythea XML..."), DestinationFolder(), wxString(), "xml", SceneFilter());
    if (path.empty()) return;
    RememberDestination(path);
    // The options are asked only after a file has been chosen, so cancelling the file dialog asks
    // nothing more.
    const bool exported = ExportSceneToFile(path, AskExportOptions());
    if (!exported) wxLogMessage(_("The scene could not be exported to %s."), path);
    // The build's own status texts are queued; the outcome comes after them, or they would cover it.
    CallAfter([this, exported] { ShowStatusMessage(exported ? _("Export Complete...") : _("Export Failed...")); });
}

// ---- Cameras and layers ----

void RenderBase::OnSelectCamera(wxCommandEvent& event) {
    bool tagged = false;
    // The tag's id is passed straight to SetAltIndex. An untagged event does nothing.
    const int page = TagOf(event, tagged);
    if (!render || !tagged) return;
    const reference_pointer<ICamera> camera(render->CreateCamera());
    if (camera) camera->SetAltIndex(page);
}

void RenderBase::OnLayerItem(wxCommandEvent& event) {
    bool tagged = false;
    const int layer = TagOf(event, tagged);
    ISceneIterator* scene = render && tagged ? render->GetSceneIterator() : nullptr;
    if (!scene) return;
    // The all and none tags set every layer the iterator counts. A tag of zero or more toggles
    // that one layer; any other negative tag does nothing.
    if (layer == kAllLayers || layer == kNoLayers) {
        const int count = scene->GetLayerCount();
        for (int i = 0; i < count; ++i) scene->SetLayerRendered(i, layer == kAllLayers);
    } else if (layer >= 0) {
        scene->SetLayerRendered(layer, !scene->GetLayerRendered(layer));
    }
}

// ---- Panes and layouts ----

void RenderBase::OnShowToolbar(wxCommandEvent&) {
    // The re-shown toolbar has its buttons set by the current render state before the panes are
    // laid out again.
    GetPaneManager().GetPane("m_toolBar").Show();
    UpdateControls();
    GetPaneManager().Update();
}

void RenderBase::OnShowSettings(wxCommandEvent&) {
    GetPaneManager().GetPane("m_book").Show();
    GetPaneManager().Update();
}

// The default layout is the pane arrangement saved during construction. If the store has none,
// nothing happens.
void RenderBase::OnDefaultLayout(wxCommandEvent&) {
    if (const WindowLayout* layout = LayoutManager::Get().FindLayout(kDefaultLayoutName))
        LoadLayout(layout->description);
}

void RenderBase::OnLoadLayout(wxCommandEvent& event) {
    // An unknown or empty name leaves the panes as they are.
    if (const WindowLayout* layout = LayoutManager::Get().FindLayout(NameTagOf(event))) LoadLayout(layout->description);
}

void RenderBase::OnDeleteLayout(wxCommandEvent& event) {
    const wxString name = NameTagOf(event);
    // An unknown name is dropped without asking.
    if (!LayoutManager::Get().HasLayout(name)) return;
    if (wxMessageBox(_("Are you sure you want to delete?"), _("Delete?"), wxYES_NO, this) == wxYES)
        LayoutManager::Get().RemoveLayout(name);
}

// Asks until a name is given that no layout has and that the store can keep,
// or nothing is given.
void RenderBase::OnSaveLayout(wxCommandEvent&) {
    const wxString caption = _("Layout Name...");
    wxString message = _("Enter a name for the saved layout.");
    LayoutManager& layouts = LayoutManager::Get();
    for (;;) {
        const wxString name = wxGetTextFromUser(message, caption, wxString(), this);
        if (name.empty()) return;
        // The loop ends only on an empty answer or a stored name. A name already in use asks again
        // with a different message.
        if (layouts.HasLayout(name)) {
            message = _("Name exists. Enter a unique name for the saved layout.");
            continue;
        }
        // AddLayout gives null when the store refuses the name, so the user is asked again with
        // the naming rule.
        if (WindowLayout* layout = layouts.AddLayout(name)) {
            layout->description = GetPaneManager().SavePerspective();
            return;
        }
        message = _("That name cannot be stored: use letters, digits, '_', '-' or '.', starting with a letter.");
    }
}

void RenderBase::OnExit(wxCommandEvent&) {
    // Close(false) can be vetoed, so OnClose still asks before closing over a running render.
    Close(false);
}

/*
 * Writes the render's picture files: the single image or animation frame at a render's end, timed
 * saves while it runs, and explicit saves. Begin resets the per-render state, and BeginFrame reads
 * the frame manager's animation data before the end comes. After that, SaveFinishedImage and
 * MakeTimedSave pick the file and route it to SaveImage (8-bit, encoded in memory, then written
 * through FileReplacement) or SaveHdrImage (floats from the buffer). saveProblem holds the reason
 * of the latest attempt; saveFailure, notSaved and framesSaved are read back by the caller.
 */
#include "RenderSaves.h"

#include "FileReplacement.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "OptionsManager.h"
#include "RenderImageFiles.h"
#include "RenderNumbers.h"
#include "SavedPictures.h"
#include "UltraLightImageProcessor.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

using orvelle::iface::IFrameManager;
using orvelle::iface::IRender;

namespace {

// Size in wide characters of the buffer that receives the animation's base file name.
constexpr int kFileNameLength = 1024;

// The one-pixel border takes its colours from a scaled copy's edge.
wxImage Framed(const wxImage& image) {
    // Stretching to two pixels more each way and pasting the original at (1,1) leaves only the
    // outer ring from the stretched copy; for example, 100x50 becomes 102x52.
    wxImage framed = image.Scale(image.GetWidth() + 2, image.GetHeight() + 2, wxIMAGE_QUALITY_NORMAL);
    framed.Paste(image, 1, 1);
    return framed;
}

// The picture in the format its file's extension names, as the toolkit would
// choose it for the file; empty with the problem when it has none or fails.
bool EncodeImage(const wxImage& image, const wxString& file, wxMemoryOutputStream& out, wxString& problem) {
    // Lowercased, so "PNG" and "png" find the same handler.
    const wxString extension = wxFileName(file).GetExt().Lower();
    const wxImageHandler* handler = wxImage::FindHandler(extension, wxBITMAP_TYPE_ANY);
    if (!handler) {
        problem = wxString::Format(_("no picture format is known for the extension \"%s\""), extension);
        return false;
    }
    // The callers report a failure with the file's name; the toolkit's own
    // message would come on top of theirs.
    wxLogNull quiet;
    // Both the handler's save and the memory stream's state must report success.
    if (image.SaveFile(out, handler->GetType()) && out.IsOk()) return true;
    problem = _("the picture could not be encoded");
    return false;
}

} // namespace

RenderSaves::RenderSaves(UltraLightImageProcessor& buffer, Tell tell) : buffer(buffer), tell(std::move(tell)) {}

void RenderSaves::Begin() {
    saveFailure.clear();
    notSaved.clear();
    framesSaved = 0;
    // Resetting the last timed save to a zero span and clearing the wait flag keeps the previous
    // render's timing out of this one.
    frame = Frame();
    lastTimedSave = wxTimeSpan();
    timedSaveWaits = false;
}

void RenderSaves::BeginFrame(IRender* render) {
    // The reset comes first, so a render without an animated frame manager ends with animated
    // false and no base name.
    frame = Frame();
    reference_pointer<IFrameManager> frames(render ? render->GetFrameManager() : nullptr);
    if (!frames || !frames->IsAnimated()) return;
    frame.animated = true;
    wchar_t name[kFileNameLength] = {};
    frames->GetFilename(name, kFileNameLength);
    // The terminator is forced in case GetFilename fills every character without one.
    name[kFileNameLength - 1] = L'\0';
    frame.baseName = wxString(name);
    // The file's number is the count plus the preset; for example, count 3 and preset 10 give
    // frame 13.
    frame.number = frames->GetFrameCount() + frames->GetFramePreset();
    // This capability bit decides whether SaveFrame asks SaveImage for the one-pixel border.
    frame.framed = (frames->GetCapabilities() & orvelle::iface::frame_capability::kFramedImages) != 0;
}

bool RenderSaves::SaveRenderImage(IRender* render, const wxString& file, const wxImage& image) {
    // Float-format files skip the 8-bit image entirely and take their pixels from the buffer.
    if (IsFloatImageFile(file)) return SaveHdrImage(render, file);
    return SaveImage(file, image, false);
}

bool RenderSaves::SaveImage(const wxString& file, const wxImage& image, bool frame) {
    // Cleared so a reason left from an earlier save is never reported for this one.
    saveProblem.clear();
    if (!image.IsOk()) {
        saveProblem = _("there is no picture to save");
        return false;
    }
    wxImage output = frame ? Framed(image) : image;
    // The quality option only matters to handlers that read it, such as JPEG.
    output.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    output.SetOption("Software", "Orvelle Render");
    wxMemoryOutputStream encoded;
    // Encoding into memory first means an encoding failure returns before the file on disk is
    // touched.
    if (!EncodeImage(output, file, encoded, saveProblem)) return false;
    const wxStreamBuffer* bytes = encoded.GetOutputStreamBuffer();
    return FileReplacement::Write(file, bytes->GetBufferStart(), encoded.GetLength(), saveProblem);
}

bool RenderSaves::SaveHdrImage(IRender* render, const wxString& file) {
    saveProblem.clear();
    return buffer.SaveFloatImage(render, file, saveProblem);
}

wxString RenderSaves::DescribeSaveFailure(const wxString& file) const {
    // For example: "Save failed:out.png (the picture could not be encoded)", with no space after
    // the colon.
    return _("Save failed:") + file + " (" + saveProblem + ")";
}

void RenderSaves::MakeTimedSave(IRender* render, wxTimeSpan elapsed, const std::function<wxImage()>& current) {
    const OptionsManager& options = OptionsManager::Get();
    const wxString path = options.GetSaveFileName();
    if (path.empty()) return;
    if (!TimedSaveDue(options.SaveMethod, elapsed, lastTimedSave)) return;
    wxString file = WithDefaultExtension(path);
    // The engine's picture before its first pass is empty: the save waits for the pass, and
    // the earlier file stays as it is meanwhile.
    if (!render->FinishedAPass()) {
        // Only the first wait in a run of waits is logged; the flag is cleared again once a pass
        // has finished.
        if (!timedSaveWaits)
            wxLogMessage(_("The timed save to %s waits for the render's first pass; the earlier file is kept."), file);
        timedSaveWaits = true;
        return;
    }
    timedSaveWaits = false;
    // The time is recorded before saving, so a failed timed save is not retried until the next one
    // is due.
    lastTimedSave = elapsed;
    // With save method 4 the file name goes through FirstFreeNumberedName, while the
    // saved-pictures list still records the unnumbered name.
    if (options.SaveMethod == 4) file = FirstFreeNumberedName(file);
    // The picture is fetched only after every check has passed, so skipped saves cost no
    // conversion.
    const wxImage image = current();
    SavedPictures::Get().Remember(SavedPictures::kAutomatic, WithDefaultExtension(path));
    if (SaveRenderImage(render, file, image)) return;
    // The failure is logged and kept in saveFailure, but unlike a single image's failure it is not
    // told to the status line.
    wxLogError(_("The timed save to %s failed (%s)."), file, saveProblem);
    saveFailure = DescribeSaveFailure(file);
}

bool RenderSaves::SavesPicture() const {
    const OptionsManager& options = OptionsManager::Get();
    // An animated frame always saves; otherwise a save method other than 0 and a non-empty file
    // name are both needed.
    return frame.animated || (options.SaveMethod != 0 && !options.GetSaveFileName().empty());
}

void RenderSaves::StartFailed() {
    if (!SavesPicture()) return;
    // The earlier file stays as it is.
    notSaved = _("Nothing saved: the render failed to start.");
    // An animation with frames saved is told where it ended instead.
    if (framesSaved == 0) wxLogMessage("%s", notSaved);
}

void RenderSaves::SaveFinishedImage(IRender* render, const wxImage& image, bool converted, const wxString& whyNot) {
    // When no picture would be saved, whyNot is ignored; the calls below then return without
    // writing anything.
    if (SavesPicture() && !whyNot.empty()) {
        // The earlier file stays as it is. An animation with frames saved is told where it ended instead.
        notSaved = whyNot;
        if (framesSaved == 0) wxLogMessage("%s", whyNot);
        return;
    }
    if (frame.animated) {
        // An animation frame whose 8-bit picture was not converted writes nothing, even for a
        // float-format file.
        if (converted) SaveFrame(render, image);
    } else {
        SaveSingleImage(render, image, converted);
    }
}

void RenderSaves::SaveSingleImage(IRender* render, const wxImage& image, bool converted) {
    const OptionsManager& options = OptionsManager::Get();
    const wxString path = options.GetSaveFileName();
    // These are the same conditions as the non-animated half of SavesPicture.
    if (options.SaveMethod == 0 || path.empty()) return;
    wxString file = WithDefaultExtension(path);
    if (options.SaveMethod == 4) file = FirstFreeNumberedName(file);
    SavedPictures::Get().Remember(SavedPictures::kAutomatic, WithDefaultExtension(path));
    bool saved = false;
    // A float file is saved whether or not the 8-bit picture was converted. An unconverted 8-bit
    // save returns silently and leaves saveFailure unchanged.
    if (IsFloatImageFile(file))
        saved = SaveHdrImage(render, file);
    else if (converted)
        saved = SaveImage(file, image, false);
    else
        return;
    if (saved) {
        saveFailure.clear();
        // The status line shows the name as set in the options, not a numbered name chosen for
        // method 4.
        tell(_("Saved to:") + path);
    } else {
        saveFailure = DescribeSaveFailure(file);
        tell(saveFailure);
        wxLogError(_("The render image could not be saved to %s (%s)."), file, saveProblem);
    }
}

void RenderSaves::SaveFrame(IRender* render, const wxImage& image) {
    // The base name is empty when the frame manager gave none in BeginFrame.
    if (frame.baseName.empty()) {
        wxLogError(_("The animation has no base file name; the frame was not saved."));
        return;
    }
    const wxString file = FrameFileName(frame.baseName, frame.number);
    SavedPictures::Get().Remember(SavedPictures::kAutomatic, WithDefaultExtension(frame.baseName));
    const bool saved = IsFloatImageFile(file) ? SaveHdrImage(render, file) : SaveImage(file, image, frame.framed);
    if (saved) {
        // Only successful frames are counted; StartFailed and SaveFinishedImage stay quiet once
        // this count is above zero.
        ++framesSaved;
        // The frame manager is fetched again here; without one the notice is skipped, but the
        // frame still counts as saved.
        reference_pointer<IFrameManager> frames(render->GetFrameManager());
        if (frames) frames->OnFrameSaved(file.wc_str());
    } else {
        // A frame's failure is logged and kept but not told to the status line.
        saveFailure = DescribeSaveFailure(file);
        wxLogError(_("The animation frame could not be saved to %s (%s)."), file, saveProblem);
    }
}

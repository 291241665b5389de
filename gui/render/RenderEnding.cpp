#include "RenderEnding.h"

#include "IRender.h"
#include "RenderEnd.h"
#include "WordedTexts.h"
#include "ovMessageDialog.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Why the engine could not read a file, in words; empty where it did not say.
wxString Why(const orvelle::iface::RenderEnd::UnreadFile& file) {
    return file.why ? WordedText({*file.why, {}}) : wxString();
}

// "2 textures could not be read (Oak Floor: it is cut short, Fabric: it is not a picture)": a texture the build
// wrote for a material goes by the material's name, any other file by its own, each with why where the engine said.
// The count is never 0, so the English singular is the French one too.
wxString UnreadInFewWords(const std::vector<orvelle::iface::RenderEnd::UnreadFile>& files) {
    constexpr size_t kNamed = 3;
    bool allTextures = true;
    wxString names;
    for (size_t i = 0; i < files.size(); ++i) {
        wxString name = files[i].material;
        if (name.empty()) {
            allTextures = false;
            name = wxFileName(files[i].path).GetFullName();
        }
        if (const wxString why = Why(files[i]); !why.empty()) name = wxString::Format(_("%s: %s"), name, why);
        if (i < kNamed) names += (i ? ", " : "") + name;
    }
    if (files.size() > kNamed) names += ", ...";
    const int count = static_cast<int>(files.size());
    if (allTextures)
        return wxString::Format(
            count == 1 ? _("%d texture could not be read (%s)") : _("%d textures could not be read (%s)"), count,
            names);
    return wxString::Format(count == 1 ? _("%d file could not be read (%s)") : _("%d files could not be read (%s)"),
                            count, names);
}

// What went wrong at the end, a line each: the error that ended the render, the files the engine could not read.
wxString EndProblems(const orvelle::iface::RenderEnd& end) {
    wxString text;
    if (!end.engineError.empty())
        text = wxString::Format(_("The render ended with an error: %s."), wxString(end.engineError));
    for (const orvelle::iface::RenderEnd::UnreadFile& file : end.unread) {
        const wxString why = Why(file);
        text += (text.empty() ? "" : "\n") +
                (why.empty() ? wxString::Format(
                                   _("The file \"%s\" could not be read: what uses it is missing from the picture."),
                                   wxString(file.path))
                             : wxString::Format(_("The file \"%s\" could not be read (%s): what uses it is missing "
                                                  "from the picture."),
                                                wxString(file.path), why));
    }
    return text;
}

// Why the render had errors in a few words: a render left without its picture by what cost it in the engine's own
// words, whatever its start told before; else the first thing its start told, the engine's error, the files it could
// not read.
wxString EndReason(const orvelle::iface::RenderEnd& end) {
    if (end.PictureLost()) return wxString(end.engineError);
    if (!end.startTold.empty()) return InFewWords(WordedText(end.startTold.front()));
    if (!end.engineError.empty()) return wxString(end.engineError);
    if (!end.unread.empty()) return UnreadInFewWords(end.unread);
    return wxString();
}

} // namespace

void RenderEnding::Begin() {
    endReason.clear();
    failingFrames.clear();
    frameReason.clear();
    endBox.clear();
    cutFrame = 0;
    cutWhy.clear();
    cutFramesSaved = 0;
    hadErrors = false;
    pictureLost = false;
    endedByStop = false;
}

bool RenderEnding::Take(const orvelle::iface::RenderEnd& end) {
    pictureLost = end.PictureLost();
    frameReason = EndReason(end);
    const auto inFrame = [&end](const wxString& text) {
        return end.frame > 0 ? wxString::Format(_("frame %d: %s"), end.frame, text) : text;
    };
    if (end.HadErrors()) {
        hadErrors = true;
        // The first reason is the first thing that went wrong; the frames that had errors are each named.
        if (endReason.empty()) endReason = frameReason;
        if (end.frame > 0) failingFrames.push_back(end.frame);
    }
    const wxString told = EndProblems(end);
    // A box the start showed counts as the one box.
    if (pictureLost && end.startTold.empty()) endBox = inFrame(told);
    if (!told.empty()) wxLogError("%s", inFrame(told));
    return pictureLost;
}

wxString RenderEnding::Reason() const {
    if (failingFrames.empty() || endReason.empty()) return endReason;
    if (failingFrames.size() == 1) return wxString::Format(_("frame %d: %s"), failingFrames.front(), endReason);
    wxString frames;
    for (const int frame : failingFrames) frames += (frames.empty() ? "" : ", ") + wxString::Format("%d", frame);
    return wxString::Format(_("frames %s, the first: %s"), frames, endReason);
}

// Only a picture the render or frame made replaces an earlier file; problems it had on the
// way do not keep the picture from being saved.
wxString RenderEnding::WhyNotSaved(orvelle::iface::IRender& render, bool reported) const {
    if (reported && pictureLost) return _("Nothing saved: an error ended the render before it made a picture.");
    // A pass the engine finished is a picture, whether or not its end has reported yet: on a machine busy enough,
    // a stopped render's end outlasts the window's wait for it (the engine's share alone would count the tiles of a
    // first pass still under way).
    if (!render.FinishedAPass()) return _("Nothing saved: the render stopped before its first pass ended.");
    return wxString();
}

void RenderEnding::TellWhyNoPicture() {
    if (endBox.empty()) return;
    const wxString text = endBox;
    endBox.clear();
    ovMessageDialog box(nullptr, wxID_ANY, _("Render failed..."), text, wxOK);
    box.ShowModal();
}

wxString RenderEnding::Text(const wxString& elapsed) const {
    if (hadErrors && !endReason.empty())
        return wxString::Format(endedByStop ? _("Render Stopped, with errors: %s  [Elapsed: %s]")
                                            : _("Render had errors: %s  [Elapsed: %s]"),
                                Reason(), elapsed);
    if (hadErrors) return _("Render had errors  [Elapsed: ") + elapsed + "]";
    return (endedByStop ? _("Render Stopped  [Elapsed: ") : _("Complete!  [Elapsed: ")) + elapsed + "]";
}

void RenderEnding::CutAnimation(int frame, const wxString& why, int framesSaved) {
    cutFrame = frame;
    cutWhy = why;
    cutFramesSaved = framesSaved;
}

// The frames saved before stay: "Nothing saved" would tell the user otherwise.
wxString RenderEnding::CutText(const wxString& elapsed) const {
    return wxString::Format(_("Ended at frame %d: %s. Frames saved: %d.  [Elapsed: %s]"), cutFrame, cutWhy,
                            cutFramesSaved, elapsed);
}

wxString RenderEnding::Status(const wxString& elapsed, const wxString& saveFailure, const wxString& notSaved) const {
    if (!saveFailure.empty()) return saveFailure;
    if (cutFrame > 0) return CutText(elapsed);
    if (notSaved.empty()) return Text(elapsed);
    // The reason comes first, the status line being short.
    if (hadErrors && !endReason.empty())
        return wxString::Format(endedByStop ? _("Render Stopped, with errors: %s. Nothing saved.  [Elapsed: %s]")
                                            : _("Render had errors: %s. Nothing saved.  [Elapsed: %s]"),
                                Reason(), elapsed);
    return Text(elapsed) + "  " + notSaved;
}

void RenderEnding::Log(bool completed, const wxString& elapsed) const {
    if (cutFrame > 0)
        wxLogMessage("%s", CutText(elapsed));
    else if (hadErrors)
        wxLogMessage("%s%s]", _("Render had errors  [Elapsed: "), elapsed);
    else
        wxLogMessage("%s%s]", completed ? _("Render Complete  [Elapsed: ") : _("Render Stopped  [Elapsed: "), elapsed);
}

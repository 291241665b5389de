#include "RenderEnding.h"

#include "ExtensionTexts.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "ovMessageDialog.h"
#include "reference_data.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace {

constexpr int kEndReportLength = 8192;
constexpr int kEndReasonLength = 512;

} // namespace

void RenderEnding::Begin() {
    endReason.clear();
    frameReason.clear();
    endBox.clear();
    cutFrame = 0;
    cutWhy.clear();
    cutFramesSaved = 0;
    hadErrors = false;
    pictureLost = false;
    endedByStop = false;
}

bool RenderEnding::TakeReport(orvelle::iface::IRender& render) {
    wchar_t problems[kEndReportLength] = {};
    hadErrors = render.GetEndReport(problems, kEndReportLength) || hadErrors;
    problems[kEndReportLength - 1] = L'\0';
    wchar_t reason[kEndReasonLength] = {};
    pictureLost = render.GetEndReason(reason, kEndReasonLength);
    reason[kEndReasonLength - 1] = L'\0';
    // An animation's problem names its frame, numbered as the progress names it.
    int frame = 0;
    if (const reference_pointer<orvelle::iface::IFrameManager> frames(render.GetFrameManager());
        frames && frames->IsAnimated())
        frame = frames->GetFrameCount() + 1;
    const auto inFrame = [frame](const wxString& text) {
        return frame > 0 ? wxString::Format(_("frame %d: %s"), frame, text) : text;
    };
    // The render object's words, in the user's language where they are the add-on's own.
    const wxString why = ExtensionTextInUserLanguage(wxString(reason));
    const wxString told = ExtensionTextInUserLanguage(wxString(problems));
    // The first frame's reason is the first thing that went wrong.
    if (hadErrors && endReason.empty() && !why.empty()) endReason = inFrame(why);
    // "Ended at frame N: ..." names the frame itself.
    frameReason = why;
    // A box the start showed counts as the one box.
    if (pictureLost && !render.ErrorsToldAtStart()) endBox = inFrame(told.empty() ? why : told);
    if (!told.empty()) wxLogError("%s", inFrame(told));
    return pictureLost;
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

wxString RenderEnding::Text(const wxString& elapsed, bool errorsKnown) const {
    const bool errors = hadErrors || errorsKnown;
    if (errors && !endReason.empty())
        return wxString::Format(_("Render had errors: %s  [Elapsed: %s]"), endReason, elapsed);
    if (errors) return _("Render had errors  [Elapsed: ") + elapsed + "]";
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
    if (notSaved.empty()) return Text(elapsed, false);
    // The reason comes first, the status line being short.
    if (hadErrors && !endReason.empty())
        return wxString::Format(_("Render had errors: %s. Nothing saved.  [Elapsed: %s]"), endReason, elapsed);
    return Text(elapsed, false) + "  " + notSaved;
}

void RenderEnding::Log(bool completed, const wxString& elapsed) const {
    if (cutFrame > 0)
        wxLogMessage("%s", CutText(elapsed));
    else if (hadErrors)
        wxLogMessage("%s%s]", _("Render had errors  [Elapsed: "), elapsed);
    else
        wxLogMessage("%s%s]", completed ? _("Render Complete  [Elapsed: ") : _("Render Stopped  [Elapsed: "), elapsed);
}

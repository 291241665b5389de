#pragma once
// How a final render ended, as the render manager tells it: the record the render object
// fills at the end of each render or frame (what ended it, its errors, what its start told,
// whether an error cost the picture), the one box for a render left without its picture, and
// the texts of the end for the status line and the log.

#include <wx/string.h>

#include <vector>

namespace orvelle::iface {
class IRender;
struct RenderEnd;
} // namespace orvelle::iface

class RenderEnding {
public:
    // A new render: nothing of the last one's end is told again.
    void Begin();
    // The end of a render or frame, read once: tells what went wrong; true when an error
    // ended it before it made its picture, which ends an animation too.
    bool Take(const orvelle::iface::RenderEnd& end);
    // Why the render or frame that just ended had errors, in a few words; empty when it had none.
    wxString FrameReason() const { return frameReason; }
    // An animation ends at a frame that made no picture (1 for the first), `why` in a few
    // words, with `framesSaved` frames saved before it: the end says so instead of the rest.
    void CutAnimation(int frame, const wxString& why, int framesSaved);
    bool IsCut() const { return cutFrame > 0; }
    // Why the picture of the render or frame that just ended must not replace an earlier file;
    // empty when it may. `reported`: the engine told its end.
    wxString WhyNotSaved(orvelle::iface::IRender& render, bool reported) const;
    // The render ended by a stop, not by its last pass.
    void SetStopped(bool stopped) { endedByStop = stopped; }
    // The model goes: its render's end is for the log, not for a box.
    void ForgetBox() { endBox.clear(); }
    // One box, only for a render whose errors left it without a picture and were not told in a box yet.
    void TellWhyNoPicture();
    bool HadErrors() const { return hadErrors; }

    // The end of the render as the status line says it.
    wxString Text(const wxString& elapsed) const;
    // The status line at the end, given what became of the picture: the failed save as it was
    // told, then where an animation was cut, or why nothing was saved, outweighs the rest.
    wxString Status(const wxString& elapsed, const wxString& saveFailure, const wxString& notSaved) const;
    // The log's line at the end.
    void Log(bool completed, const wxString& elapsed) const;

private:
    wxString CutText(const wxString& elapsed) const;
    // The first reason with the frames that had errors: "frame 2: ...".
    wxString Reason() const;

    wxString endReason;
    std::vector<int> failingFrames;
    wxString frameReason;
    wxString endBox;
    int cutFrame = 0;
    wxString cutWhy;
    int cutFramesSaved = 0;
    bool hadErrors = false;
    bool pictureLost = false;
    bool endedByStop = false;
};

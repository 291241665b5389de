#pragma once
// The files a final render writes without the user: its picture when it ends, each
// animation frame, the timed saves while it runs; and the picture saves the render window
// asks for. Part of the render manager, which lends it the render object and shows the
// texts it gives on the render's status line.

#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>

namespace orvelle::iface {
class IFrameManager;
class IRender;
} // namespace orvelle::iface
class UltraLightImageProcessor;

class RenderSaves {
public:
    using Tell = std::function<void(const wxString&)>;

    // The float images come from the buffer; `tell` puts a text on the status line.
    RenderSaves(UltraLightImageProcessor& buffer, Tell tell);

    // A new render: the last one's saves are forgotten.
    void Begin();
    // A render or frame starts: what its end writes is read now, from the model it renders, which the host may
    // have closed by the time the end comes.
    void BeginFrame(orvelle::iface::IRender* render);

    // HDR and EXR get the float image, the rest the 8-bit one.
    bool SaveRenderImage(orvelle::iface::IRender* render, const wxString& file, const wxImage& image);
    // With frame set, a one-pixel border is added.
    bool SaveImage(const wxString& file, const wxImage& image, bool frame);
    // Without a render, the floats the buffer keeps.
    bool SaveHdrImage(orvelle::iface::IRender* render, const wxString& file);
    // Why the last of the saves above failed, in the user's words.
    wxString GetSaveProblem() const { return saveProblem; }

    // While the render runs, `elapsed` into it: the timed save when one is due and the engine
    // finished a pass, of the picture `current` fetches.
    void MakeTimedSave(orvelle::iface::IRender* render, wxTimeSpan elapsed, const std::function<wxImage()>& current);
    // The render's end writes a file: an animation's frame, or the user's automatic save.
    bool SavesPicture() const;
    // At the end of the render or frame begun last; saves nothing when `whyNot` says why.
    void SaveFinishedImage(orvelle::iface::IRender* render, const wxImage& image, bool converted,
                           const wxString& whyNot);
    // A start that failed replaced no file: says so when one was to be written.
    void StartFailed();

    // The last save of this render that failed, as the status line says it.
    wxString Failure() const { return saveFailure; }
    // Why this render left the earlier file as it was; empty when it did not.
    wxString NotSaved() const { return notSaved; }
    // The animation frames this render saved so far.
    int FramesSaved() const { return framesSaved; }

private:
    // The frame of an animation as its start found it.
    struct Frame {
        bool animated = false;
        wxString baseName;
        // Its file's number.
        int number = 0;
        bool framed = false;
    };

    void SaveSingleImage(orvelle::iface::IRender* render, const wxImage& image, bool converted);
    void SaveFrame(orvelle::iface::IRender* render, const wxImage& image);
    wxString DescribeSaveFailure(const wxString& file) const;

    UltraLightImageProcessor& buffer;
    Tell tell;
    wxString saveProblem;
    wxString saveFailure;
    wxString notSaved;
    int framesSaved = 0;
    Frame frame;
    wxTimeSpan lastTimedSave;
    // A timed save came due before the engine finished a pass: it is made once one is.
    bool timedSaveWaits = false;
};

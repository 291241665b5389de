#pragma once
// Stands for the host's main window so the GUI's windows can have it as their
// parent. It wraps the host's native window without owning it: destroying this
// object never destroys the host's window.

#include <wx/nativewin.h>

class SketchyWindow : public wxNativeContainerWindow {
public:
    explicit SketchyWindow(wxNativeContainerWindowHandle host);
    ~SketchyWindow() override;

    // The host's own native window.
    wxNativeContainerWindowHandle GetHostHandle() const { return host_; }

    // The host window's title. The toolkit's own answer for a foreign window
    // is an assertion, and its focus code asks whenever the host window takes
    // the focus back (an assertion dialog then blocks the host).
    wxString GetTitle() const override;

private:
    wxNativeContainerWindowHandle host_;
};

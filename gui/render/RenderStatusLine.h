#pragma once
// The render window's status line. A changed field is painted with the window's
// next paint instead of at once: a refresh sets "Updating Image..." and clears it
// again within one handler, and painting each change at once repainted the window
// twice more each refresh for a text the next paint replaces anyway.

#include <wx/statusbr.h>

#include <vector>

class RenderStatusLine : public wxStatusBar {
public:
    RenderStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

    // Holds the line's paints while it lives; at its end only the fields whose
    // text differs from their text at its start are painted again. A text set
    // and taken back within it (a refresh's "Updating Image...") would only have
    // been painted over by the same text, and the status line's paint beside the
    // picture's made the display server copy the whole window's height.
    class Batch {
    public:
        explicit Batch(RenderStatusLine& line);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RenderStatusLine& line;
    };

protected:
    void DoUpdateStatusText(int field) override;

private:
    void RefreshField(int field);

    int held = 0;
    std::vector<wxString> before; // each field's text when the outermost batch began
};

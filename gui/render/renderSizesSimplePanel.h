#pragma once
// The rendered image's size: width and height with an aspect lock that keeps
// them in proportion while the user types, the host viewport's size at one
// click, the fit-to-view switch, and the size the engine will really render.
// Each change goes to a camera of the bound render object as one undo step.

#include "ovPanel.h"
#include "reference_data.h"

#include <wx/bitmap.h>

class Int32Spinner;
class wxBitmapButton;
class wxCheckBox;
class wxStaticText;

namespace orvelle::iface {
class IRender;
class ISketchupContext;
} // namespace orvelle::iface

class renderSizesSimplePanel : public ovPanel {
public:
    renderSizesSimplePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~renderSizesSimplePanel() override;

    // Neither is counted by the caller; a null render unbinds.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    void UpdateActualSize();

    void OnEnterWindow(wxMouseEvent& event) override;

    Int32Spinner* GetWidth() const { return width; }
    Int32Spinner* GetHeight() const { return height; }
    wxBitmapButton* GetLockButton() const { return lockButton; }
    wxBitmapButton* GetFullViewButton() const { return fullViewButton; }
    wxCheckBox* GetFitBox() const { return fitBox; }
    wxStaticText* GetActualSize() const { return actualSize; }
    bool IsLocked() const { return locked; }
    double GetAspectRatio() const { return aspectRatio; }

private:
    void OnLock(wxCommandEvent& event);
    void OnFullView(wxCommandEvent& event);
    void OnFit(wxCommandEvent& event);
    void OnWidth(wxCommandEvent& event);
    void OnHeight(wxCommandEvent& event);
    bool Ready() const;
    // Runs the writes to the render's camera as one undo step named `label`; nothing without a camera.
    template <class Write>
    void Edit(const char* label, Write write);
    // Shows a value in a spinner without taking it as the user's edit.
    void ShowValue(Int32Spinner* spinner, int value);

    Int32Spinner* width = nullptr;
    Int32Spinner* height = nullptr;
    wxBitmapButton* lockButton = nullptr;
    wxBitmapButton* fullViewButton = nullptr;
    wxCheckBox* fitBox = nullptr;
    wxStaticText* actualSize = nullptr;
    bool locked = true;
    double aspectRatio = 1.0;
    reference_pointer<orvelle::iface::IRender> render;
    orvelle::iface::ISketchupContext* context = nullptr;
    wxBitmap lockedPicture;
    wxBitmap unlockedPicture;
    bool busy = false;
};

#pragma once
// The light editor's page of a projector light: the size of the projected
// rectangle at one metre, with an optional lock of its aspect ratio, and the
// projected image, to whose proportions the rectangle is fitted.

#include "ILight.h"
#include "PathProblems.h"
#include "ovPanel.h"

#include <wx/bitmap.h>

#include <memory>

class EditEnd;
class Spinner;
class wxBitmapButton;
class wxButton;
class wxTextCtrl;

namespace orvelle::iface {
class IProjectorLight;
class ISketchupContext;
} // namespace orvelle::iface

class ovLightProjector : public ovPanel {
public:
    ovLightProjector(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name);
    ~ovLightProjector() override;

    // Shows the projector part's size and image, 0, 0 and no image for a light
    // without one; writes nothing back. What is still being typed goes first
    // into the light it was typed for.
    void SetLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);
    // Makes the rectangle the largest one of the image's proportions inside
    // the current one; an image that cannot be measured changes no size.
    void FitToImage(const wxString& path);
    // The size the picture's header gives, its pixels left undecoded; false when no
    // such file exists or its header is not one the picture check takes.
    static bool ReadImageSize(const wxString& path, int& width, int& height);

    Spinner* GetWidthSpinner() const { return width; }
    Spinner* GetHeightSpinner() const { return height; }
    wxTextCtrl* GetImageField() const { return imageField; }
    wxButton* GetTextureButton() const { return textureButton; }
    wxButton* GetRemoveButton() const { return removeButton; }
    wxBitmapButton* GetLockButton() const { return lockButton; }
    bool IsAspectLocked() const { return aspectLock; }
    float GetAspectRatio() const { return aspectRatio; }

private:
    void OnWidth(wxCommandEvent& event);
    void OnHeight(wxCommandEvent& event);
    void OnLock(wxCommandEvent& event);
    void OnTexture(wxCommandEvent& event);
    // A typed image path, once its typing ends: a path naming no picture is told
    // and changes nothing; a picture taken, typed or browsed to, takes the telling back.
    void TakeTypedImage();
    void ShowImageInUse();
    void OnRemove(wxCommandEvent& event);
    orvelle::iface::IProjectorLight* Projector() const;
    // Stores the image, pairs it with a black light colour and fits to it.
    void UseImage(orvelle::iface::IProjectorLight* projector, const wxString& path);
    // width / height, or 0 when the height gives no ratio.
    static float RatioOf(float w, float h);

    reference_pointer<orvelle::iface::ILight> light;
    orvelle::iface::ISketchupContext* context = nullptr;
    Spinner* width;
    Spinner* height;
    wxTextCtrl* imageField;
    std::unique_ptr<EditEnd> imageTyping;
    // The refused path the status line tells.
    ToldPathProblem told;
    wxButton* textureButton;
    wxButton* removeButton;
    wxBitmapButton* lockButton;
    wxBitmap lockedBitmap;
    wxBitmap unlockedBitmap;
    bool aspectLock = true;
    float aspectRatio = 0.0f;
    // While set, the size handlers do nothing: the page itself is setting the spinners.
    bool loading = true;
};

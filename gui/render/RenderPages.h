#pragma once
// The render window's four settings pages, made in this one place. A page
// whose class is not part of this build is stood in for by a panel that says
// so, and the log names it: the notebook never shows a silent blank.

#include <wx/string.h>

#include <vector>

namespace orvelle::iface {
class IRender;
class ISketchupContext;
} // namespace orvelle::iface
class wxAuiNotebook;
class wxWindow;

class RenderPages {
public:
    // The pages are made on the parent; AddTo moves them into the notebook.
    explicit RenderPages(wxWindow* parent);

    // "Render", "Camera", "Advanced" and "Animation", in this order, none selected.
    void AddTo(wxAuiNotebook* notebook) const;
    // Each page in the order render, camera, advanced, animation.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    // The settings that only change between renders; the camera page's tone
    // map stays usable.
    void EnableSettings(bool enable);

    wxWindow* GetRenderPage() const { return renderPage; }
    wxWindow* GetCameraPage() const { return cameraPage; }
    wxWindow* GetAdvancedPage() const { return advancedPage; }
    wxWindow* GetAnimationPage() const { return animationPage; }
    // The class names of the pages stood in for.
    const std::vector<wxString>& GetMissingPages() const { return missing; }

private:
    wxWindow* StandIn(wxWindow* parent, const wxString& label, const wxString& className);

    wxWindow* renderPage = nullptr;
    wxWindow* cameraPage = nullptr;
    wxWindow* advancedPage = nullptr;
    wxWindow* animationPage = nullptr;
    std::vector<wxString> missing;
};

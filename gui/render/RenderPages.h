#pragma once
// The render window's four settings pages, made and bound in this one place.

namespace orvelle::iface {
class IRender;
class ISketchupContext;
} // namespace orvelle::iface
class renderAdvancedPanel;
class renderAnimationPanel;
class renderCameraPanel;
class renderPresetPanel;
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

    renderPresetPanel* GetRenderPage() const { return renderPage; }
    renderCameraPanel* GetCameraPage() const { return cameraPage; }
    renderAdvancedPanel* GetAdvancedPage() const { return advancedPage; }
    renderAnimationPanel* GetAnimationPage() const { return animationPage; }

private:
    renderPresetPanel* renderPage;
    renderCameraPanel* cameraPage;
    renderAdvancedPanel* advancedPage;
    renderAnimationPanel* animationPage;
};

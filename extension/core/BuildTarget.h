#pragma once
// What a scene build asks of the render object it builds for: the model and its
// material library, the model's render settings and frames, the render settings and
// cameras written to the engine, and the render log. The render object makes its
// builds and outlives each of them.

namespace orvelle {
class Camera;
class ModelContext;
namespace iface {
class IFrameManager;
class ILibrary;
struct ExtensionText;
} // namespace iface

class BuildTarget {
public:
    virtual ModelContext* GetContext() const = 0;
    virtual iface::ILibrary* GetLibrary() = 0;
    virtual iface::IFrameManager* GetFrameManager() = 0;
    // The export method and update method of the model's render settings
    // (export_method, update_method in RenderNumbers.h).
    virtual int GetExport() = 0;
    virtual int GetContent() = 0;
    // The render settings of the model's preset with `threads` threads; false when the
    // engine refused part of them (told).
    virtual bool ApplyRenderSettings(int threads) = 0;
    // The view camera and the page cameras; false when the engine refused them. Throws when
    // the engine will not render through the chosen camera at the render size. With
    // `fromView`, the view is rendered whichever page is chosen.
    virtual bool SetupCameras(Camera& camera, bool fromView) = 0;
    // A line of the GUI's render log, as it is.
    virtual void LogLine(const wchar_t* line) = 0;
    // A text of the list for the user; kind is a message_kind (RenderNumbers.h).
    virtual void Tell(const iface::ExtensionText& text, int kind) = 0;

protected:
    ~BuildTarget() = default;
};

} // namespace orvelle

#pragma once
// The render camera settings of a model ("KT_Cam" on the model) and the engine camera of
// the host's current view. A new object serves every use; the caller takes the reference.
// Every settings operation reaches the host, so each runs under FromGui: the one-line
// ones through the guarded readers and writers below, the others on their own.

#include "ModelSettings.h"
#include "ICamera.h"
#include "Markable.h"
#include "ToolValue.h"

#include <string>

namespace orvelle {

class Camera : public iface::ICamera, public Markable {
public:
    Camera(VALUE model, iface::IMarkList* owner);
    ~Camera() override;

    bool GetFixedAspect() override;
    void SetFixedAspect(bool fixed) override;
    int GetRenderWidth() override;
    void SetRenderWidth(int width) override;
    int GetRenderHeight() override;
    void SetRenderHeight(int height) override;
    int GetViewportWidth() override;
    int GetViewportHeight() override;
    int GetProjection() override;
    void SetProjection(int projection) override;
    int GetFNumber() override;
    void SetFNumber(int index) override;
    float GetFocalLength() override;
    void SetFocalLength(float millimetres) override;
    int GetAltIndex() override;
    void SetAltIndex(int index) override;
    iface::IImageProcessing* GetImageProcessing() override;

    // Adds the engine camera of the host's current view; its index, or -1 (also when a
    // setting could not be read).
    int Export(int width, int height);
    // Writes the engine's simple tone mapping from the tone-map settings; it leaves the
    // filter's "Enabled" to the caller. True when every read and write succeeded.
    bool ExportToneMapping();

private:
    // The stored value, or `fallback` when none is stored or the host failed.
    // Writes a changed render width or height and redraws a view that follows it.
    void SetRenderSize(const char* key, int size);
    int StoredSize(const char* key);
    int ViewportSize(ID dimension) const;
    void WriteFocalLength(float millimetres);
    // The host's current camera, held in `out`.
    void HostCamera(SmartRubyPointer& out) const;
    VALUE Model() const { return model_->Get(); }
    void RedrawWhenFree();
    int WriteViewCamera(int width, int height);
    bool WriteToneMapping();

    reference_pointer<ui::ToolValue> model_;
    reference_pointer<ModelSettings> settings_;
};

// The engine's name of a tone-map method; any other value is "Simple".
const wchar_t* ToneMappingMethodName(int method);

// `base`, or `base` with the smallest number from 2 up appended that no engine camera
// is named yet.
std::string UniqueCameraName(const std::string& base);

// The focal length that keeps the view's framing when the render's aspect differs from
// the viewport's; unchanged with a fixed aspect or a size of 0.
float AspectCorrectedFocalLength(iface::ICamera& settings, int width, int height, float focalLength);

// Writes "Projection" under the engine camera and, for a parallel one, its film height.
bool WriteProjection(int camera, int projection, float focalLength);

} // namespace orvelle

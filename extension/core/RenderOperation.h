#pragma once
// One build of the engine scene before a render starts or the scene is exported. The
// model's update method ("content" of "KT_Render") decides how much of the previous
// engine scene is kept; the render object's rebuild flag makes a new scene whatever
// it says.
// The scene gets the render settings, the view and page cameras, the model's geometry
// and lights by the geometry walk, the environment with the sun, and the tone mapping.

#include "reference_data.h"

namespace orvelle {
class Render;

namespace iface {
class ICamera;
class ISketchupContext;
} // namespace iface

class RenderOperation : public reference_data {
public:
    // `render` (not counted) makes the operation and outlives it.
    RenderOperation(Render& render, bool rebuild, int mode, int threads)
        : render_(render), rebuild_(rebuild), mode_(mode), threads_(threads) {}

    // Removes every engine camera, and with `alsoLights` every light.
    virtual void RemoveCameras(bool alsoLights);
    virtual bool NewScene();
    virtual bool ResetCaches();
    virtual bool SetToneMapping(iface::ICamera* camera);
    // Base: empties the resource collection.
    virtual bool Build(iface::ISketchupContext* context);

    // Build with its report to the GUI: the processing time, or the failure. An
    // exception from the build passes to the caller.
    bool BuildTimed(iface::ISketchupContext* context);

protected:
    // The model's geometry by the render object's export method, the host selection
    // alone when the mode asks for it; an unknown method exports none.
    bool ExportGeometry();

    Render& render_;
    bool rebuild_;
    int mode_;
    int threads_;
};

// The build of one image.
class LegacySingleRender : public RenderOperation {
public:
    using RenderOperation::RenderOperation;
    bool Build(iface::ISketchupContext* context) override;
};

} // namespace orvelle

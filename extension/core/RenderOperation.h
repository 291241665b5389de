#pragma once
// One build of the engine scene before a render starts or the scene is exported. The
// model's update method ("content" of "KT_Render") decides how much of the previous
// engine scene is kept; the render object's rebuild flag makes a new scene whatever
// it says.
// The scene gets the render settings, the view and page cameras, the model's geometry
// and lights by the geometry walk, the environment with the sun, and the tone mapping.

#include "reference_data.h"
#include "theaDefModel.h"

#include <ruby.h>

namespace orvelle {
class Render;

namespace ruby {
class rubyModel;
class rubyDefModel;
} // namespace ruby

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
    Render& render_;
    bool rebuild_;
    int mode_;
    int threads_;
};

// The operations whose builds read the host model through the geometry walk.
class LegacyRenderOperation : public RenderOperation {
public:
    using RenderOperation::RenderOperation;

    // A new flat model of the model's entities, or of its selection, walked with the
    // render object's material library; lights met are sent at once. The holder keeps
    // the one reference, so a host error during the walk frees the model.
    reference_pointer<ruby::rubyModel> BuildFlatModel(Render& render, VALUE model, bool selectionOnly);
    // The instanced export's root: a new definition model of the top level.
    reference_pointer<ruby::rubyDefModel> BuildRootDefinition(Render& render, VALUE model, bool selectionOnly);
    // One definition model for every definition with a visible instance.
    thea::DefinitionModels CollectDefinitions(Render& render, VALUE model);
    void ExportLight(VALUE entity, VALUE parentTransformation);
    void ExportLightsIn(VALUE entities, VALUE transformation);
    // Every light of the model, whatever the selection; always true.
    bool ExportLights(VALUE model);
    // The export methods: walk, snapshot the materials, upload. Flat answers whether
    // both sides uploaded; instanced always answers true.
    bool ExportFlat(Render& render, VALUE model, bool selectionOnly);
    bool ExportInstanced(Render& render, VALUE model, bool selectionOnly);

protected:
    // The model's geometry by the render object's export method, the host selection
    // alone when the mode asks for it; an unknown method exports none.
    bool ExportGeometry();
};

// The build of one image.
class LegacySingleRender : public LegacyRenderOperation {
public:
    using LegacyRenderOperation::LegacyRenderOperation;
    bool Build(iface::ISketchupContext* context) override;
};

} // namespace orvelle

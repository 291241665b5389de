#pragma once
// One build of the engine scene before a render starts or the scene is exported. A
// single image keeps as much of the previous engine scene as the model's update method
// ("content" of "KT_Render") says; a frame of an animation as much as the frame
// manager's animation content says. The render object's rebuild flag makes a new scene
// whatever either says.
// The scene gets the render settings, the view and page cameras, the model's geometry
// and lights by the geometry walk, the environment with the sun, and the tone mapping.

#include "Markable.h"
#include "reference_data.h"
#include "theaDefModel.h"

#include <ruby.h>

namespace orvelle {
class BuildTarget;
class Camera;

namespace ruby {
class rubyModel;
class rubyDefModel;
} // namespace ruby

class RenderOperation : public reference_data {
public:
    // A build for the render object `target`, which makes it and outlives it.
    RenderOperation(BuildTarget& target, bool rebuild, int mode, int threads)
        : target_(target), rebuild_(rebuild), mode_(mode), threads_(threads) {}

    // Removes every engine camera, and with `alsoLights` every light.
    virtual void RemoveCameras(bool alsoLights);
    virtual bool NewScene();
    virtual bool ResetCaches();
    // Null: the host gave no camera (told), and the filter stays off.
    virtual bool SetToneMapping(Camera* camera);
    // Base: empties the resource collection.
    virtual bool Build();

    // Build with its report to the GUI: the processing time, or that the geometry
    // failed. A step that fails for another reason tells what failed itself. An
    // exception from the build passes to the caller.
    bool BuildTimed();

protected:
    BuildTarget& target_;
    bool rebuild_;
    int mode_;
    int threads_;
    // Set by a geometry or light export that failed, for the build's report.
    bool geometryFailed_ = false;
};

// The builds that read the host model through the geometry walk: their Ruby values
// (the walk's models and lights) are registered with the render object's owner.
class LegacyRenderOperation : public RenderOperation, public Markable {
public:
    LegacyRenderOperation(BuildTarget& target, bool rebuild, int mode, int threads, iface::IMarkList* owner)
        : RenderOperation(target, rebuild, mode, threads), Markable(owner) {}

    // A new flat model of the model's entities, or of its selection, walked with the
    // render object's material library; lights met are sent at once. The holder keeps
    // the one reference, so a host error during the walk frees the model.
    reference_pointer<ruby::rubyModel> BuildFlatModel(VALUE model, bool selectionOnly);
    // The instanced export's root: a new definition model of the top level.
    reference_pointer<ruby::rubyDefModel> BuildRootDefinition(VALUE model, bool selectionOnly);
    // One definition model for every definition with a visible instance.
    thea::DefinitionModels CollectDefinitions(VALUE model);
    void ExportLight(VALUE entity, VALUE parentTransformation);
    void ExportLightsIn(VALUE entities, VALUE transformation);
    // Every light of the model, whatever the selection; always true.
    bool ExportLights(VALUE model);
    // The export methods: walk, snapshot the materials, upload. Flat answers whether
    // both sides uploaded; instanced always answers true.
    bool ExportFlat(VALUE model, bool selectionOnly);
    bool ExportInstanced(VALUE model, bool selectionOnly);

protected:
    // The model's geometry by the render object's export method (0 flat, 1 instanced),
    // the host selection alone when the mode asks for it; another method exports none.
    bool ExportGeometry();
    // The model's lights alone, for a build that keeps the previous geometry.
    bool ExportModelLights();
    // The environment and the sun of the model; tells the GUI when it failed.
    bool ExportEnvironment();
    // Null: the host gave no camera (told), and the cameras are not written.
    bool SetupCameras(Camera* camera, bool fromView = false);
};

// The build of one image, by the model's update method.
class LegacySingleRender : public LegacyRenderOperation {
public:
    using LegacyRenderOperation::LegacyRenderOperation;
    bool Build() override;
};

// The build of one frame of an animation, by the frame manager's animation content:
// the first frame is built whole, the following ones keep what the content allows.
class LegacyAnimationFrameRender : public LegacyRenderOperation {
public:
    using LegacyRenderOperation::LegacyRenderOperation;
    bool Build() override;
};

} // namespace orvelle

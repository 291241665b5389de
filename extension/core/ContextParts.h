#pragma once
// What a model context hands out but does not make itself: the render object, the
// scene iterator, the camera and environment settings, and the model-side materials
// and lights that the editors open. Each is made in the file of its own kind
// (ContextRender.cpp, ContextSceneIterator.cpp, ContextCamera.cpp,
// ContextEnvironment.cpp, ContextMaterial.cpp, ContextLight.cpp); a kind that is not
// in this build answers null, and the context and the GUI treat null as "none".

#include "reference_data.h"

#include <ruby.h>

namespace orvelle {
class Context;

namespace iface {
class ICamera;
class IEnvironment;
class ILibrary;
class ILight;
class IMarkList;
class IRender;
class ISceneIterator;
class ITemplateMaterial;
} // namespace iface

// The render object of a context; `holder` keeps it for the context's life.
iface::IRender* MakeContextRender(Context& context, iface::IMarkList* owner, reference_pointer<reference_data>& holder);
// Stops the render object's render before the context lets it go.
void StopContextRender(iface::IRender* render);

// The scene iterator of a context; `holder` keeps it.
iface::ISceneIterator* MakeContextSceneIterator(Context& context, iface::IMarkList* owner,
                                                reference_pointer<reference_data>& holder);

// New settings objects over the context's model, count 0: the caller takes the reference.
iface::ICamera* MakeContextCamera(Context& context, iface::IMarkList* owner);
iface::IEnvironment* MakeContextEnvironment(Context& context, iface::IMarkList* owner);

// The model-side material over a host material; `holder` keeps it while an editor
// is opened on it, and the editor takes its own reference.
iface::ITemplateMaterial* MakeContextMaterial(VALUE material, iface::ILibrary* library, iface::IMarkList* owner,
                                              reference_pointer<reference_data>& holder);
// The model-side light of a light kind (6 point, 7 spot, 8 projector) over a host
// light, kept by `holder` like a material; null for any other kind.
iface::ILight* MakeContextLight(int kind, VALUE light, iface::IMarkList* owner,
                                reference_pointer<reference_data>& holder);

} // namespace orvelle

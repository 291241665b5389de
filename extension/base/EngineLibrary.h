#pragma once
// The one binding of the render engine library: its exported functions are
// resolved by name at start-up into a process-wide table, and every call into
// the engine goes through `orvelle::thea::Engine()`. The table is filled once
// and never cleared; the library stays loaded until the process ends.

#include "KerkytheaEcho.h"

#include <string>

// Every engine function the system knows, in the order they are resolved.
// A library lacking any of them is refused, even one that is never called.
#define ORVELLE_ENGINE_FUNCTIONS(X)   \
    X(Init)                           \
    X(Shutdown)                       \
    X(GetVersion)                     \
    X(Free)                           \
    X(CleanUp)                        \
    X(NewScene)                       \
    X(OpenScene)                      \
    X(OpenRenderSettings)             \
    X(SetRenderPriority)              \
    X(SetDistributedRendering)        \
    X(SetActiveCamera)                \
    X(SetActiveNthCamera)             \
    X(StartRendering)                 \
    X(GetProgress)                    \
    X(IsRendering)                    \
    X(StopRendering)                  \
    X(PauseRendering)                 \
    X(ContinueRendering)              \
    X(ShowImage)                      \
    X(SaveImage)                      \
    X(GetImage)                       \
    X(GetBitmap)                      \
    X(SetRealParameter)               \
    X(SetDoubleParameter)             \
    X(SetIntegerParameter)            \
    X(SetBooleanParameter)            \
    X(SetStringParameter)             \
    X(SetRGBParameter)                \
    X(SetTransformParameter)          \
    X(GetRealParameter)               \
    X(GetIntegerParameter)            \
    X(GetBooleanParameter)            \
    X(GetStringParameter)             \
    X(GetRGBParameter)                \
    X(GetTransformParameter)          \
    X(ParseMessage)                   \
    X(RenameObject)                   \
    X(SetActiveContainer)             \
    X(GetModels)                      \
    X(GetLights)                      \
    X(GetCameras)                     \
    X(GetModel)                       \
    X(AddModel)                       \
    X(LinkModelPrototype)             \
    X(AddModelInstance)               \
    X(AddLight)                       \
    X(AddPinholeCamera)               \
    X(RemoveModel)                    \
    X(RemoveLight)                    \
    X(RemoveCamera)                   \
    X(GetSceneName)                   \
    X(GetModelName)                   \
    X(GetModelSurfaceName)            \
    X(GetModelMaterialName)           \
    X(GetModelEmittanceName)          \
    X(GetLightName)                   \
    X(GetCameraName)                  \
    X(FindModel)                      \
    X(FindLight)                      \
    X(FindCamera)                     \
    X(SetSceneName)                   \
    X(SetModelName)                   \
    X(SetModelSurfaceName)            \
    X(SetModelMaterialName)           \
    X(SetModelEmittanceName)          \
    X(GetModelIdentifier)             \
    X(GetModelSurfaceIdentifier)      \
    X(GetModelMaterialIdentifier)     \
    X(GetModelEmittanceIdentifier)    \
    X(GetLightIdentifier)             \
    X(GetCameraIdentifier)            \
    X(GetModelFrame)                  \
    X(GetLightFrame)                  \
    X(GetCameraFrame)                 \
    X(SetModelFrame)                  \
    X(SetLightFrame)                  \
    X(SetCameraFrame)                 \
    X(SetModelTriangularMesh)         \
    X(SetModelSurfaceInstance)        \
    X(PreAllocateModelTriangularMesh) \
    X(SetMeshVertex)                  \
    X(SetMeshNormal)                  \
    X(SetMeshTriangle)                \
    X(AddMeshFace)                    \
    X(SetMeshVertexList)              \
    X(SetMeshNormalList)              \
    X(SetMeshIndexList)               \
    X(SetMapChannel)                  \
    X(AddMeshIndexedFace)             \
    X(OpenMaterialLibrary)            \
    X(GetMaterialLibraries)           \
    X(RemoveMaterialLibrary)          \
    X(GetMaterialLibraryName)         \
    X(GetMaterialLibraryModels)       \
    X(GetMaterialLibraryModelName)    \
    X(GetMaterialLibraryModel)        \
    X(GetMaterialLibraryModelByName)  \
    X(FindMaterialLibrary)            \
    X(FindMaterialLibraryModel)       \
    X(CopyAppearance)                 \
    X(CopyShape)

// The functions whose failure answer (false, -1 or null) always means the call failed:
// their failures are noted in the open `EngineFailures` collection. The others answer
// "not there" or "nothing" the same way (lookups, parameter reads) or steer a render
// that reports itself.
#define ORVELLE_ENGINE_CHECKED_FUNCTIONS(X) \
    X(Init)                                 \
    X(CleanUp)                              \
    X(NewScene)                             \
    X(OpenScene)                            \
    X(OpenRenderSettings)                   \
    X(SetRenderPriority)                    \
    X(SetDistributedRendering)              \
    X(SetActiveCamera)                      \
    X(SetActiveNthCamera)                   \
    X(StartRendering)                       \
    X(SaveImage)                            \
    X(GetImage)                             \
    X(GetBitmap)                            \
    X(SetRealParameter)                     \
    X(SetDoubleParameter)                   \
    X(SetIntegerParameter)                  \
    X(SetBooleanParameter)                  \
    X(SetStringParameter)                   \
    X(SetRGBParameter)                      \
    X(SetTransformParameter)                \
    X(ParseMessage)                         \
    X(RenameObject)                         \
    X(SetActiveContainer)                   \
    X(GetModels)                            \
    X(GetLights)                            \
    X(GetCameras)                           \
    X(GetModel)                             \
    X(AddModel)                             \
    X(LinkModelPrototype)                   \
    X(AddModelInstance)                     \
    X(AddLight)                             \
    X(AddPinholeCamera)                     \
    X(RemoveModel)                          \
    X(RemoveLight)                          \
    X(RemoveCamera)                         \
    X(GetSceneName)                         \
    X(SetSceneName)                         \
    X(SetModelName)                         \
    X(SetModelSurfaceName)                  \
    X(SetModelMaterialName)                 \
    X(SetModelEmittanceName)                \
    X(GetModelIdentifier)                   \
    X(GetModelSurfaceIdentifier)            \
    X(GetModelMaterialIdentifier)           \
    X(GetModelEmittanceIdentifier)          \
    X(GetLightIdentifier)                   \
    X(GetCameraIdentifier)                  \
    X(GetModelFrame)                        \
    X(GetLightFrame)                        \
    X(GetCameraFrame)                       \
    X(SetModelFrame)                        \
    X(SetLightFrame)                        \
    X(SetCameraFrame)                       \
    X(SetModelTriangularMesh)               \
    X(SetModelSurfaceInstance)              \
    X(PreAllocateModelTriangularMesh)       \
    X(SetMeshVertex)                        \
    X(SetMeshNormal)                        \
    X(SetMeshTriangle)                      \
    X(AddMeshFace)                          \
    X(SetMeshVertexList)                    \
    X(SetMeshNormalList)                    \
    X(SetMeshIndexList)                     \
    X(SetMapChannel)                        \
    X(AddMeshIndexedFace)                   \
    X(OpenMaterialLibrary)                  \
    X(GetMaterialLibraries)                 \
    X(RemoveMaterialLibrary)                \
    X(GetMaterialLibraryModels)             \
    X(GetMaterialLibraryModel)              \
    X(CopyAppearance)                       \
    X(CopyShape)

namespace orvelle::thea {

// One pointer per engine function, typed from the engine's own declarations;
// `Engine().AddLight(name)` calls `KSDK_AddLight`.
struct EngineTable {
#define ORVELLE_ENGINE_MEMBER(name) decltype(&::KSDK_##name) name = nullptr;
    ORVELLE_ENGINE_FUNCTIONS(ORVELLE_ENGINE_MEMBER)
#undef ORVELLE_ENGINE_MEMBER
};

// The table; all null until `LoadEngineLibrary` has succeeded. A failed call of a
// checked function is noted in the open `EngineFailures` collection.
const EngineTable& Engine();
// The same functions with nothing noted, for a call whose failure answer is expected
// (probing how many parts an object has) or reported by its caller in its own words.
const EngineTable& EngineUnchecked();

// Loads the engine library (from the search folder `InitEngine` sets) and
// fills the table; false, with a line on standard output when the library
// does not load, when it or any one of its functions is missing.
bool LoadEngineLibrary();

// Loads the library from `folder` and starts the engine with the
// initialisation file `ini_path`; every failure leaves a line on standard output.
bool InitEngine(const std::string& folder, const std::string& ini_path);

// The plug-in folder the engine was started from; empty before.
const std::string& EngineFolder();

void SetEngineThreads(int thread_count);

// Copies a string the engine handed over and gives the engine's copy back;
// null is the empty string.
std::string EngineString(char* engine_text);

} // namespace orvelle::thea

#pragma once
// The one binding of the render engine library: its exported functions are
// resolved by name at start-up into a process-wide table, and every call into
// the engine goes through `orvelle::thea::Engine()`. The table is filled once
// and never cleared; the library stays loaded until the process ends.

#include "KerkytheaEcho.h"

#include <string>

// Every engine function the system knows, in the order they are resolved.
// A library lacking any of them is refused, even one that is never called.
// C marks the functions whose failure answer (false, -1 or null) always means
// the call failed: their failures are noted in the open `EngineFailures`
// collection. The others (X) answer "not there" or "nothing" the same way
// (lookups, parameter reads) or steer a render that reports itself.
#define ORVELLE_ENGINE_CALLS(X, C)    \
    C(Init)                           \
    X(Shutdown)                       \
    X(GetVersion)                     \
    X(Free)                           \
    C(CleanUp)                        \
    C(NewScene)                       \
    C(OpenScene)                      \
    C(OpenRenderSettings)             \
    C(SetRenderPriority)              \
    C(SetDistributedRendering)        \
    C(SetActiveCamera)                \
    C(SetActiveNthCamera)             \
    C(StartRendering)                 \
    X(GetProgress)                    \
    X(IsRendering)                    \
    X(StopRendering)                  \
    X(PauseRendering)                 \
    X(ContinueRendering)              \
    X(ShowImage)                      \
    C(SaveImage)                      \
    C(GetImage)                       \
    C(GetBitmap)                      \
    C(SetRealParameter)               \
    C(SetDoubleParameter)             \
    C(SetIntegerParameter)            \
    C(SetBooleanParameter)            \
    C(SetStringParameter)             \
    C(SetRGBParameter)                \
    C(SetTransformParameter)          \
    X(GetRealParameter)               \
    X(GetIntegerParameter)            \
    X(GetBooleanParameter)            \
    X(GetStringParameter)             \
    X(GetRGBParameter)                \
    X(GetTransformParameter)          \
    C(ParseMessage)                   \
    C(RenameObject)                   \
    C(SetActiveContainer)             \
    C(GetModels)                      \
    C(GetLights)                      \
    C(GetCameras)                     \
    C(GetModel)                       \
    C(AddModel)                       \
    C(LinkModelPrototype)             \
    C(AddModelInstance)               \
    C(AddLight)                       \
    C(AddPinholeCamera)               \
    C(RemoveModel)                    \
    C(RemoveLight)                    \
    C(RemoveCamera)                   \
    C(GetSceneName)                   \
    X(GetModelName)                   \
    X(GetModelSurfaceName)            \
    X(GetModelMaterialName)           \
    X(GetModelEmittanceName)          \
    X(GetLightName)                   \
    X(GetCameraName)                  \
    X(FindModel)                      \
    X(FindLight)                      \
    X(FindCamera)                     \
    C(SetSceneName)                   \
    C(SetModelName)                   \
    C(SetModelSurfaceName)            \
    C(SetModelMaterialName)           \
    C(SetModelEmittanceName)          \
    C(GetModelIdentifier)             \
    C(GetModelSurfaceIdentifier)      \
    C(GetModelMaterialIdentifier)     \
    C(GetModelEmittanceIdentifier)    \
    C(GetLightIdentifier)             \
    C(GetCameraIdentifier)            \
    C(GetModelFrame)                  \
    C(GetLightFrame)                  \
    C(GetCameraFrame)                 \
    C(SetModelFrame)                  \
    C(SetLightFrame)                  \
    C(SetCameraFrame)                 \
    C(SetModelTriangularMesh)         \
    C(SetModelSurfaceInstance)        \
    C(PreAllocateModelTriangularMesh) \
    C(SetMeshVertex)                  \
    C(SetMeshNormal)                  \
    C(SetMeshTriangle)                \
    C(AddMeshFace)                    \
    C(SetMeshVertexList)              \
    C(SetMeshNormalList)              \
    C(SetMeshIndexList)               \
    C(SetMapChannel)                  \
    C(AddMeshIndexedFace)             \
    C(OpenMaterialLibrary)            \
    C(GetMaterialLibraries)           \
    C(RemoveMaterialLibrary)          \
    X(GetMaterialLibraryName)         \
    C(GetMaterialLibraryModels)       \
    X(GetMaterialLibraryModelName)    \
    C(GetMaterialLibraryModel)        \
    X(GetMaterialLibraryModelByName)  \
    X(FindMaterialLibrary)            \
    X(FindMaterialLibraryModel)       \
    C(CopyAppearance)                 \
    C(CopyShape)

#define ORVELLE_ENGINE_FUNCTIONS(X) ORVELLE_ENGINE_CALLS(X, X)
#define ORVELLE_ENGINE_SKIP(name)
#define ORVELLE_ENGINE_CHECKED_FUNCTIONS(C) ORVELLE_ENGINE_CALLS(ORVELLE_ENGINE_SKIP, C)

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
// Whether the table is filled. A context exists also when the engine did not load
// (start-up reports that): its callers then answer failure rather than call an empty table.
bool EngineLoaded();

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
